#ifndef GREATGULP_PLAYLOG_HPP
#define GREATGULP_PLAYLOG_HPP

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class CAga;
class CLittle;
class CPhysic_Object;

/// An account of play, one line an event, for the tests that drive the real window and must know
/// where the creatures are and what a press took. Written only when the environment variable
/// GREATGULP_PLAY_LOG names a file (appended to, each line flushed); play never reads it, so it
/// changes nothing in a game or its replay.
///
///     step S creature ID KIND COLOUR X Y RADIUS DEPTH ON FILE LEFT TOP SX SY [turned]
///                                                       a takeable creature: its colour sensor's
///                                                       centre and radius, its depth key (the
///                                                       larger is drawn in front), the ID of the
///                                                       warrior it stands on, or "-", and its
///                                                       picture: the frame file it shows (as the
///                                                       game names it, "../media/..."), where
///                                                       that frame's pixel (0, 0) lies and its
///                                                       scale (a point P is on the frame's pixel
///                                                       (P - (LEFT, TOP)) / (SX, SY)); "turned"
///                                                       when the picture is turned
///     step S candidate ...                             the same, for each takeable creature near
///                                                       a press, as the press found them
///     step S press X Y under N lifted ID|none          a press, the sensors under it, what it took
namespace PlayLog
{

/// Whether a log is being written.
bool Enabled();

/// The takeable creatures, every few steps.
void Creatures(std::uint32_t step, const std::vector<std::unique_ptr<CLittle>>& warriors,
               const std::vector<std::unique_ptr<CAga>>& agas);

/// A press at `at` and the sensor it took (none: null), after the creatures near it.
void Press(std::uint32_t step, sf::Vector2f at, const CPhysic_Object* taken,
           const std::vector<std::unique_ptr<CLittle>>& warriors, const std::vector<std::unique_ptr<CAga>>& agas);

/// Steps between two lists of the creatures.
constexpr std::uint32_t CreatureSteps = 15;

} // namespace PlayLog

#endif
