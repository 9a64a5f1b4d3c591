/*
 * Runs the physics world and checks who is told of a contact, in what order, and where bodies end
 * up. The test bodies append each event to a shared log, so one comparison covers both the events
 * and their order. A step delivers contacts first, then moves bodies, then lets sensors follow
 * their owners, and several expected values depend on that order. Further tests let handlers
 * destroy, remove or add bodies in the middle of the walk. The last ones compare the contact pass
 * with a plain nested loop, and with itself when the broad phase is switched off.
 */
#include "physics/PhysicsTestSupport.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <random>

namespace
{

using physics_test::Delivery;
using physics_test::DeliveryLog;
using physics_test::RecordingBody;
using physics_test::RecordingSensor;
using physics_test::RegistryTest;

using Bodies = std::vector<std::unique_ptr<CPhysic_Object>>;

class World : public RegistryTest
{
protected:
    /// The play set-up's categories, created in the opposite order to show that the walk
    /// goes by number, not by creation.
    void PlayCategories()
    {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        for (int k : {CATEGORY_CREATURE, CATEGORY_EATER_BODY, CATEGORY_EATER_MOUTH, CATEGORY_COLOR_SENSOR})
            ASSERT_TRUE(registry().AddCategory(k));
        ASSERT_TRUE(registry().LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH));
        ASSERT_TRUE(registry().LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_BODY));
        ASSERT_TRUE(registry().LinkCategories(CATEGORY_CREATURE, CATEGORY_CREATURE));
    }

    // Creates a body, joins it to category k and keeps it in owned. The returned reference
    // survives growth of owned, because the vector moves pointers and not bodies. Member order in
    // a category is therefore the order of these calls.
    RecordingBody& Body(float x, float y, int k = CATEGORY_CREATURE, float vx = 0.f, float vy = 0.f,
                        float radius = 30.f, float maxSpeed = 35.f)
    {
        auto body = std::make_unique<RecordingBody>(log, x, y, radius, maxSpeed, vx, vy);
        RecordingBody& ref = *body;
        EXPECT_TRUE(Join(ref, k));
        owned.push_back(std::move(body));
        return ref;
    }

    RecordingSensor& Sensor(float x, float y, float radius, int k)
    {
        auto sensor = std::make_unique<RecordingSensor>(log, x, y, radius);
        RecordingSensor& ref = *sensor;
        EXPECT_TRUE(Join(ref, k));
        owned.push_back(std::move(sensor));
        return ref;
    }

    // Empties the slot instead of erasing it, so the loop keeps walking an unchanged vector.
    // Destroying the body also takes it out of its category, which the Members checks in the
    // dispatch tests rely on.
    void Destroy(const CPhysic_Object& body)
    {
        for (auto& p : owned)
        {
            if (p.get() == &body)
                p.reset();
        }
    }

    static Delivery Contact(const CPhysic_Object& receiver, const CPhysic_Object& other)
    {
        return Delivery{&receiver, &other, EVENT_CONTACT};
    }

    // Declared before owned so that it is destroyed after it: the bodies hold references to this
    // log.
    DeliveryLog log;
    Bodies owned;
};

TEST_F(World, EventsFollowCategoryNumbersThenMemberOrder)
{
    PlayCategories();
    RecordingBody& a = Body(400.f, 300.f);
    RecordingBody& b = Body(430.f, 300.f);
    RecordingSensor& creatureSensor = Sensor(100.f, 100.f, 30.f, CATEGORY_COLOR_SENSOR);
    // mouth2 joins before mouth1 and both are 20 from the sensor, so only join order can explain
    // the order of their events.
    RecordingSensor& mouth2 = Sensor(120.f, 100.f, 80.f, CATEGORY_EATER_MOUTH);
    RecordingSensor& mouth1 = Sensor(80.f, 100.f, 80.f, CATEGORY_EATER_MOUTH);
    // About 31.6 from the creature sensor, within the radii's sum of 40, so it is a real contact.
    RecordingSensor& eaterBody = Sensor(130.f, 110.f, 10.f, CATEGORY_EATER_BODY);

    world().Step(0.016f);

    // One event per mouth in the order the mouths joined; the mouths and the eater body are
    // not told; a self-linked pair is told both ways.
    EXPECT_EQ(log, (DeliveryLog{Contact(creatureSensor, mouth2), Contact(creatureSensor, mouth1),
                                Contact(creatureSensor, eaterBody), Contact(a, b), Contact(b, a)}));
}

