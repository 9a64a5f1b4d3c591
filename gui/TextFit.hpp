#ifndef GREATGULP_TEXTFIT_HPP
#define GREATGULP_TEXTFIT_HPP

#include <SFML/System/String.hpp>

#include <cstddef>
#include <functional>
#include <vector>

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

/// The words of `text` in lines no wider than `maxWidth`, broken at spaces; a word too wide for a
/// line of its own is cut with an ellipsis.
std::vector<sf::String> WrapWords(const sf::String& text, float maxWidth, const TextWidthFunction& widthOf);

/// A text broken into lines to be drawn at one character size.
struct FittedLines
{
    unsigned int characterSize = 0;
    std::vector<sf::String> lines;
};

/// The width function of each character size.
using SizedWidthFunction = std::function<TextWidthFunction(unsigned int characterSize)>;

/// `text` wrapped into at most `maxLines` lines of `maxWidth` at the largest character size from
/// `largest` down to `smallest` at which it fits; at `smallest` what does not fit is cut, the last
/// line ending in an ellipsis.
FittedLines FitLines(const sf::String& text, float maxWidth, std::size_t maxLines, unsigned int largest,
                     unsigned int smallest, const SizedWidthFunction& measureAt);

/// MeasureWith for every size of `font`.
SizedWidthFunction MeasureSizesWith(const sf::Font& font);

#endif
