#ifndef GREATGULP_TEXTFIT_HPP
#define GREATGULP_TEXTFIT_HPP

#include <SFML/System/String.hpp>

#include <functional>

namespace sf
{
class Font;
}

/// Width in pixels of a string as it will be drawn.
using TextWidthFunction = std::function<float(const sf::String& text)>;

/// The width of a string drawn in `font` at `characterSize`, as sf::Text lays it out. The font is
/// not owned and must outlive the function.
TextWidthFunction MeasureWith(const sf::Font& font, unsigned int characterSize);

/// `text` when it fits `maxWidth`; otherwise its longest beginning that fits together with an
/// ellipsis ("…"), followed by the ellipsis.
sf::String EllipsizeToWidth(const sf::String& text, float maxWidth, const TextWidthFunction& widthOf);

#endif