TEST_F(World, PairOfTwoCategoriesIsWalkedOnceEvenWhenLinkedBothWays)
{
    PlayCategories();
    // The walk from the color sensors comes first and marks the pair of categories as done.
    // Without that mark the reverse link would add a second event, addressed to the mouth.
    ASSERT_TRUE(registry().LinkCategories(CATEGORY_EATER_MOUTH, CATEGORY_COLOR_SENSOR));
    RecordingSensor& creatureSensor = Sensor(100.f, 100.f, 30.f, CATEGORY_COLOR_SENSOR);
    RecordingSensor& mouth = Sensor(120.f, 100.f, 80.f, CATEGORY_EATER_MOUTH);
    world().Step(0.016f);
    EXPECT_EQ(log, (DeliveryLog{Contact(creatureSensor, mouth)}));
}

TEST_F(World, NoBodyMeetsItselfAndFarBodiesStaySilent)
{
    PlayCategories();
    Body(100.f, 100.f);
    // The bodies are 200 apart with radii adding up to 60. As creatures are linked to themselves,
    // an empty log also shows that a body is not paired with itself.
    Body(300.f, 100.f);
    world().Step(0.016f);
    EXPECT_TRUE(log.empty());
}

TEST_F(World, InactiveSensorIsSilentWhileItsBodyStillCollides)
{
    PlayCategories();
    RecordingBody& a = Body(400.f, 300.f);
    RecordingBody& b = Body(430.f, 300.f);
    RecordingSensor& creatureSensor = Sensor(100.f, 100.f, 30.f, CATEGORY_COLOR_SENSOR);
    Sensor(120.f, 100.f, 80.f, CATEGORY_EATER_MOUTH);
    creatureSensor.SetActive(false);
    world().Step(0.016f);
    EXPECT_EQ(log, (DeliveryLog{Contact(a, b), Contact(b, a)}));

    log.clear();
    b.SetActive(false); // an inactive partner silences both directions
    world().Step(0.016f);
    EXPECT_TRUE(log.empty());
}

TEST_F(World, ContactExactlyAtTheEndOfTheStepWaitsForTheNextFrame)
{
    PlayCategories();
    RecordingBody& still = Body(0.f, 0.f, CATEGORY_CREATURE, 0.f, 0.f, 1.f, 10.f);
    // The gap between the edges is 10 - 2 = 8 and the mover covers 8 in one second, so they touch
    // exactly at the end of the step. That moment is left out of the first step; the second begins
    // with the centres 2 apart, already touching, and reports it.
    RecordingBody& mover = Body(10.f, 0.f, CATEGORY_CREATURE, -8.f, 0.f, 1.f, 8.f);
    world().Step(1.f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(mover.position, sf::Vector2f(2.f, 0.f));
    world().Step(1.f);
    EXPECT_EQ(log, (DeliveryLog{Contact(still, mover), Contact(mover, still)}));
}

TEST_F(World, TinyFrameTimesRunNothing)
{
    PlayCategories();
    // The two bodies overlap and this one has a velocity, so a step that ran its contacts would
    // show in the log, and one that moved bodies by a nonzero time would show in the position.
    RecordingBody& a = Body(400.f, 300.f, CATEGORY_CREATURE, 100.f, 0.f);
    Body(430.f, 300.f);
    for (float dt : {0.00001f, 0.f, -1.f})
        world().Step(dt);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a.position, sf::Vector2f(400.f, 300.f));
}

