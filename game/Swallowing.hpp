#ifndef GREATGULP_SWALLOWING_HPP
#define GREATGULP_SWALLOWING_HPP

#include <SFML/System/Vector2.hpp>

class PlayState;

namespace vorn
{
class Figure;
}

/// One step (of dt seconds) of the sequence in which a served creature falls into the nearest big
/// eater's mouth (the nearest of the game `play`).
///
/// The first step stops the creature and puts its figure above the mouth; every step then
/// shrinks it (down to a quarter), spins it by 900 degrees and lowers it by 300 pixels a second
/// (15 degrees and 5 pixels a frame at 60 frames per second), so the creature reaches the mouth
/// a twelfth of a second after it was placed. Returns true in that step (the caller scores and dies).
bool SwallowStep(const PlayState& play, vorn::Figure& figure, bool& eatPlaced, sf::Vector2f& velocity, float dt);

#endif
