#include "game/PressTarget.hpp"

#include "engine/DepthSort.hpp"
#include "engine/Entity.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CSensor_Object.hpp"
#include "physics/PhysicsCodes.hpp"

namespace
{
/// The picture a creature's colour sensor stands for, or none for a sensor of something else.
const vorn::Sprite* CreatureSprite(const CPhysic_Object* sensor)
{
    const auto* colourSensor = dynamic_cast<const CSensor_Object*>(sensor);
    const CPhysic_Object* owner = colourSensor != nullptr ? colourSensor->owner : nullptr;
    if (const auto* warrior = dynamic_cast<const CLittle*>(owner))
        return warrior->GetEntity();
    if (const auto* aga = dynamic_cast<const CAga*>(owner))
        return aga->GetEntity();
    return nullptr;
}

float SquaredDistance(sf::Vector2f a, sf::Vector2f b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

/// Whether a sensor under the press (its creature's picture, its distance) is taken over the best
/// one so far: a creature with a picture over a sensor without one, then the picture drawn in
/// front, then the nearer sensing point.
bool TakesOver(const vorn::Sprite* picture, float distance, const vorn::Sprite* bestPicture, float bestDistance)
{
    if ((picture != nullptr) != (bestPicture != nullptr))
        return picture != nullptr;
    if (picture != nullptr && vorn::IsDrawnBefore(bestPicture, picture))
        return true;
    if (picture != nullptr && vorn::IsDrawnBefore(picture, bestPicture))
        return false;
    return distance < bestDistance;
}
} // namespace

CPhysic_Object* PressedSensor(sf::Vector2f at)
{
    CPhysic_Object* best = nullptr;
    const vorn::Sprite* bestPicture = nullptr;
    float bestDistance = 0.f;
    for (CPhysic_Object* sensor : CPhysics_Datas_Mgr::Instance().FindBodiesAt(CATEGORY_COLOR_SENSOR, at.x, at.y))
    {
        const vorn::Sprite* picture = CreatureSprite(sensor);
        const float distance = SquaredDistance(at, sensor->GetPosition());
        if (best == nullptr || TakesOver(picture, distance, bestPicture, bestDistance))
        {
            best = sensor;
            bestPicture = picture;
            bestDistance = distance;
        }
    }
    return best;
}