TEST_F(World, EmptyRegistryAndMissingLinkedCategoriesAreHarmless)
{
    world().Step(0.016f);
    ASSERT_TRUE(registry().AddCategory(CATEGORY_COLOR_SENSOR));
    // A link may name a category that does not exist; the walk has to pass over it even with an
    // active sensor on the other side.
    ASSERT_TRUE(registry().LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH)); // 11 never made
    Sensor(100.f, 100.f, 30.f, CATEGORY_COLOR_SENSOR);
    world().Step(0.016f);
    EXPECT_TRUE(log.empty());
}

TEST_F(World, IntegrateMovesEachMembershipOnce)
{
    ASSERT_TRUE(registry().AddCategory(1));
    ASSERT_TRUE(registry().AddCategory(2));
    RecordingBody& once = Body(0.f, 0.f, 1, 10.f, 0.f);
    RecordingBody& twice = Body(0.f, 0.f, 1, 10.f, 0.f);
    // Movement is applied once per membership, so this body gets 10 * 0.5 = 5 twice and ends at
    // 10. A body in two categories therefore travels at double speed.
    EXPECT_TRUE(registry().AddToCategory(&twice, 2));
    RecordingBody& inactive = Body(0.f, 0.f, 2, 0.f, 10.f);
    // Being inactive silences contacts but does not stop movement.
    inactive.SetActive(false);
    // Belongs to no category, and Integrate walks categories, so it stays where it is.
    RecordingBody outsider(log, 0.f, 0.f, 30.f, 35.f, 10.f, 10.f);

    registry().Integrate(0.5f);
    EXPECT_EQ(once.position, sf::Vector2f(5.f, 0.f));
    EXPECT_EQ(twice.position, sf::Vector2f(10.f, 0.f));
    EXPECT_EQ(inactive.position, sf::Vector2f(0.f, 5.f));
    EXPECT_EQ(outsider.position, sf::Vector2f(0.f, 0.f));
}

TEST_F(World, SensorsFollowTheirOwnersAndKeepTheirOffset)
{
    PlayCategories();
    RecordingBody& creature = Body(100.f, 100.f, CATEGORY_CREATURE, 60.f, 0.f);
    RecordingSensor& follower = Sensor(0.f, 0.f, 30.f, CATEGORY_COLOR_SENSOR);
    follower.owner = &creature;
    follower.offset = sf::Vector2f(0.f, -10.f);
    RecordingSensor& fixed = Sensor(50.f, 50.f, 30.f, CATEGORY_EATER_MOUTH);
    CSensor_Object unregistered; // in no category, still follows
    unregistered.owner = &creature;

    world().Step(0.5f);
    // The owner moves 60 * 0.5 = 30 first and the sensor copies its new place, so following comes
    // after movement. The body's maximum speed of 35 does not cap the 60. The offset stays
    // separate from position and is added only in GetPosition, giving y = 90.
    EXPECT_EQ(follower.position, sf::Vector2f(130.f, 100.f));
    EXPECT_EQ(follower.GetPosition(), sf::Vector2f(130.f, 90.f));
    EXPECT_EQ(unregistered.position, sf::Vector2f(130.f, 100.f));
    // With no owner there is nothing to follow, so the sensor keeps its own position.
    EXPECT_EQ(fixed.position, sf::Vector2f(50.f, 50.f));
}

// ----- game code running inside the contact pass -----

class WorldDispatch : public World
{
protected:
    void SetUp() override
    {
        // The base part clears the registry, so it must precede PlayCategories. The outermost
        // bodies are 30 apart with radii adding up to 60, so an undisturbed step gives 4 * 3 = 12
        // events.
        World::SetUp();
        PlayCategories();
        // Four creature bodies all overlapping one another.
        for (float x : {400.f, 410.f, 420.f, 430.f})
            members.push_back(&Body(x, 300.f));
    }

    std::vector<RecordingBody*> members;
};

