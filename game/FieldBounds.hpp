#ifndef GREATGULP_FIELDBOUNDS_HPP
#define GREATGULP_FIELDBOUNDS_HPP

#include <SFML/System/Vector2.hpp>

/// The part of the field where creatures stay in view: the 800 x 600 field less a margin along
/// each edge, and along the top less the height of the score plate. These are rules of play,
/// fixed numbers that do not depend on the pictures, so a game replays the same without them.
namespace FieldBounds
{
/// Distance from the left, right and bottom edges to the part where a warrior's centre stays: a
/// warrior (66 x 72 in the game's pictures) stands wholly in view, with room to press it.
constexpr float Margin = 45.f;
/// The score plate is 230 x 60, centred on (400, 30). Grown by half a warrior, it gives the band
/// of centres that would leave a warrior partly under it.
constexpr float PlateBandLeft = 252.f;
constexpr float PlateBandRight = 548.f;
constexpr float PlateBandBottom = 96.f;
/// The top of the part where centres stay, across the whole width: below the plate's band with
/// some room, so that a warrior heading from the top corners to the middle passes below the plate.
constexpr float TopMargin = 102.f;
/// How far past the boundary a warrior walking back in aims, so that it does not stop on it.
constexpr float WayInDepth = 20.f;

/// True when a warrior centred on `at` stands in view and clear of the score plate.
bool IsInside(sf::Vector2f at);
/// The point a warrior centred on `at` outside walks to: straight in from the nearest edge,
/// WayInDepth past the boundary. `at` itself when it is inside.
sf::Vector2f WayIn(sf::Vector2f at);
/// Where on the edge y a creature drawn to arrive at x (200 to 600) comes in: on the top edge the
/// range is squeezed into the two stretches beside the plate, [200, 252] and [548, 600], keeping
/// its order, so that nobody arrives under the plate; the bottom edge keeps x.
float ArrivalX(float x, float edgeY);
} // namespace FieldBounds

#endif
