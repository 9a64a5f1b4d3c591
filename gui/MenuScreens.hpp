#ifndef GREATGULP_MENUSCREENS_HPP
#define GREATGULP_MENUSCREENS_HPP

#include "gui/Gui_Button.hpp"
#include "gui/Gui_EditBox.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sf
{
class Text;
}
namespace vorn
{
class Background;
}

/// Button ids of the menus; the action of each is carried out by Gui_Manager.
namespace MenuId
{
constexpr int Quit = 64;
constexpr int Solo = 65;
constexpr int Highscores = 66;
constexpr int Credits = 67;
constexpr int Easy = 68;
constexpr int Medium = 69;
constexpr int Hard = 70;
constexpr int Back = 71;
constexpr int Submit = 72;
constexpr int NextPage = 73;
constexpr int PreviousPage = 74;
constexpr int LocalScores = 75;
constexpr int InternetScores = 76;
constexpr int NameBox = 77;
constexpr int WatchAgain = 78;
/// The options (main menu).
constexpr int Options = 79;
/// The watch buttons of the local table's rows: WatchEntry + row (0 to 9).
constexpr int WatchEntry = 80;
/// The level tabs of the world table: WorldLevelTab(level) (easy, medium, hard).
constexpr int WorldLevel = 90;
/// The tabs of the local table: LocalLevel for the table of all levels, LocalLevelTab(level) for
/// easy, medium and hard.
constexpr int LocalLevel = 94;
/// The tabs of the daily game's tables: today's and yesterday's.
constexpr int DailyToday = 98;
constexpr int DailyYesterday = 99;
/// The daily game, on the main menu.
constexpr int Daily = 100;

/// The button that starts a game at `level` (the difficulty screen's, and play again): Easy for the
/// easiest level, then one id a level.
constexpr int PlayLevelButton(int level)
{
    return Easy + wire::LevelIndex(level);
}
/// The level a button of PlayLevelButton starts; 0 for any other id.
constexpr int LevelOfPlayButton(int id)
{
    return id >= Easy && id < Easy + wire::kLevelCount ? wire::kLevels[id - Easy].number : 0;
}
/// The world table's tab of a level, and the level of such a tab (0 for any other id).
constexpr int WorldLevelTab(int level)
{
    return WorldLevel + wire::LevelIndex(level);
}
constexpr int LevelOfWorldTab(int id)
{
    return id >= WorldLevel && id < WorldLevel + wire::kLevelCount ? wire::kLevels[id - WorldLevel].number : 0;
}
/// The local table's tab of a level (LocalLevel itself shows all levels), and the level of such a
/// tab (0 for the table of all levels or any other id).
constexpr int LocalLevelTab(int level)
{
    return LocalLevel + 1 + wire::LevelIndex(level);
}
constexpr bool IsLocalTab(int id)
{
    return id >= LocalLevel && id <= LocalLevel + wire::kLevelCount;
}
constexpr int LevelOfLocalTab(int id)
{
    return id > LocalLevel && id <= LocalLevel + wire::kLevelCount ? wire::kLevels[id - LocalLevel - 1].number : 0;
}

// A level more needs ids of its own: these ranges must not run into the ids that follow them.
static_assert(Easy + wire::kLevelCount <= Back, "a play button for every level");
static_assert(WorldLevel + wire::kLevelCount <= LocalLevel, "a world table tab for every level");
static_assert(LocalLevel + 1 + wire::kLevelCount <= DailyToday, "a local table tab for every level");
} // namespace MenuId

/// What the current menu screen shows: a full-window background, image buttons, edit boxes and
/// text labels. Builds the five menu screens, turns the pointer state of the widgets' sensors into
/// widget states once per frame, edits the focused box and draws it all.
///
/// Images are looked up by name in the resource registry (Gui_Manager registers them). Widget
/// sensors sit in the menu-button category of the physics registry exactly as long as their widgets.
class CPhysic_Object;

class MenuScreens
{
public:
    MenuScreens();
    ~MenuScreens();
    MenuScreens(const MenuScreens&) = delete;
    MenuScreens& operator=(const MenuScreens&) = delete;

    /// Replaces the background with the named image scaled to fill the 800 by 600 design area.
    void SetBackground(const std::string& imageName);

    /// A button whose images are centred on (x, y) and whose clickable disc of the given radius is
    /// centred on (x + dx, y + dy). An empty image name means no image; the hover image is an
    /// animated sprite when hoverIsAnimation is true. Returns the button (owned by the screen).
    Gui_Button* AddButton(int id, float radius, const std::string& normalImage, const std::string& hoverImage, float x,
                          float y, float dx, float dy, bool hoverIsAnimation);

    /// The player-name box (id 77) over the named image centred on (x, y), cursor at the end of text.
    Gui_EditBox* AddEditBox(float radius, const std::string& text, const std::string& imageName, float x, float y,
                            float dx, float dy);