TEST_F(WorldDispatch, HandlerDestroyingALaterBodySkipsOnlyThatBody)
{
    RecordingBody& a = *members[0];
    RecordingBody& b = *members[1];
    RecordingBody& c = *members[2];
    RecordingBody& d = *members[3];
    bool done = false;
    // Runs on a's first event, the one about b, so c is gone before the walk reaches it as a's
    // partner or as a receiver. The other three still hear of each other: 3 * 2 = 6 events.
    a.onEvent = [&](CPhysic_Object*, int)
    {
        if (!std::exchange(done, true))
            Destroy(c);
    };
    world().Step(0.016f);
    EXPECT_EQ(log,
              (DeliveryLog{Contact(a, b), Contact(a, d), Contact(b, a), Contact(b, d), Contact(d, a), Contact(d, b)}));
    EXPECT_EQ(Members(CATEGORY_CREATURE), (std::vector<const CPhysic_Object*>{&a, &b, &d}));
}

TEST_F(WorldDispatch, HandlerDestroyingItsOwnBodyEndsItsTurn)
{
    RecordingBody& a = *members[0];
    RecordingBody& b = *members[1];
    RecordingBody& c = *members[2];
    RecordingBody& d = *members[3];
    b.onEvent = [&](CPhysic_Object*, int) { Destroy(b); };
    // Log entries hold addresses, so b can still be named in the expected list after it has died.
    // b hears of a and then no more, while c and d no longer meet it: 3 + 1 + 2 + 2 = 8 events.
    const CPhysic_Object* gone = &b;
    world().Step(0.016f);
    EXPECT_EQ(log, (DeliveryLog{Contact(a, *gone), Contact(a, c), Contact(a, d), Contact(*gone, a), Contact(c, a),
                                Contact(c, d), Contact(d, a), Contact(d, c)}));
    EXPECT_EQ(Members(CATEGORY_CREATURE), (std::vector<const CPhysic_Object*>{&a, &c, &d}));
}

TEST_F(WorldDispatch, HandlerLeavingTheCategoryIsNotVisitedAgain)
{
    RecordingBody& a = *members[0];
    RecordingBody& b = *members[1];
    RecordingBody& c = *members[2];
    RecordingBody& d = *members[3];
    bool done = false;
    a.onEvent = [&](CPhysic_Object*, int)
    {
        if (std::exchange(done, true))
            return;
        // Leaving ends a's turn as destruction would, although a is still alive: its contacts with
        // c and d are dropped, and nobody later in the walk is told about it.
        EXPECT_TRUE(registry().RemoveFromCategory(&a, CATEGORY_CREATURE));
        // The number is kept by hand on leaving, just as Join stores it by hand on entering.
        a.category = CATEGORY_NONE;
    };
    world().Step(0.016f);
    EXPECT_EQ(log, (DeliveryLog{Contact(a, b), Contact(b, c), Contact(b, d), Contact(c, b), Contact(c, d),
                                Contact(d, b), Contact(d, c)}));
    EXPECT_EQ(Members(CATEGORY_CREATURE), (std::vector<const CPhysic_Object*>{&b, &c, &d}));
}

TEST_F(WorldDispatch, BodyAddedByAHandlerJoinsFromTheNextStep)
{
    RecordingBody& a = *members[0];
    RecordingBody* newcomer = nullptr;
    a.onEvent = [&](CPhysic_Object*, int)
    {
        if (newcomer == nullptr)
            newcomer = &Body(405.f, 300.f, CATEGORY_CREATURE, 20.f, 0.f);
    };
    world().Step(0.016f);
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(log.size(), 12u) << "four bodies, each told about the three others";
    for (const Delivery& d : log)
        EXPECT_TRUE(d.receiver != newcomer && d.other != newcomer);
    // The newcomer is kept out of the running contact pass, but movement comes after that pass and
    // already includes it.
    EXPECT_FLOAT_EQ(newcomer->position.x, 405.f + 20.f * 0.016f) << "moved in the same step";

    log.clear();
    world().Step(0.016f);
    // Now five bodies each hear of four others. The newcomer joined last, so it is the last
    // receiver, and its last partner is the fourth of the original bodies.
    EXPECT_EQ(log.size(), 20u);
    EXPECT_EQ(log.back(), Contact(*newcomer, *members[3]));
}

