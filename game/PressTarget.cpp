#include "game/PressTarget.hpp"

#include "engine/DepthSort.hpp"
#include "engine/Entity.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CPhysics_Group.hpp"
#include "physics/CSensor_Object.hpp"
#include "physics/PhysicsCodes.hpp"

namespace
{
/// A creature that can be under the pointer: its body and the picture it shows.
struct Shown
{
    CDynamic_Object* creature = nullptr;
    const vorn::Figure* picture = nullptr;
};

/// The creature a colour sensor belongs to, with its picture; nothing for a creature on its way
/// into an eater's mouth (it can no longer be taken or stood on) or for a sensor of anything else.
Shown ShownBy(const CPhysic_Object* sensor)
{
    const auto* colourSensor = dynamic_cast<const CSensor_Object*>(sensor);
    CPhysic_Object* owner = colourSensor != nullptr ? colourSensor->owner : nullptr;
    if (auto* warrior = dynamic_cast<CLittle*>(owner))
        if (!warrior->IsBeingEaten() && !warrior->IsDead())
            return {warrior, warrior->GetEntity()};
    if (auto* aga = dynamic_cast<CAga*>(owner))
        if (!aga->IsToBeEaten() && !aga->IsDead())
            return {aga, aga->GetEntity()};
    return {};
}

float SquaredDistance(sf::Vector2f a, sf::Vector2f b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

/// Whether a picture under the point (at `distance`² from its sensing point) is taken over the
/// best one so far: the one drawn in front, then the nearer sensing point.
bool InFrontOf(const vorn::Figure* picture, float distance, const vorn::Figure* best, float bestDistance)
{
    if (vorn::IsDrawnBefore(best, picture))
        return true;
    if (vorn::IsDrawnBefore(picture, best))
        return false;
    return distance < bestDistance;
}
} // namespace

CDynamic_Object* CreatureDrawnAt(sf::Vector2f at, const std::function<bool(const CDynamic_Object&)>& passOver)
{
    const CPhysics_Group* sensors = CPhysics_Datas_Mgr::Instance().GetGroup(CATEGORY_COLOR_SENSOR);
    if (sensors == nullptr)
        return nullptr;
    Shown best;
    float bestDistance = 0.f;
    for (const CPhysic_Object* sensor : sensors->GetMembers())
    {
        const Shown shown = ShownBy(sensor);
        if (shown.picture == nullptr || (passOver && passOver(*shown.creature)) || !shown.picture->CoversPoint(at))
            continue;
        const float distance = SquaredDistance(at, sensor->GetPosition());
        if (best.picture == nullptr || InFrontOf(shown.picture, distance, best.picture, bestDistance))
        {
            best = shown;
            bestDistance = distance;
        }
    }
    return best.creature;
}

CPhysic_Object* PressedSensor(sf::Vector2f at)
{
    if (CDynamic_Object* creature = CreatureDrawnAt(at))
    {
        if (auto* warrior = dynamic_cast<CLittle*>(creature))
            return &warrior->GetSensor();
        return &static_cast<CAga*>(creature)->GetSensor();
    }
    return CPhysics_Datas_Mgr::Instance().FindBodyAt(CATEGORY_COLOR_SENSOR, at.x, at.y);
}
