/*
 * Builds drawable text on sf::Text: the number constructors format their value and delegate to the
 * string constructor, which resolves the font and truncates the size.
 */
#include "engine/Text.hpp"

#include "engine/DataManager.hpp"

#include <cstdio>

namespace vorn
{

namespace
{

const sf::Font& FontOrDefault(const sf::Font* font)
{
    return font ? *font : *DataManager::Instance()->GetFont("DefaultFont");
}

unsigned int CharacterSize(float size)
{
    // Truncated toward zero; a negative size makes no sense and gives 0.
    return size > 0.f ? static_cast<unsigned int>(size) : 0u;
}

std::string FormatReal(double number)
{
    // The longest finite float has 39 digits before the point; with sign, point, six decimals and
    // terminator that is 48 bytes, so 64 is enough.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(static_cast<float>(number)));
    return buffer;
}

} // namespace

Text::Text()
    : Text(std::string(), nullptr)
{
}

Text::Text(const std::string& text, const sf::Font* font, float size, const sf::Color& color)
    : sf::Text(sf::String::fromUtf8(text.begin(), text.end()), FontOrDefault(font), CharacterSize(size))
{
    setFillColor(color);
}

Text::Text(int number, const sf::Font* font, float size, const sf::Color& color)
    : Text(std::to_string(number), font, size, color)
{
}

Text::Text(double number, const sf::Font* font, float size, const sf::Color& color)
    : Text(FormatReal(number), font, size, color)
{
}

void Text::AppendText(const std::string& suffix)
{
    // The suffix is decoded on its own, so it must hold whole UTF-8 characters, not one split over
    // two calls.
    setString(getString() + sf::String::fromUtf8(suffix.begin(), suffix.end()));
}

void Text::AppendNumber(int number)
{
    AppendText(std::to_string(number));
}

} // namespace vorn
