/*
 * Builds animation names from creature codes, measures and centres pictures, limits speeds, picks
 * facings and enters creatures in the physics. The functions keep no state between calls.
 * PlaceCentred relies on ImageSize, which relies on FrameSize, so a missing frame travels up as a
 * zero size and is replaced by the picture's size.
 */
#include "game/CreatureHelpers.hpp"

#include "engine/AnimationTiming.hpp"
#include "engine/Figure.hpp"
#include "game/ColourTable.hpp"
#include "game/PlayCodes.hpp"
#include "physics/CColor_Sensor.hpp"
#include "physics/CDynamic_Object.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/PhysicsCodes.hpp"

#include <cmath>

std::string AnimationName(int kind, int colour, int action, int facing)
{
    static const char* const kinds[] = {"", "guerrier_", "gros_", "aga_"};
    static const char* const actions[] = {"", "course", "attrape", "attaque", "mange", "mort"};
    static const char* const facings[] = {"", "gauche", "droite"};
    std::string name;
    // Codes index the tables directly, hence the empty first entries. A code out of range leaves
    // its part out: (1, 2, 2, 0) gives "guerrier_bleuattrape", with no facing.
    if (kind >= 1 && kind <= 3)
        name += kinds[kind];
    if (const ColourInfo* row = FindColour(colour))
        name += row->assetWord;
    if (action >= 1 && action <= 5)
        name += actions[action];
    if (facing >= 1 && facing <= 2)
        name += facings[facing];
    return name;
}

sf::Vector2f FrameSize(const vorn::Figure& figure, int index)
{
    const vorn::AnimationPlayer* player = figure.GetPlayer();
    if (player == nullptr || player->animation == nullptr)
        return sf::Vector2f(0.f, 0.f);
    return sf::Vector2f(static_cast<float>(player->animation->GetFrameWidth(index)),
                        static_cast<float>(player->animation->GetFrameHeight(index)));
}

sf::Vector2f ImageSize(const vorn::Figure& figure)
{
    const vorn::AnimationPlayer* player = figure.GetPlayer();
    if (player != nullptr)
    {
        const sf::Vector2f size = FrameSize(figure, player->frameIndex);
        // Both sides must be positive, or centring would work with a flat or empty picture.
        if (size.x > 0.f && size.y > 0.f)
            return size;
    }
    const sf::Vector2i picture = figure.GetPictureSize();
    return sf::Vector2f(static_cast<float>(picture.x), static_cast<float>(picture.y));
}

void PlaceCentred(vorn::Figure& figure, const sf::Vector2f& centre)
{
    const sf::Vector2f size = ImageSize(figure);
    // The figure's scale is not taken into account.
    figure.setPosition(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f);
}

sf::Vector2f ClampSpeed(const sf::Vector2f& velocity, float maxSpeed)
{
    const float length = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    if (length <= maxSpeed || length <= 0.f)
        return velocity;
    // Keeps the direction: (30, 40) is 50 long, so a limit of 35 turns it into (21, 28).
    return velocity * (maxSpeed / length);
}

bool TurnTowardMotion(float vx, int& facing)
{
    const int wanted = vx > 0.f ? Facing::Right : Facing::Left;
    // A facing that is neither left nor right is left alone.
    if (facing == wanted || (facing != Facing::Left && facing != Facing::Right))
        return false;
    facing = wanted;
    return true;
}

void JoinAsCreature(CDynamic_Object& body, CColor_Sensor& sensor, int colour, float radius)
{
    sensor.SetCircle(CBounding_Circle(radius, 0.f, 0.f));
    // The sensor keeps a plain pointer to the body, so the creature must clear it before the body
    // goes.
    sensor.owner = &body;
    sensor.colour = colour;
    sensor.SetActive(false);
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    registry.JoinCategory(sensor, CATEGORY_COLOR_SENSOR);
    registry.JoinCategory(body, CATEGORY_CREATURE);
}

int WholeHalf(float size)
{
    // The fraction is dropped before halving: 73.9 becomes 73, then 36.
    return static_cast<int>(size) / 2;
}
