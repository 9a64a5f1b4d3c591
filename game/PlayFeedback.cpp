/*
 * Turns each swallow into two displays: a "+N" that rises and fades, and the count of the current
 * run with its emblem. Swallowed records the new state, Update ages it, and Draw derives position,
 * opacity and tilt from the ages alone, so drawing changes nothing. The free functions below are
 * shared text, plate and emblem helpers, which the pause menu uses in part.
 */
#include "game/PlayFeedback.hpp"

#include "game/CreatureHelpers.hpp"

#include "engine/DataManager.hpp"
#include "engine/Image.hpp"
#include "engine/SFMLManager.hpp"
#include "game/ColourTable.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>

namespace
{
/// The run's emblem and count sit right of the score plate (which spans x 285 to 515).
constexpr float ComboX = 524.f;
constexpr float ComboEmblemSize = 28.f;

sf::RenderWindow* Window()
{
    return vorn::SFMLManager::Instance()->GetWindow();
}

sf::Text OutlinedText(const std::string& string, unsigned int size, sf::Color fill, float opacity)
{
    sf::Text text = PlainText(string, size);
    text.setStyle(sf::Text::Bold);
    // Clamped first because converting a float outside the byte's range is undefined. Fill and
    // outline share the value, so they fade together: an opacity of 0.5 gives 127 for both.
    const auto alpha = static_cast<sf::Uint8>(255.f * std::clamp(opacity, 0.f, 1.f));
    fill.a = alpha;
    text.setFillColor(fill);
    text.setOutlineColor(sf::Color(20, 14, 30, alpha));
    text.setOutlineThickness(2.5f);
    return text;
}
} // namespace

sf::Text PlainText(const std::string& string, unsigned int size)
{
    sf::Text text;
    // The text keeps a pointer to the font, not a copy, so the font must outlive it. Without a
    // font the text stays valid but draws nothing.
    if (const sf::Font* font = vorn::DataManager::Instance()->GetFont("DefaultFont"))
        text.setFont(*font);
    text.setString(string);
    text.setCharacterSize(size);
    text.setFillColor(sf::Color::White);
    return text;
}

sf::RectangleShape TextPlate(const sf::FloatRect& area)
{
    sf::RectangleShape plate(sf::Vector2f(area.width, area.height));
    plate.setPosition(area.left, area.top);
    plate.setFillColor(sf::Color(20, 14, 30, 220));
    plate.setOutlineColor(sf::Color(255, 255, 255, 60));
    plate.setOutlineThickness(1.f);
    return plate;
}

// Uses global bounds, so the text must be placed before this is called. The height comes from the
// character size, not the letters: at size 20 it is 30 whether or not a letter hangs below the
// line.
sf::FloatRect PlateAround(const sf::Text& text, float padding)
{
    const sf::FloatRect bounds = text.getGlobalBounds();
    const float height = static_cast<float>(text.getCharacterSize()) * 1.5f;
    return sf::FloatRect(bounds.left - padding, bounds.top + bounds.height * 0.5f - height * 0.5f,
                         bounds.width + 2.f * padding, height);
}

sf::Color ColourTint(int colour)
{
    const ColourInfo* row = FindColour(colour);
    return row != nullptr ? sf::Color(row->tint.r, row->tint.g, row->tint.b) : sf::Color::White;
}

std::string EmblemImageName(int colour)
{
    const ColourInfo* row = FindColour(colour);
    return row != nullptr ? row->emblem : "";
}

void DrawEmblem(int colour, const sf::Vector2f& at, float size)
{
    sf::RenderWindow* window = Window();
    const vorn::Image* image = vorn::DataManager::Instance()->GetImage(EmblemImageName(colour));
    if (window == nullptr || image == nullptr || image->GetTexture() == nullptr || image->GetWidth() == 0)
        return;
    sf::Sprite badge(*image->GetTexture());
    // One factor for both axes keeps the badge's proportions: a picture 56 pixels wide drawn at
    // size 28 is scaled by 0.5. A zero width was turned away above, as it would divide by zero.
    badge.setScale(size / static_cast<float>(image->GetWidth()), size / static_cast<float>(image->GetWidth()));
    badge.setPosition(at);
    window->draw(badge);
}

// The default values matter here: the broken count's age starts at BrokenLife, so a new game shows
// no falling count.
void PlayFeedback::Reset()
{
    *this = PlayFeedback();
}

