#ifndef GREATGULP_CREATUREHELPERS_HPP
#define GREATGULP_CREATUREHELPERS_HPP

#include <SFML/System/Vector2.hpp>

#include <string>

class CColor_Sensor;
class CDynamic_Object;

namespace vorn
{
class Figure;
} // namespace vorn

// Small helpers that the play rules and the creatures share: picture sizes, placing, speeds.

/// The registry name of a creature animation, e.g. (1, 2, 1, 2) -> "guerrier_bleucoursedroite".
std::string AnimationName(int kind, int colour, int action, int facing);

/// Size in pixels of the picture the figure shows now: its animation's current frame, or the
/// size of the first picture it showed when the frame has no picture.
sf::Vector2f ImageSize(const vorn::Figure& figure);

/// Half of a picture size, rounded down to a whole pixel: what centring on the field works with.
int WholeHalf(float size);

/// Size in pixels of frame `index` of the figure's animation (0 when there is none).
sf::Vector2f FrameSize(const vorn::Figure& figure, int index);

/// Puts the figure so that the centre of its picture is at `centre`.
void PlaceCentred(vorn::Figure& figure, const sf::Vector2f& centre);

/// `velocity` shortened to `maxSpeed` when it is longer.
sf::Vector2f ClampSpeed(const sf::Vector2f& velocity, float maxSpeed);

/// Sets a creature up in the physics: its colour sensor (a circle of `radius`, following the
/// body, switched off until the creature switches it on) joins the colour-sensor category and the
/// body joins the creature category.
void JoinAsCreature(CDynamic_Object& body, CColor_Sensor& sensor, int colour, float radius);

/// Turns a running creature's `facing` (Facing::Left or Facing::Right) toward its horizontal
/// motion `vx`; a creature standing still faces left. True when the facing changed.
bool TurnTowardMotion(float vx, int& facing);

#endif
