#ifndef GREATGULP_PLAYHELPERS_HPP
#define GREATGULP_PLAYHELPERS_HPP

#include <SFML/System/Vector2.hpp>

#include <string>

class CColor_Sensor;
class CDynamic_Object;

namespace vorn
{
class Animation;
class Sprite;
} // namespace vorn

// Small helpers that the play state and the creatures share: sprites, animations, speeds, sounds.

/// The registered animation of that name, or the registry's default.
const vorn::Animation* FindAnimation(const std::string& name);

/// Size in pixels of the picture the sprite shows now: its animation's current frame, or its
/// texture rectangle when the frame has no picture.
sf::Vector2f ImageSize(const vorn::Sprite& sprite);

/// Half of a picture size, rounded down to a whole pixel: what centring on the field works with.
int WholeHalf(float size);

/// Size in pixels of frame `index` of the sprite's animation (0 when there is none).
sf::Vector2f FrameSize(const vorn::Sprite& sprite, int index);

/// Puts the sprite so that the centre of its picture is at `centre`.
void PlaceCentred(vorn::Sprite& sprite, const sf::Vector2f& centre);

/// `velocity` shortened to `maxSpeed` when it is longer.
sf::Vector2f ClampSpeed(const sf::Vector2f& velocity, float maxSpeed);

/// Sets a creature up in the physics: its colour sensor (a circle of `radius`, following the
/// body, switched off until the creature switches it on) joins the colour-sensor category and the
/// body joins the creature category.
void JoinAsCreature(CDynamic_Object& body, CColor_Sensor& sensor, int colour, float radius);

/// Turns a running creature's `facing` (Facing::Left or Facing::Right) toward its horizontal
/// motion `vx`; a creature standing still faces left. True when the facing changed.
bool TurnTowardMotion(float vx, int& facing);

/// Without sound (the replay verifier, which may run where there is no sound device): the four
/// calls below then do nothing.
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
