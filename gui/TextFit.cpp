/*
 * Fits text to a pixel width by measuring candidate strings through a function the caller passes
 * in, so breaking and cutting need no font. FitLines tries sizes downwards, wrapping at each with
 * WrapWords, which leaves words too wide for a line to EllipsizeToWidth. MeasureWith and
 * MeasureSizesWith supply real font widths.
 */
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
    // Drops one character at a time, measuring with the ellipsis included. At zero the ellipsis
    // alone is returned, whatever its width.
    while (kept > 0 && widthOf(text.substring(0, kept) + ellipsis) > maxWidth)
        --kept;
    return text.substring(0, kept) + ellipsis;
}

std::vector<sf::String> WrapWords(const sf::String& text, float maxWidth, const TextWidthFunction& widthOf)
{
    std::vector<sf::String> lines;
    sf::String line;
    std::size_t start = 0;
    while (start <= text.getSize())
    {
        std::size_t end = text.find(" ", start);
        if (end == sf::String::InvalidPos)
            end = text.getSize();
        const sf::String word = text.substring(start, end - start);
        start = end + 1;
        // Leading, trailing and doubled spaces give empty words.
        if (word.isEmpty())
            continue;
        // At 10 pixels a character and a maxWidth of 50, "ab cd" just fits; adding "efgh" makes
        // 100, so "ab cd" is stored and "efgh" opens the next line.
        const sf::String longer = line.isEmpty() ? word : line + " " + word;
        if (widthOf(longer) <= maxWidth)
        {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines.push_back(line);
        line = EllipsizeToWidth(word, maxWidth, widthOf);
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

FittedLines FitLines(const sf::String& text, float maxWidth, std::size_t maxLines, unsigned int largest,
                     unsigned int smallest, const SizedWidthFunction& measureAt)
{
    FittedLines fitted;
    // The test against 0 ends the loop before the unsigned size can wrap around when `smallest` is
    // 0.
    for (unsigned int size = largest; size >= smallest && size > 0; --size)
    {
        fitted.characterSize = size;
        fitted.lines = WrapWords(text, maxWidth, measureAt(size));
        if (fitted.lines.size() <= maxLines)
            return fitted;
    }
    // Still too long at the smallest size: the lines that fit, the last one marked as cut.
    const TextWidthFunction widthOf = measureAt(fitted.characterSize);
    fitted.lines.resize(maxLines);
    if (!fitted.lines.empty())
    {
        const sf::String ellipsis(static_cast<sf::Uint32>(0x2026));
        sf::String& last = fitted.lines.back();
        // The ellipsis goes on before measuring, so a last line short enough to fit is still
        // marked as cut.
        last = EllipsizeToWidth(last + ellipsis, maxWidth, widthOf);
    }
    return fitted;
}

SizedWidthFunction MeasureSizesWith(const sf::Font& font)
{
    return [&font](unsigned int characterSize) { return MeasureWith(font, characterSize); };
}