TEST_F(WorldDispatch, HandlerClearingTheCategoriesStopsTheWalk)
{
    RecordingBody& a = *members[0];
    RecordingBody& b = *members[1];
    a.onEvent = [&](CPhysic_Object*, int) { registry().ClearCategories(); };
    world().Step(0.016f);
    // Even a's own remaining partners are dropped, which leaves one event of the usual twelve.
    EXPECT_EQ(log, (DeliveryLog{Contact(a, b)}));
    EXPECT_FALSE(registry().HasCategory(CATEGORY_CREATURE));
    EXPECT_EQ(a.position, sf::Vector2f(400.f, 300.f));
    owned.clear(); // bodies with stale category numbers die harmlessly
}

TEST_F(WorldDispatch, HandlerDestroyingEverythingMidWalk)
{
    members[1]->onEvent = [&](CPhysic_Object*, int) { owned.clear(); };
    world().Step(0.016f);
    EXPECT_EQ(log.size(), 4u) << "a: three events, b: one, then nobody is left";
    EXPECT_TRUE(Members(CATEGORY_CREATURE).empty());
}

// ----- the contact pass against a plain reading of the walk rules -----

/// The walk written out as plainly as possible, with the world's own pair tests.
void ReferenceCollide(const std::vector<int>& categories, float dt)
{
    // Expects every number in categories to exist, since the groups are used without a null check.
    // It also walks the live member lists, so handlers must not change the registry while it runs;
    // the bodies in ContactPass only record.
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    CPhysics_Mgr& world = CPhysics_Mgr::Instance();
    std::vector<std::pair<int, int>> processed;
    std::vector<int> ascending = categories;
    std::sort(ascending.begin(), ascending.end());
    for (int p : ascending)
    {
        for (int s : ascending)
        {
            const CPhysics_Group* first = registry.GetGroup(p);
            const CPhysics_Group* second = registry.GetGroup(s);
            if (!first->HasLink(s))
                continue;
            // A pair counts as done in either order, so categories linked both ways are walked
            // once, from the lower number.
            if (std::find(processed.begin(), processed.end(), std::make_pair(p, s)) != processed.end()
                || std::find(processed.begin(), processed.end(), std::make_pair(s, p)) != processed.end())
                continue;
            for (CPhysic_Object* x : first->GetMembers())
            {
                for (CPhysic_Object* y : second->GetMembers())
                {
                    // The x != y test matters for a category linked to itself, where both loops
                    // run over the same members.
                    if (x != y && x->IsActive() && y->IsActive() && world.PreTest(*x, *y, dt))
                        world.PairTest(*x, *y, dt);
                }
            }
            processed.emplace_back(p, s);
        }
    }
}

enum class SceneTwist
{
    None,
    Stragglers, // far-off and very fast bodies in some categories
};

// World already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class ContactPass : public World, public ::testing::WithParamInterface<SceneTwist>
{
};

