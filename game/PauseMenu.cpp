/*
 * Builds the pause screen afresh on each call from the current page and the watching flag, keeping
 * no layout between frames. Draw and ActionAt both take their rectangles from Buttons, so what is
 * lit and what a click hits cannot drift apart. Nothing here changes the page: ActionAt only
 * returns an action, and the caller has to act on it.
 */
#include "game/PauseMenu.hpp"

#include "engine/DataManager.hpp"
#include "engine/Image.hpp"
#include "game/PlayFeedback.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>

namespace
{
/// The generated buttons are pills of this size (their lit pictures are larger, to hold the glow).
const sf::Vector2f ButtonSize(160.f, 50.f);
const sf::Color Ink(20, 14, 30);

// Takes the centre because pages are laid out by centres: ButtonArea(490, 420) spans x 410 to 570
// and y 395 to 445.
sf::FloatRect ButtonArea(float centreX, float centreY)
{
    return sf::FloatRect(centreX - ButtonSize.x * 0.5f, centreY - ButtonSize.y * 0.5f, ButtonSize.x, ButtonSize.y);
}

sf::Text CentredLine(const PauseMenu::Line& line)
{
    sf::Text text = PlainText(line.text, line.size);
    text.setOutlineColor(Ink);
    text.setOutlineThickness(line.size > 30 ? 4.f : 2.f);
    // Measured after the outline is set, since the outline counts in the bounds. Their left and
    // top are seldom zero, so they are subtracted too, or the line would sit off centre.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setPosition(400.f - bounds.left - bounds.width * 0.5f, line.y - bounds.top - bounds.height * 0.5f);
    return text;
}

/// Without its picture (a media tree that lacks it) a button is its caption on a plate.
void DrawCaptionButton(sf::RenderWindow& window, const PauseMenu::Button& button, bool lit)
{
    sf::RectangleShape plate(sf::Vector2f(button.area.width, button.area.height));
    plate.setPosition(button.area.left, button.area.top);
    plate.setFillColor(lit ? sf::Color(240, 190, 60) : Ink);
    plate.setOutlineColor(sf::Color(240, 190, 60));
    plate.setOutlineThickness(2.f);
    window.draw(plate);
    sf::Text text = PlainText(button.caption, 20);
    text.setFillColor(lit ? Ink : sf::Color::White);
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setPosition(button.area.left + (button.area.width - bounds.width) * 0.5f - bounds.left,
                     button.area.top + (button.area.height - bounds.height) * 0.5f - bounds.top);
    DrawnText::Draw(window, text);
}

void DrawButton(sf::RenderWindow& window, const PauseMenu::Button& button, bool lit)
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    const std::string& name = lit ? button.hoverImage : button.normalImage;
    if (!data->HasImage(name))
    {
        DrawCaptionButton(window, button, lit);
        return;
    }
    const sf::Texture* texture = data->GetImage(name)->GetTexture();
    if (texture == nullptr)
    {
        DrawCaptionButton(window, button, lit);
        return;
    }
    // Centred on the area, not fitted to it: a lit picture 20 pixels wider than the pill starts 10
    // pixels left of it, and the glow spills evenly without widening the clickable area.
    sf::Sprite picture(*texture);
    const sf::FloatRect bounds = picture.getLocalBounds();
    picture.setPosition(button.area.left + (button.area.width - bounds.width) * 0.5f,
                        button.area.top + (button.area.height - bounds.height) * 0.5f);
    window.draw(picture);
}
} // namespace

std::vector<PauseMenu::Button> PauseMenu::Buttons(bool watching) const
{
    if (watching || m_page == Page::Options)
        return {};
    if (m_page == Page::Paused)
        return {{Action::AskToLeave, "Main menu", "pauseMainMenu", "pauseMainMenuHover", ButtonArea(490.f, 420.f)},
                {Action::ShowOptions, "Options", "pauseOptions", "pauseOptionsHover", ButtonArea(310.f, 420.f)}};
    // "Play on" takes the side "Main menu" had on the first page. The two overlap from y 395 to
    // 415, so a second click there plays on instead of leaving.
    return {{Action::Leave, "Leave", "pauseLeave", "pauseLeaveHover", ButtonArea(310.f, 390.f)},
            {Action::PlayOn, "Play on", "pausePlayOn", "pausePlayOnHover", ButtonArea(490.f, 390.f)}};
}

std::vector<PauseMenu::Line> PauseMenu::Lines(bool watching) const
{
    if (watching)
        return {{PausedTitle, 64, 270.f}, {WatchedPlayOnLine, 24, 340.f}};
    if (m_page == Page::Options)
        return {};
    if (m_page == Page::Paused)
        return {{PausedTitle, 64, 270.f}, {PlayOnLine, 24, 340.f}};
    return {{LeaveQuestion, 48, 250.f}, {LeaveWarning, 24, 310.f}, {ConfirmKeysLine, 20, 455.f}};
}

// The areas of a page do not overlap, so the first hit is the only one. With no buttons, as on the
// options page or in a watched game, the answer is None.
PauseMenu::Action PauseMenu::ActionAt(const sf::Vector2f& point, bool watching) const
{
    for (const Button& button : Buttons(watching))
        if (button.area.contains(point))
            return button.action;
    return Action::None;
}

void PauseMenu::Draw(sf::RenderWindow& window, const sf::Vector2f& pointer, bool watching) const
{
    for (const Line& line : Lines(watching))
        DrawnText::Draw(window, CentredLine(line));
    for (const Button& button : Buttons(watching))
        DrawButton(window, button, button.area.contains(pointer));
}
