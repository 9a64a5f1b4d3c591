#ifndef TESTS_PHYSICS_PHYSICSTESTSUPPORT_HPP
#define TESTS_PHYSICS_PHYSICSTESTSUPPORT_HPP

#include "physics/CColor_Sensor.hpp"
#include "physics/CDynamic_Object.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CPhysics_Mgr.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test
{

/// One HandleEvent call as a body saw it.
struct Delivery
{
    const CPhysic_Object* receiver;
    const CPhysic_Object* other;
    int code;

    bool operator==(const Delivery& o) const { return receiver == o.receiver && other == o.other && code == o.code; }
};

inline std::ostream& operator<<(std::ostream& out, const Delivery& d)
{
    return out << "{" << d.receiver << " <- " << d.other << ", " << d.code << "}";
}

using DeliveryLog = std::vector<Delivery>;

/// A moving body that writes every event it gets into a shared log and can run a reaction,
/// as the game's creatures run game code from their handlers.
class RecordingBody : public CDynamic_Object
{
public:
    RecordingBody(DeliveryLog& log, float x, float y, float radius = 30.f, float maxSpeed = 35.f, float vx = 0.f,
                  float vy = 0.f)
        : CDynamic_Object(CBounding_Circle(radius, 0.f, 0.f), maxSpeed, 0.f, x, y, vx, vy)
        , m_log(log)
    {
    }

    void HandleEvent(CPhysic_Object* other, int code) override
    {
        m_log.push_back({this, other, code});
        if (onEvent)
            onEvent(other, code);
    }

    std::function<void(CPhysic_Object*, int)> onEvent;

private:
    DeliveryLog& m_log;
};

/// A sensor that records its events the same way.
class RecordingSensor : public CSensor_Object
{
public:
    RecordingSensor(DeliveryLog& log, float x, float y, float radius)
        : m_log(log)
    {
        SetCircle(CBounding_Circle(radius, 0.f, 0.f));
        position = sf::Vector2f(x, y);
    }

    void HandleEvent(CPhysic_Object* other, int code) override { m_log.push_back({this, other, code}); }

private:
    DeliveryLog& m_log;
};

/// Every test starts and ends with an empty set of categories. Bodies are local to the tests,
/// so the registry's body lists are back to their former size when a test ends.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry().ClearCategories();
        m_dynamicsBefore = registry().GetDynamicCount();
        m_sensorsBefore = registry().GetSensorCount();
    }

    void TearDown() override { registry().ClearCategories(); }

    static CPhysics_Datas_Mgr& registry() { return CPhysics_Datas_Mgr::Instance(); }
    static CPhysics_Mgr& world() { return CPhysics_Mgr::Instance(); }

    /// Joins a category the way the game's creators do: the number is stored on success.
    static bool Join(CPhysic_Object& body, int k)
    {
        if (!registry().AddToCategory(&body, k))
            return false;
        body.category = k;
        return true;
    }

    static std::vector<const CPhysic_Object*> Members(int k)
    {
        std::vector<const CPhysic_Object*> members;
        if (const CPhysics_Group* group = registry().GetGroup(k))
            members.assign(group->GetMembers().begin(), group->GetMembers().end());
        return members;
    }

    std::size_t m_dynamicsBefore = 0;
    std::size_t m_sensorsBefore = 0;
};

} // namespace physics_test

#endif
