#include "gui/TextFit.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

TextWidthFunction MeasureWith(const sf::Font& font, unsigned int characterSize)
{
    return [&font, characterSize](const sf::String& text)
    {
        const sf::Text drawn(text, font, characterSize);
        // The pen position after the last character: advances and kerning, without the
        // overhang of the last glyph, so widths of pieces add up.
        return drawn.findCharacterPos(text.getSize()).x - drawn.findCharacterPos(0).x;
    };
}

sf::String EllipsizeToWidth(const sf::String& text, float maxWidth, const TextWidthFunction& widthOf)
{
    if (widthOf(text) <= maxWidth)
        return text;
    const sf::String ellipsis(static_cast<sf::Uint32>(0x2026));
    std::size_t kept = text.getSize();
    while (kept > 0 && widthOf(text.substring(0, kept) + ellipsis) > maxWidth)
        --kept;
    return text.substring(0, kept) + ellipsis;
}
