/*
 * Finds each stack through its bottom warrior, follows the links upwards to collect the distinct
 * colours, and draws a plate of emblems over the top rider when there are at least two. The stacks
 * are read afresh on every call and nothing is stored.
 */
#include "game/MixedStackMark.hpp"

#include "engine/Entity.hpp"
#include "engine/SFMLManager.hpp"
#include "game/CLittle.hpp"
#include "game/PlayFeedback.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>

namespace
{
/// Width of one emblem on the mark, the gap around them, and the mark's lift above the top rider
/// (clear of an anger mark).
constexpr float EmblemSize = 18.f;
constexpr float Gap = 3.f;
constexpr float Lift = 14.f;

void DrawMark(sf::RenderWindow& window, const CLittle& top, const std::vector<int>& colours)
{
    // Two colours give a plate 2 * 21 + 3 = 45 wide and 24 high, with the emblems starting 3 and
    // 24 from its left edge.
    const float width = static_cast<float>(colours.size()) * (EmblemSize + Gap) + Gap;
    const float height = EmblemSize + 2.f * Gap;
    const float headY = top.GetEntity()->getPosition().y;
    const sf::Vector2f corner(top.position.x - width * 0.5f, headY - Lift - height);
    sf::RectangleShape plate(sf::Vector2f(width, height));
    plate.setPosition(corner);
    plate.setFillColor(sf::Color(20, 14, 30, 220));
    plate.setOutlineColor(sf::Color(235, 60, 50));
    plate.setOutlineThickness(2.f);
    window.draw(plate);
    for (std::size_t i = 0; i < colours.size(); ++i)
        DrawEmblem(colours[i], corner + sf::Vector2f(Gap + static_cast<float>(i) * (EmblemSize + Gap), Gap),
                   EmblemSize);
}
} // namespace

std::vector<int> MixedStackColours(const CLittle& bottom)
{
    std::vector<int> colours;
    // A colour is kept at its first appearance: blue, orange, blue from the bottom up gives blue,
    // orange.
    for (const CLittle* p = &bottom; p != nullptr; p = p->GetAbove())
        if (std::find(colours.begin(), colours.end(), p->GetColour()) == colours.end())
            colours.push_back(p->GetColour());
    if (colours.size() < 2)
        colours.clear();
    return colours;
}

void DrawMixedStackMarks(const std::vector<std::unique_ptr<CLittle>>& warriors)
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr || !window->isOpen())
        return;
    for (const std::unique_ptr<CLittle>& warrior : warriors)
    {
        // Riders are reached through the warrior at the bottom, so skipping them gives each stack
        // one mark at most. Lone and dead warriors get none.
        if (warrior->GetBelow() != nullptr || warrior->GetAbove() == nullptr || warrior->IsDead())
            continue;
        const std::vector<int> colours = MixedStackColours(*warrior);
        if (!colours.empty())
            DrawMark(*window, *warrior->TopOfStack(), colours);
    }
}
