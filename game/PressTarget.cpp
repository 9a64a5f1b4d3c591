#include "game/PressTarget.hpp"

#include "engine/Entity.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "game/Map.hpp"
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
} // namespace

CPhysic_Object* PressedSensor(sf::Vector2f at)
{
    const Map* map = Map::Instance();
    CPhysic_Object* best = nullptr;
    int bestRank = 0;
    float bestDistance = 0.f;
    for (CPhysic_Object* sensor : CPhysics_Datas_Mgr::Instance().FindBodiesAt(CATEGORY_COLOR_SENSOR, at.x, at.y))
    {
        const int rank = map->DrawnRank(CreatureSprite(sensor));
        const float distance = SquaredDistance(at, sensor->GetPosition());
        if (best == nullptr || rank > bestRank || (rank == bestRank && distance < bestDistance))
        {
            best = sensor;
            bestRank = rank;
            bestDistance = distance;
        }
    }
    return best;
}