TEST_P(ContactPass, MatchesThePlainWalkOnRandomScenes)
{
    const std::vector<int> categories{CATEGORY_CREATURE, 2, CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH,
                                      CATEGORY_EATER_BODY};
    for (int k : categories)
        ASSERT_TRUE(registry().AddCategory(k));
    ASSERT_TRUE(registry().LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH));
    ASSERT_TRUE(registry().LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_BODY));
    ASSERT_TRUE(registry().LinkCategories(CATEGORY_CREATURE, CATEGORY_CREATURE));
    // Linked in both directions on purpose, so that the rule of walking a pair once is exercised
    // in a crowd.
    ASSERT_TRUE(registry().LinkCategories(CATEGORY_CREATURE, 2));
    ASSERT_TRUE(registry().LinkCategories(2, CATEGORY_CREATURE));
    ASSERT_TRUE(registry().LinkCategories(2, CATEGORY_COLOR_SENSOR));

    // The fixed seed repeats the scene on each run of a build. Another standard library may draw
    // other numbers, which the comparison tolerates because both passes read the same scene.
    std::mt19937 random(20261215u);
    std::uniform_real_distribution<float> x(0.f, 800.f);
    std::uniform_real_distribution<float> y(0.f, 600.f);
    std::uniform_real_distribution<float> speed(-250.f, 250.f);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < 120; ++i)
    {
        // Every third body goes into category 2: 40 there and 80 among the creatures, each with a
        // color sensor of its own.
        const int k = i % 3 == 0 ? 2 : CATEGORY_CREATURE;
        const bool resting = percent(random) < 30;
        RecordingBody& body = Body(x(random), y(random), k, resting ? 0.f : speed(random),
                                   resting ? 0.f : speed(random), 30.f, percent(random) < 50 ? 35.f : 250.f);
        body.SetActive(percent(random) < 90);
        RecordingSensor& sensor = Sensor(0.f, 0.f, 30.f, CATEGORY_COLOR_SENSOR);
        sensor.owner = &body;
        sensor.SetActive(percent(random) < 40);
    }
    for (int i = 0; i < 4; ++i)
    {
        Sensor(x(random), y(random), 80.f, CATEGORY_EATER_MOUTH).offset = sf::Vector2f(-20.f, -20.f);
        Sensor(x(random), y(random), 10.f, CATEGORY_EATER_BODY).offset = sf::Vector2f(60.f, 30.f);
    }
    if (GetParam() == SceneTwist::Stragglers)
    {
        // These positions lie far outside the 800 by 600 field, so a few bodies stretch the extent
        // of the scene enormously while the events must still match.
        Body(1e7f, 300.f, 2, -10.f, 0.f);
        Body(-5e6f, 1e9f, 2);
        Body(400.f, 300.f, CATEGORY_CREATURE, 3000.f, 0.f, 30.f, 1e5f); // crosses the field in a frame
    }
    // The sensors were created at (0, 0). They need their owners' positions before the first pass,
    // as the loop below updates them only at the end of a frame.
    registry().FollowOwners();

    std::size_t contacts = 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        // Each fifth frame is long: a body at 250 covers 62.5 in it instead of 4, so contacts
        // found along the path matter as well as overlaps.
        const float dt = frame % 5 == 4 ? 0.25f : 0.016f;
        log.clear();
        // Calls Collide directly instead of Step, so that both passes see the bodies at the same
        // positions; movement waits until the logs have been compared.
        registry().Collide(world(), dt);
        const DeliveryLog fast = log;
        log.clear();
        ReferenceCollide(categories, dt);
        ASSERT_EQ(fast, log) << "frame " << frame;
        contacts += fast.size();
        registry().Integrate(dt);
        registry().FollowOwners();
    }
    EXPECT_GT(contacts, 100u) << "the scenes must be crowded enough to mean something";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContactPass, ::testing::Values(SceneTwist::None, SceneTwist::Stragglers),
                         [](const auto& info) { return info.param == SceneTwist::None ? "Field" : "Stragglers"; });

// ----- game code changing the registry inside a large contact pass -----

/// A creature body known by number, whose handler runs a script of registry changes.
class ScriptedBody : public CDynamic_Object
{
public:
    using Log = std::vector<std::pair<int, int>>;

    ScriptedBody(int id_, float x, float y, Log& log, std::function<void(ScriptedBody&)>& script)
        : CDynamic_Object(CBounding_Circle(30.f, 0.f, 0.f), 35.f, 0.f, x, y, 0.f, 0.f)
        , id(id_)
        , m_log(log)
        , m_script(script)
    {
    }

