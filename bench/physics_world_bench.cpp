// One world step (contacts, movement, sensors following their owners) on a field laid out as
// in play: every creature has a body in category 13 and a colour sensor in category 10, and
// the big eaters have a mouth in 11 and a body sensor in 12.

#include "physics/CColor_Sensor.hpp"
#include "physics/CDynamic_Object.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CPhysics_Mgr.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr float FRAME = 1.f / 60.f;

/// Stands in for a warrior: the contact handler remembers the nearest other warrior, as the
/// game's does, and the sensor follows the body.
class Creature : public CDynamic_Object
{
public:
    Creature(float x, float y, float vx, float vy, float maxSpeed_)
        : CDynamic_Object(CBounding_Circle(30.f, 0.f, 0.f), maxSpeed_, 0.f, x, y, vx, vy)
    {
        sensor.SetCircle(CBounding_Circle(30.f, 0.f, 0.f));
        sensor.owner = this;
        sensor.position = position;
    }

    void HandleEvent(CPhysic_Object* other, int /*code*/) override
    {
        ++events;
        if (other == nullptr || other->category != CATEGORY_CREATURE || other->GetTypeName() != "Little")
            return;
        const sf::Vector2f d = other->GetPosition() - position;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (contact == nullptr || distance < contactDistance)
        {
            contact = other;
            contactDistance = distance;
        }
    }

    std::string GetTypeName() const override { return "Little"; }

    static inline std::size_t events = 0;

    CColor_Sensor sensor;
    CPhysic_Object* contact = nullptr;
    float contactDistance = 0.f;
};

struct Eater
{
    CColor_Sensor mouth;
    CColor_Sensor body;
};

struct Field
{
    std::vector<std::unique_ptr<Creature>> creatures;
    std::vector<std::unique_ptr<Eater>> eaters;

    explicit Field(int creatureCount, int eaterCount)
    {
        CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
        registry.ClearCategories();
        for (int k : {CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH, CATEGORY_EATER_BODY, CATEGORY_CREATURE})
            registry.AddCategory(k);
        registry.LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH);
        registry.LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_BODY);
        registry.LinkCategories(CATEGORY_CREATURE, CATEGORY_CREATURE);

        const sf::Vector2f corners[] = {{100.f, 120.f}, {700.f, 480.f}, {700.f, 120.f}, {100.f, 480.f}};
        for (int i = 0; i < eaterCount; ++i)
        {
            auto eater = std::make_unique<Eater>();
            const sf::Vector2f at = corners[i % 4];
            const bool facesRight = at.x < 320.f;
            eater->mouth.SetCircle(CBounding_Circle(80.f, 0.f, 0.f));
            eater->mouth.offset = facesRight ? sf::Vector2f(-20.f, -20.f) : sf::Vector2f(20.f, -20.f);
            eater->body.SetCircle(CBounding_Circle(10.f, 0.f, 0.f));
            eater->body.offset = facesRight ? sf::Vector2f(60.f, 30.f) : sf::Vector2f(-60.f, 30.f);
            eater->mouth.position = eater->body.position = at;
            eater->mouth.colour = eater->body.colour = i + 1;
            Join(eater->mouth, CATEGORY_EATER_MOUTH);
            Join(eater->body, CATEGORY_EATER_BODY);
            eaters.push_back(std::move(eater));
        }

        // Warriors walk at 35 units per second, one creature in ten is an Aga at 250; one
        // sensor in ten is switched on (held or angry), the others are off as in play.
        std::mt19937 random(4242u);
        std::uniform_real_distribution<float> x(0.f, 800.f);
        std::uniform_real_distribution<float> y(0.f, 600.f);
        std::uniform_real_distribution<float> heading(0.f, 6.2831853f);
        for (int i = 0; i < creatureCount; ++i)
        {
            const float speed = i % 10 == 9 ? 250.f : 35.f;
            const float a = heading(random);
            auto creature =
                std::make_unique<Creature>(x(random), y(random), speed * std::cos(a), speed * std::sin(a), speed);
            creature->sensor.colour = 1 + i % 4;
            creature->sensor.SetActive(i % 10 == 0);
            Join(creature->sensor, CATEGORY_COLOR_SENSOR);
            Join(*creature, CATEGORY_CREATURE);
            creatures.push_back(std::move(creature));
        }
    }

    ~Field()
    {
        creatures.clear();
        eaters.clear();
        CPhysics_Datas_Mgr::Instance().ClearCategories();
    }

    static void Join(CPhysic_Object& body, int k)
    {
        if (CPhysics_Datas_Mgr::Instance().AddToCategory(&body, k))
            body.category = k;
    }

    /// Turns every creature around, so that the layout stays put however long the run.
    void TurnAround()
    {
        for (auto& creature : creatures)
            creature->velocity = -creature->velocity;
    }
};

void BM_WorldStep(benchmark::State& state)
{
    Field field(static_cast<int>(state.range(0)), 4);
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    CPhysics_Mgr& world = CPhysics_Mgr::Instance();
    Creature::events = 0;
    for (auto _ : state)
    {
        registry.Collide(world, FRAME);
        registry.Integrate(FRAME);
        registry.FollowOwners();
        field.TurnAround();
    }
    state.counters["contact_events_per_step"] =
        static_cast<double>(Creature::events) / static_cast<double>(state.iterations());
    std::size_t contacts = 0;
    for (const auto& creature : field.creatures)
        contacts += creature->contact != nullptr ? 1u : 0u;
    state.counters["creatures_in_contact"] = static_cast<double>(contacts);
}
BENCHMARK(BM_WorldStep)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same contact pass written as a plain double loop with the world's virtual pair tests:
// the baseline that the registry's walk is measured against.
void PlainCollide(float dt)
{
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    CPhysics_Mgr& world = CPhysics_Mgr::Instance();
    const std::pair<int, int> pairs[] = {{CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH},
                                         {CATEGORY_COLOR_SENSOR, CATEGORY_EATER_BODY},
                                         {CATEGORY_CREATURE, CATEGORY_CREATURE}};
    for (const auto& pair : pairs)
    {
        for (CPhysic_Object* x : registry.GetGroup(pair.first)->GetMembers())
        {
            for (CPhysic_Object* y : registry.GetGroup(pair.second)->GetMembers())
            {
                if (x != y && x->IsActive() && y->IsActive() && world.PreTest(*x, *y, dt))
                    world.PairTest(*x, *y, dt);
            }
        }
    }
}

void BM_PlainContactPass(benchmark::State& state)
{
    Field field(static_cast<int>(state.range(0)), 4);
    for (auto _ : state)
        PlainCollide(FRAME);
}
BENCHMARK(BM_PlainContactPass)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ContactPass(benchmark::State& state)
{
    Field field(static_cast<int>(state.range(0)), 4);
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    CPhysics_Mgr& world = CPhysics_Mgr::Instance();
    for (auto _ : state)
        registry.Collide(world, FRAME);
}
BENCHMARK(BM_ContactPass)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
