#ifndef GREATGULP_PLAYHELPERS_HPP
#define GREATGULP_PLAYHELPERS_HPP

#include <SFML/System/Vector2.hpp>

#include <string>

namespace vorn
{
class Animation;
} // namespace vorn

// Small helpers of the game flow and the field's view: animations, sounds, music, the pointer.

/// The registered animation of that name, or the registry's default.
const vorn::Animation* FindAnimation(const std::string& name);

/// Without sound (a game played without a window): the four calls below then do nothing.
void SetPlaySilent(bool silent);
bool IsPlaySilent();

/// Starts or stops one of the shared sounds registered at start-up.
void PlaySound(const std::string& name);
void StopSound(const std::string& name);

/// Starts a registered music from its beginning; it loops until it is stopped.
void StartMusic(const std::string& name);
void StopMusic(const std::string& name);

/// The mouse pointer's position in the 800 x 600 design space (play reads the pointer of its step,
/// GameManager::GetStepPointer, instead).
sf::Vector2f PointerInDesignSpace();

/// The clock of the score display, m:ss: two minutes five seconds read "2:05".
std::string ClockText(float elapsedSeconds);

#endif