    void HandleEvent(CPhysic_Object* other, int /*code*/) override
    {
        // The cast result is used unchecked, so only ScriptedBody objects may join the category in
        // these runs.
        m_log.emplace_back(id, dynamic_cast<ScriptedBody*>(other)->id);
        if (!fired)
        {
            // Set before the script runs, as is the log entry, because no member may be touched
            // once the script has possibly destroyed this object.
            fired = true;
            m_script(*this); // may destroy this body
        }
    }

    // Numbers repeat from run to run while addresses do not, which is what makes two logs
    // comparable.
    const int id;
    bool fired = false;

private:
    Log& m_log;
    std::function<void(ScriptedBody&)>& m_script;
};

/// Sixty crowded bodies whose handlers destroy other bodies, leave the category and bring in
/// new bodies on their first contact; the events must not depend on the broad phase.
ScriptedBody::Log RunScriptedCrowd(bool broadPhase)
{
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    registry.ClearCategories();
    registry.SetBroadPhaseEnabled(broadPhase);
    registry.AddCategory(CATEGORY_CREATURE);
    registry.LinkCategories(CATEGORY_CREATURE, CATEGORY_CREATURE);

    ScriptedBody::Log log;
    std::map<int, std::unique_ptr<ScriptedBody>> bodies;
    // Bodies keep a reference to this still empty function. It is filled in below, before the
    // first Collide can call it.
    std::function<void(ScriptedBody&)> script;
    std::mt19937 random(77u);
    std::uniform_real_distribution<float> spot(0.f, 300.f);
    int nextId = 0;
    auto add = [&](float x, float y)
    {
        // Numbers are never reused, so bodies added by handlers start at 60 and follow the same
        // divisibility rules when their own turn comes.
        const int id = nextId++;
        auto body = std::make_unique<ScriptedBody>(id, x, y, log, script);
        if (registry.AddToCategory(body.get(), CATEGORY_CREATURE))
            body->category = CATEGORY_CREATURE;
        bodies[id] = std::move(body);
    };
    script = [&](ScriptedBody& self)
    {
        // Copied because the last branch erases the map entry that owns self. That branch stays
        // last since the ones before it still use self. Number 0 meets all four conditions: it
        // adds a body, erases number 5, leaves the category and then destroys itself.
        const int id = self.id;
        if (id % 9 == 0)
            add(self.position.x + 5.f, self.position.y);
        // Number 7 gives 96 % 60 = 36, so body 36 goes; erasing a number already gone does
        // nothing. The target is never the body itself: that would need 12 * id + 5 to be a
        // multiple of 60, and it is always odd.
        if (id % 7 == 0)
            bodies.erase((id * 13 + 5) % 60);
        if (id % 11 == 0)
        {
            registry.RemoveFromCategory(&self, CATEGORY_CREATURE);
            self.category = CATEGORY_NONE;
        }
        if (id % 17 == 0)
            bodies.erase(id); // the handler's own body
    };
    for (int i = 0; i < 60; ++i)
        add(spot(random), spot(random));
    for (int frame = 0; frame < 3; ++frame)
    {
        registry.Collide(CPhysics_Mgr::Instance(), 0.016f);
        log.emplace_back(-1, -1); // frame mark
        // Lets every surviving body run its script again in the next frame. Nothing moves between
        // frames, so only the scripts change the crowd.
        for (auto& entry : bodies)
            entry.second->fired = false;
    }
    bodies.clear();
    registry.ClearCategories();
    // The switch belongs to the shared registry, so it is turned back on for whatever runs next.
    registry.SetBroadPhaseEnabled(true);
    return log;
}

TEST_F(World, HandlersChangingALargeCrowdSeeTheSameEventsWithOrWithoutTheGrid)
{
    const ScriptedBody::Log withGrid = RunScriptedCrowd(true);
    const ScriptedBody::Log plain = RunScriptedCrowd(false);
    EXPECT_EQ(withGrid, plain);
    // Keeps the comparison from passing on two nearly empty logs; the three frame marks count
    // towards the size.
    EXPECT_GT(withGrid.size(), 300u);
}

} // namespace
