/*
 * Thin wrappers that reach the engine's singletons by name, so that callers need not. One
 * process-wide flag silences the four sound and music calls, which then return before they touch
 * the registry.
 */
#include "game/PlayHelpers.hpp"

#include "engine/Animation.hpp"
#include "engine/DataManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"

#include <SFML/Audio/Sound.hpp>

#include <cmath>
#include <cstdio>

const vorn::Animation* FindAnimation(const std::string& name)
{
    return vorn::DataManager::Instance()->GetAnimation(name);
}

namespace
{
bool g_silent = false;
} // namespace

// Affects later calls only; sound already playing goes on.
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
    if (g_silent)
        return;
    vorn::DataManager::Instance()->GetSound(name)->stop();
}

void StartMusic(const std::string& name)
{
    if (g_silent)
        return;
    sf::Music* music = vorn::DataManager::Instance()->GetMusic(name);
    music->setLoop(true);
    music->play();
}

void StopMusic(const std::string& name)
{
    if (g_silent)
        return;
    vorn::DataManager::Instance()->GetMusic(name)->stop();
}

// Without a mouse the result is the top-left corner, which a caller cannot tell from a pointer
// that is really there.
sf::Vector2f PointerInDesignSpace()
{
    const vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
    const vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    if (mouse == nullptr)
        return sf::Vector2f(0.f, 0.f);
    return sf::Vector2f(render->ToDesignX(mouse->GetX()), render->ToDesignY(mouse->GetY()));
}

std::string ClockText(float elapsedSeconds)
{
    // Fractions are cut off, not rounded: 125.9 seconds become 125 and read "2:05". There is no
    // hours field, so an hour reads "60:00".
    const int seconds = static_cast<int>(elapsedSeconds);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 60, seconds % 60);
    return clock;
}
