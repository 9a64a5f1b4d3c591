/*
 * These helpers sit between the play code and the engine's singletons. Those for pictures measure
 * the frame an animation shows and place the sprite by it; those for sound share one silent flag,
 * tested before the registry is asked for anything. The rest limit speeds, turn creatures,
 * register them in the physics and format the clock.
 */
#include "game/PlayHelpers.hpp"

#include "engine/Animation.hpp"
#include "engine/DataManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Sprite.hpp"
#include "game/PlayCodes.hpp"
#include "physics/CColor_Sensor.hpp"
#include "physics/CDynamic_Object.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/PhysicsCodes.hpp"

#include <SFML/Audio/Sound.hpp>

#include <cmath>
#include <cstdio>

const vorn::Animation* FindAnimation(const std::string& name)
{
    return vorn::DataManager::Instance()->GetAnimation(name);
}

sf::Vector2f FrameSize(const vorn::Sprite& sprite, int index)
{
    const vorn::AnimationPlayer* player = sprite.GetPlayer();
    if (player == nullptr || player->animation == nullptr)
        return sf::Vector2f(0.f, 0.f);
    return sf::Vector2f(static_cast<float>(player->animation->GetFrameWidth(index)),
                        static_cast<float>(player->animation->GetFrameHeight(index)));
}

sf::Vector2f ImageSize(const vorn::Sprite& sprite)
{
    const vorn::AnimationPlayer* player = sprite.GetPlayer();
    if (player != nullptr)
    {
        // A frame without a picture measures 0 and falls through to the texture rectangle.
        const sf::Vector2f size = FrameSize(sprite, player->frameIndex);
        if (size.x > 0.f && size.y > 0.f)
            return size;
    }
    const sf::IntRect rect = sprite.getTextureRect();
    return sf::Vector2f(static_cast<float>(rect.width), static_cast<float>(rect.height));
}

void PlaceCentred(vorn::Sprite& sprite, const sf::Vector2f& centre)
{
    const sf::Vector2f size = ImageSize(sprite);
    sprite.setPosition(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f);
}

sf::Vector2f ClampSpeed(const sf::Vector2f& velocity, float maxSpeed)
{
    const float length = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    // The second test keeps a zero vector away from the division. With a limit of 25, (30, 40) has
    // length 50 and becomes (15, 20).
    if (length <= maxSpeed || length <= 0.f)
        return velocity;
    return velocity * (maxSpeed / length);
}

namespace
{
bool g_silent = false;
} // namespace

void SetPlaySilent(bool silent)
{
    g_silent = silent;
}

bool IsPlaySilent()
{
    return g_silent;
}

void PlaySound(const std::string& name)
{
    if (g_silent)
        return;
    vorn::DataManager::Instance()->GetSound(name)->play();
}

void StopSound(const std::string& name)
{
    // Tested before the lookup, so a silent run asks the registry for no sound at all.
    if (g_silent)
        return;
    vorn::DataManager::Instance()->GetSound(name)->stop();
}

void StartMusic(const std::string& name)
{
    if (g_silent)
        return;
    sf::Music* music = vorn::DataManager::Instance()->GetMusic(name);
    // Set before playing, so the music does not end after its first pass.
    music->setLoop(true);
    music->play();
}

void StopMusic(const std::string& name)
{
    if (g_silent)
        return;
    vorn::DataManager::Instance()->GetMusic(name)->stop();
}

sf::Vector2f PointerInDesignSpace()
{
    const vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
    const vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    if (mouse == nullptr)
        return sf::Vector2f(0.f, 0.f);
    return sf::Vector2f(render->ToDesignX(mouse->GetX()), render->ToDesignY(mouse->GetY()));
}

bool TurnTowardMotion(float vx, int& facing)
{
    const int wanted = vx > 0.f ? Facing::Right : Facing::Left;
    // A facing other than Left or Right, such as None, is left as it is and reported as unchanged.
    if (facing == wanted || (facing != Facing::Left && facing != Facing::Right))
        return false;
    facing = wanted;
    return true;
}

void JoinAsCreature(CDynamic_Object& body, CColor_Sensor& sensor, int colour, float radius)
{
    sensor.SetCircle(CBounding_Circle(radius, 0.f, 0.f));
    // The sensor keeps the body's address, which is how the press and log code get from a sensor
    // to its creature; the body must therefore stay in place while the sensor is in use.
    sensor.owner = &body;
    sensor.colour = colour;
    sensor.SetActive(false);
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    registry.JoinCategory(sensor, CATEGORY_COLOR_SENSOR);
    registry.JoinCategory(body, CATEGORY_CREATURE);
}

int WholeHalf(float size)
{
    // The fraction is dropped before halving, and the integer division drops the odd pixel: 45.9
    // becomes 45, then 22.
    return static_cast<int>(size) / 2;
}

std::string ClockText(float elapsedSeconds)
{
    // Part seconds are cut off, not rounded, so 125.9 still reads "2:05". Minutes do not roll over
    // into hours: 3600 seconds read "60:00".
    const int seconds = static_cast<int>(elapsedSeconds);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 60, seconds % 60);
    return clock;
}