    /// A white text centred on (x, y), of size 30 unless another is given.
    void AddLabel(const std::string& text, float x, float y, unsigned int characterSize = 30);
    /// Where a message may stand: its first line centred on (centreX, firstLineY), its lines at
    /// most `maxWidth` wide and `maxHeight` high from the first one's centre to the last one's
    /// foot, at most `maxLines` of them, at a character size from `largest` down to `smallest`.
    struct MessageArea
    {
        float centreX = 400.0f;
        float firstLineY = 0.0f;
        float maxWidth = 0.0f;
        float maxHeight = 0.0f;
        std::size_t maxLines = 1;
        unsigned int largest = 30;
        unsigned int smallest = 14;
    };
    /// A message in `area`: at the largest size at which it fits, broken into labels one under the
    /// other. Returns the character size used.
    unsigned int AddMessage(const std::string& text, const MessageArea& area);
    void ClearLabels();

    /// Deletes every widget, label and the background; the screen shown next counts as another one
    /// (ScreenShown), even when it is the same screen again.
    void ClearScreen();
    /// Changes with every screen shown: a press on one screen and its release on the next are not
    /// a click.
    unsigned ScreenShown() const { return m_screenShown; }
    /// True when the sensor is an edit box's (a box takes the focus on the press itself).
    bool IsEditBoxSensor(const CPhysic_Object* sensor) const;

    /// The per-frame widget step: reads and resets the sensors' pointer states, sets the pressed
    /// button, gives the focus to a pressed edit box and blinks the focused box's cursor.
    void UpdateWidgets();

    void UnfocusEditBoxes();

    /// Inserts c at the cursor of every focused box shorter than its maximum length.
    void TypeCharacter(char c);

    enum EraseKind
    {
        Backspace = 1,
        Delete = 2
    };
    /// Backspace (1) removes the byte before the cursor, Delete (2) the byte at it.
    void EraseCharacter(int kind);

    /// The text of the first name box, or "" when there is none.
    std::string NameBoxText() const;
    bool HasNameBox() const;
    /// True when the name box has the focus.
    bool NameBoxHasFocus() const;

    /// How long the screen as last drawn stays as it is when no input comes, in seconds: 0 while a
    /// shown button plays an animation (the lit buttons of the main menu) or the background
    /// scrolls, the time to the focused box's next caret blink or to the end of its flash, and
    /// NeverChanges otherwise.
    float StillFor() const;
    static constexpr float NeverChanges = 3600.0f;

    /// Background, buttons, edit boxes, labels, in that order, onto the render window.
    void DrawScreen();
    /// DrawScreen in two parts: the background, which stays as it is, and what goes over it.
    void DrawBackground();
    void DrawWidgets();

    /// The main menu; `dailyLine` (the daily game's level and time left) under its Daily button.
    void ShowMainMenu(const std::string& dailyLine = std::string());
    /// Where the line under the Daily button stands (ShowMainMenu's, or a message in its place).
    static const MessageArea DailyLineArea;
    void ShowSoloMenu();
    /// The scores screen; the paging buttons (next, previous) only when withoutPaging is false,
    /// and of them only those with a page to go to (withPrevious, withNext).
    void ShowScoresMenu(bool withoutPaging, bool withPrevious = true, bool withNext = true);
    void ShowCredits();
    /// The options' background; the options draw themselves over it (OptionsScreen).
    void ShowOptions();
    /// Replays at the level just played; the name box and submit button only for a score that
    /// enters the local table, or for a game started online (which may enter the world table).
    void ShowGameOver(bool startedOnline);
    /// A small play button beside each row of the local table for which `hasReplay`
    /// is true (rows in table order, at most ten).
    void AddWatchButtons(const std::vector<bool>& hasReplay);
    /// The Easy, Medium and Hard tabs of the world table above it, the one of `shownLevel` lit,
    /// and the tabs of today's and yesterday's daily games, one of them lit when `dailyDaysBack`
    /// is 0 or 1 (no level tab is then).
    void AddLevelTabs(int shownLevel, int dailyDaysBack = -1);
    /// The tabs of the local table (all levels, easy, medium, hard), the one of `shownLevel` lit
    /// (0 for all levels).
    void AddLocalTabs(int shownLevel);

    /// The button pressed in this frame (not owned), or nullptr.
    Gui_Button* GetPressedButton() const { return m_pressedButton; }
    const std::vector<std::unique_ptr<Gui_Button>>& GetButtons() const { return m_buttons; }
    const std::vector<std::unique_ptr<Gui_EditBox>>& GetEditBoxes() const { return m_editBoxes; }
    const std::vector<std::unique_ptr<sf::Text>>& GetLabels() const { return m_labels; }
    const vorn::Background* GetBackground() const { return m_background.get(); }

private:
    void DrawButton(Gui_Button& button);
    void DrawEditBox(Gui_EditBox& box);
    void DrawCaption(const Gui_Button& button);
    static unsigned int CaptionSize(const Gui_Button& button);

    std::unique_ptr<vorn::Background> m_background;
    std::vector<std::unique_ptr<Gui_Button>> m_buttons;
    std::vector<std::unique_ptr<Gui_EditBox>> m_editBoxes;
    std::vector<std::unique_ptr<sf::Text>> m_labels;
    Gui_Button* m_pressedButton = nullptr;
    unsigned m_screenShown = 0;
};

#endif
