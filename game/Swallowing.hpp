#ifndef GREATGULP_SWALLOWING_HPP
#define GREATGULP_SWALLOWING_HPP

#include <SFML/System/Vector2.hpp>

namespace vorn
{
class Sprite;
}

/// One frame of the sequence in which a served creature falls into the nearest big eater's mouth.
///
/// The first frame stops the creature and puts its sprite above the mouth; every frame then
/// shrinks it (down to a quarter), spins it by 15 degrees and lowers it by 5 pixels. Motion is
/// counted in frames, not seconds, so the creature reaches the mouth in the fifth frame after
/// the one in which it was placed. Returns true in that frame (the caller scores and dies).
bool SwallowStep(vorn::Sprite& sprite, bool& eatPlaced, sf::Vector2f& velocity, float dt);

#endif
