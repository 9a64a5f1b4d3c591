#ifndef GREATGULP_PAUSEMENU_HPP
#define GREATGULP_PAUSEMENU_HPP

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>
#include <vector>

namespace sf
{
class RenderWindow;
}

/// What the pause screen of the player's own game offers: play on, the options, or go back to the
/// main menu after one question ("Leave this game?"). It lays out and draws its lines and buttons over the
/// dimmed field and says which button a click in design space hits; the game flow acts on it.
/// It never touches play: a click it takes is no input of the game.
class PauseMenu
{
public:
    /// The pages of the pause screen. The options draw themselves (OptionsScreen): the page has
    /// no lines or buttons of its own.
    enum class Page
    {
        Paused,
        ConfirmLeave,
        Options
    };

    /// What a click on the pause screen asks for.
    enum class Action
    {
        /// On the first page: a click off the buttons plays on; on the question it does nothing.
        None,
        AskToLeave,
        Leave,
        PlayOn,
        ShowOptions
    };

    /// A button of the page shown: its action, caption, pictures (registry names) and place.
    struct Button
    {
        Action action = Action::None;
        std::string caption;
        std::string normalImage;
        std::string hoverImage;
        sf::FloatRect area;
    };

    /// A line of the page shown, centred on (400, y).
    struct Line
    {
        std::string text;
        unsigned int size = 24;
        float y = 0.f;
    };

    /// The words of the pages (the buttons' captions are their pictures' words).
    static constexpr const char* PausedTitle = "Paused";
    static constexpr const char* PlayOnLine = "Click, or press Esc or P, to play on";
    static constexpr const char* LeaveQuestion = "Leave this game?";
    static constexpr const char* LeaveWarning = "It scores nothing and its replay is not kept";
    static constexpr const char* ConfirmKeysLine = "Esc or P plays on";
    /// The pause line of a watched game, whose Esc goes back to the menus.
    static constexpr const char* WatchedPlayOnLine = "Click, or press P or Space, to play on";

    /// Back to the first page (every new pause starts there).
    void Reset() { m_page = Page::Paused; }
    /// Shows the question whether to leave the game.
    void AskToLeave() { m_page = Page::ConfirmLeave; }
    /// Shows the options; they come back to the first page.
    void ShowOptions() { m_page = Page::Options; }
    Page GetPage() const { return m_page; }

    /// The buttons of the page shown (none for a watched game, which Esc leaves).
    std::vector<Button> Buttons(bool watching) const;
    /// The lines of the page shown.
    std::vector<Line> Lines(bool watching) const;
    /// What a click at `point` (design space) asks for on the page shown.
    Action ActionAt(const sf::Vector2f& point, bool watching) const;

    /// Draws the lines and buttons; the button under `pointer` (design space) is lit.
    void Draw(sf::RenderWindow& window, const sf::Vector2f& pointer, bool watching) const;

private:
    Page m_page = Page::Paused;
};

#endif
