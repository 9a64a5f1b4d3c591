#ifndef VORN_TEXT_HPP
#define VORN_TEXT_HPP

#include "engine/Graphic.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <string>

namespace vorn
{

/// A line of text. Fonts are not owned: they belong to DataManager (a null font means its
/// "DefaultFont"). Sizes are truncated to whole character sizes.
class Text : public sf::Text, public Graphic
{
public:
    /// Empty string, "DefaultFont", size 20, opaque white.
    Text();
    Text(const std::string& text, const sf::Font* font, float size = 20.f, const sf::Color& color = sf::Color::White);
    /// The decimal form of the number ("%d").
    Text(int number, const sf::Font* font, float size = 20.f, const sf::Color& color = sf::Color::White);
    /// The number in single precision with six decimals ("%f"): 1.5 shows "1.500000".
    Text(double number, const sf::Font* font, float size = 20.f, const sf::Color& color = sf::Color::White);

    /// Adds suffix behind the shown string.
    void AppendText(const std::string& suffix);
    /// Adds the decimal form of number behind the shown string.
    void AppendNumber(int number);

    /// A text has no per-draw state.
    void Update() override {}
};

} // namespace vorn

#endif