// Works out to x 520 to 664 and y 0 to 98. It is built from the offsets used in Draw, so a change
// there must be carried over here.
sf::FloatRect PlayFeedback::RunArea()
{
    // "x16 max" at 24 points is about 100 pixels wide; a broken count falls 48 pixels below.
    return sf::FloatRect(ComboX - 4.f, 0.f, ComboEmblemSize + 6.f + 110.f, 30.f + 22.f + 26.f + 20.f);
}

void PlayFeedback::Swallowed(int points, const sf::Vector2f& mouth, int colour, int combo, int cap)
{
    m_points.push_back({"+" + std::to_string(points), mouth, colour, 0.f});
    // Must run before the members below are overwritten, as it needs the old run. A run of x3
    // followed by another colour sets "x3" falling; a run of one ends without a trace, and so does
    // the initial count of zero.
    if (colour != m_comboColour && m_comboCount > 1)
    {
        // The run is broken: its count drops away while the new one starts at x1.
        m_brokenText = "x" + std::to_string(m_comboCount);
        m_brokenAge = 0.f;
    }
    m_comboColour = colour;
    m_comboCount = combo;
    m_comboText = "x" + std::to_string(combo) + (combo >= cap ? " max" : "");
}

void PlayFeedback::Update(float dt)
{
    for (Points& points : m_points)
        points.age += dt;
    // Ageing comes first, so an entry goes in the same update that brings it to PointsLife and is
    // not drawn at zero opacity.
    m_points.erase(
        std::remove_if(m_points.begin(), m_points.end(), [](const Points& points) { return points.age >= PointsLife; }),
        m_points.end());
    // Runs on past BrokenLife, where GetBrokenText returns an empty string until Swallowed sets
    // the age back to zero.
    m_brokenAge += dt;
}

sf::Vector2f PlayFeedback::PositionOf(const Points& points)
{
    // The rise is 1 - (1 - t)², subtracted because y grows downwards: halfway through its life a
    // "+N" is already 33.75 of its 45 pixels up.
    const float t = std::clamp(points.age / PointsLife, 0.f, 1.f);
    // Quick at first, slowing down as it fades.
    return points.from - sf::Vector2f(0.f, PointsRise * (1.f - (1.f - t) * (1.f - t)));
}

float PlayFeedback::OpacityOf(const Points& points)
{
    const float t = points.age / PointsLife;
    // Fully opaque for the first half, then linear down to zero: at t = 0.75 the opacity is 0.5.
    return t < 0.5f ? 1.f : std::clamp((1.f - t) * 2.f, 0.f, 1.f);
}

void PlayFeedback::Draw() const
{
    sf::RenderWindow* window = Window();
    if (window == nullptr)
        return;
    for (const Points& points : m_points)
    {
        sf::Text text = OutlinedText(points.text, 30, sf::Color(255, 236, 140), OpacityOf(points));
        const sf::FloatRect bounds = text.getLocalBounds();
        const sf::Vector2f at = PositionOf(points);
        text.setPosition(at.x - bounds.left - bounds.width * 0.5f, at.y - bounds.top - bounds.height * 0.5f);
        window->draw(text);
    }
    if (m_comboText.empty())
        return;
    DrawEmblem(m_comboColour, sf::Vector2f(ComboX, 30.f - ComboEmblemSize * 0.5f), ComboEmblemSize);
    sf::Text combo = OutlinedText(m_comboText, 24, ColourTint(m_comboColour), 1.f);
    const sf::FloatRect bounds = combo.getLocalBounds();
    combo.setPosition(ComboX + ComboEmblemSize + 6.f - bounds.left, 30.f - bounds.top - bounds.height * 0.5f);
    window->draw(combo);
    const std::string broken = GetBrokenText();
    if (broken.empty())
        return;
    // Below 1 here, because GetBrokenText is empty once the age reaches BrokenLife. At 0.4 seconds
    // t is 0.5: half faded, 35 pixels below the live count and tilted by 6 degrees.
    const float t = m_brokenAge / BrokenLife;
    sf::Text gone = OutlinedText(broken, 24, sf::Color(255, 90, 80), 1.f - t);
    gone.setPosition(combo.getPosition().x, 30.f - bounds.top - bounds.height * 0.5f + 22.f + 26.f * t);
    gone.setRotation(12.f * t);
    window->draw(gone);
}
