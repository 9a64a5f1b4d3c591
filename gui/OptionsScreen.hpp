#ifndef GREATGULP_OPTIONSSCREEN_HPP
#define GREATGULP_OPTIONSSCREEN_HPP

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>

#include <string>
#include <vector>

namespace sf
{
class RenderWindow;
}

/// The options: the music and effects volumes (bars of ten steps, set by a click, a drag or the
/// arrow keys), full screen on or off, the first-game hints again, and the keys of the game. The
/// main menu shows it over its own background, the pause screen over the dimmed field.
///
/// It lays out and draws its rows and turns the pointer and the keys into changes, which it makes
/// at once through the game flow (GameManager's volumes, full screen and hints). Leaving it is its
/// owner's business: Step and Key say when the player asks to. It never touches play.
class OptionsScreen
{
public:
    /// The rows, in the order the Up and Down keys go through them.
    enum class Row
    {
        Music,
        Effects,
        Fullscreen,
        Hints,
        Back
    };
    static constexpr int RowCount = 5;

    /// What the player's input came to.
    enum class Outcome
    {
        /// Nothing of the screen's (the key is someone else's).
        Ignored,
        /// Taken by the screen.
        Handled,
        /// The player asks to leave the screen (Back, or Esc).
        Leave
    };

    static constexpr const char* Title = "Options";
    static constexpr const char* HintsCaption = "Show the first-game hints again";
    static constexpr const char* MutedLine = "All sound is off: M turns it on";

    /// A key of the game and what it does, as the screen lists them.
    struct KeyLine
    {
        const char* key;
        const char* meaning;
    };
    static const std::vector<KeyLine>& Keys();

    /// Each visit starts on the first row, with nothing held. `buttonState` is the left button's
    /// state as the screen opens: a press still held then (the pause's buttons act on the press)
    /// is no press on the screen, which takes none before the button has been let go.
    void Reset(int buttonState);

    /// The pointer (design space) and the left button's state in this frame (1 pressed, 2 held,
    /// 0 released, -1 up). A press on a volume bar sets the volume under the pointer and holds the
    /// bar, whose volume then follows the pointer until the button goes up; a press on a button
    /// acts. A pointer that moves over a row chooses it.
    Outcome Step(const sf::Vector2f& pointer, int buttonState);

    /// Up and Down choose a row; Left and Right lower and raise the volume of a bar by a step, or
    /// switch full screen; Enter (or Space) acts on the row; Esc leaves.
    Outcome Key(const sf::Event::KeyEvent& key);

    /// Draws the rows, the keys and the back button; over the field (the pause screen), also the
    /// title and the panels that the menu's background has.
    void Draw(sf::RenderWindow& window, bool overField) const;

    Row GetSelected() const { return m_selected; }
    /// True while a volume bar is held by the pointer.
    bool IsDragging() const { return m_dragging; }

    // ---- Layout (design space), for the drawing and the tests -------------------------------

    /// Where the ten steps of a volume bar are drawn.
    static sf::FloatRect BarArea(Row row);
    /// Where a press reaches a row: the bar (with room on its left for 0), the full-screen
    /// switch, the hints button or the back button. Empty for no such row.
    static sf::FloatRect HitArea(Row row);
    /// The centre line of a row.
    static float RowY(Row row);
    /// The volume (0 to 100 in tens) that a point at `x` on a bar stands for: the steps up to the
    /// one under the point; 0 left of the first.
    static int VolumeAt(float x);

private:
    /// Makes the change of a row: a press (or Enter) on full screen, hints or back.
    Outcome Activate(Row row);
    /// Raises (+1) or lowers (-1) the volume of a bar by a step, or switches full screen.
    void Adjust(Row row, int direction);
    static void SetVolume(Row row, int percent);
    static int Volume(Row row);

    Row m_selected = Row::Music;
    bool m_dragging = false;
    Row m_draggedRow = Row::Music;
    sf::Vector2f m_lastPointer{-1.f, -1.f};
    /// The press that opened the screen is not also a press on it: presses count once the button
    /// has been up.
    bool m_waitForRelease = false;
};

#endif
