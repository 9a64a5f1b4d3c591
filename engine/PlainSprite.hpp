#ifndef VORN_PLAINSPRITE_HPP
#define VORN_PLAINSPRITE_HPP

#include <SFML/Graphics/Sprite.hpp>

namespace vorn
{

/// A copy of only the library part of a sprite (texture, rectangle, placement, colour), without the
/// engine's hooks: what is handed to SFML to draw a frame as it stands, advancing nothing.
/// sf::Sprite's own draw hook is private, so this is how our drawables show themselves.
inline sf::Sprite PlainSprite(const sf::Sprite& sprite)
{
    return sf::Sprite(sprite);
}

} // namespace vorn

#endif
