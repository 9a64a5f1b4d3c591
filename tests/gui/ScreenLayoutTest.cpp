// Every line of words of the game-over screen, the pause screen, the scores screens and the world
// table, in each of their cases, laid out by the game itself and checked: inside the 800 x 600
// picture, clear of every other line and of every button and box it does not stand on.

#include "GuiTestEnvironment.hpp"

#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Sprite.hpp"
#include "game/GameManager.hpp"
#include "game/PlayHelpers.hpp"
#include "game/PlayCodes.hpp"
#include "gui/DrawnText.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/OptionsScreen.hpp"
#include "net/GameMessages.hpp"
#include "net/ScoreMessages.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The step, in seconds, that Frame hands to game.Update, however long a test itself takes to draw.
constexpr float FrameTime = 1.f / 60.f;

/// Pictures with words of their own that lines must keep clear of: the game-over banner.
const sf::FloatRect GameOverBanner(130.f, 244.f, 540.f, 92.f);

/// Every line a submission or a world table request can come to.
std::vector<std::string> ScoreServerMessages()
{
    // The ranks run from one digit to 2147483647, the largest 32-bit int with its ten digits, so
    // the widest rank line is laid out too. With the reasons and the two longest texts below, the
    // list comes to 30 messages.
    std::vector<std::string> messages = {
        OnlineScores::ConnectingMessage,
        UNREACHABLE_MESSAGE,
        NO_ANSWER_MESSAGE,
        OFFLINE_GAME_MESSAGE,
        BUSY_MESSAGE,
        HELD_MESSAGE,
        OnlineScores::ReplayGoneMessage,
        RankMessage(1),
        RankMessage(4),
        RankMessage(2147483647),
        RankMessage(0),
        "This replay was made by another version of the game",
        std::string(OnlineScores::DamagedReplayPrefix) + "it ends after 36000000 steps, more than any game lasts",
    };
    // Each reason a server gives, and the longest a reason is shown: words, or one long word.
    const char* const reasons[] = {
        "the score server is busy, try again later",
        "it was not started on this score server",
        "it was already submitted",
        "it was started too long ago",
        "it was played at another level than it was started at",
        "it was played faster than real time",
        "it was played with another version of the game",
        "its replay is damaged",
        "its replay does not play to the score it claims",
        "it was not played from the server's seed",
        "its replay is too large",
        "the player name is not 0 to 20 letters or digits",
        "the score server cannot store it now",
        "it is waiting for review",
        "no reason given",
    };
    for (const char* reason : reasons)
        messages.push_back(UNVERIFIED_PREFIX + std::string(reason));
    std::string longest;
    // The room for five more characters is checked before they are added, so the text never passes
    // the limit: with a limit of 12 it would stop at 10. The spaces give a line places to break.
    while (longest.size() + 5 <= MAX_REASON_SHOWN)
        longest += "WWWW ";
    messages.push_back(UNVERIFIED_PREFIX + longest);
    // The same limit filled by one word, which has no space to break at.
    messages.push_back(UNVERIFIED_PREFIX + std::string(MAX_REASON_SHOWN, 'W'));
    return messages;
}

// One cause for each form of the text: none, one colour, two colours, and both values of the flag
// of FedToWrongEater. A new kind of cause needs an entry here to have its line checked.
std::vector<GameOverCause> Causes()
{
    return {
        GameOverCause(),
        GameOverCause::EaterAttacked(Colour::Violet),
        GameOverCause::EaterAttacked(Colour::Violet, Colour::Orange),
        GameOverCause::FedToWrongEater(false, Colour::Violet, Colour::Orange),
        GameOverCause::FedToWrongEater(true, Colour::Violet, Colour::Orange),
        GameOverCause::RiderOfWrongColour(Colour::Violet, Colour::Orange),
    };
}

/// Ten entries of the widest names and scores a table shows.
/// Ten entries of the widest name and `score`, of hard games.
std::string FullTable(int score)
{
    // Each entry begins with its line break, so the text opens with an empty line. The last line
    // holds ten 4s after the L, one for each entry of the loop; the two counts have to change
    // together.
    std::string bytes;
    for (int i = 0; i < 10; ++i)
        bytes += "\n" + std::string(20, 'W') + " " + std::to_string(score);
    return bytes + "\n#levels L4444444444";
}

// The area of a picture drawn around its centre. A picture of 200 x 50 centred on (400, 300) gives
// left 300, top 275. The size comes from the local bounds, so a position or scale set on the
// sprite does not count.
sf::FloatRect PictureArea(const vorn::Sprite& picture, float centreX, float centreY)
{
    const sf::FloatRect bounds = picture.getLocalBounds();
    return sf::FloatRect(centreX - bounds.width / 2.f, centreY - bounds.height / 2.f, bounds.width, bounds.height);
}

// Shared edges count as inside: a line from x 700 that is 100 wide ends at 800 and is still held
// by a picture 800 wide.
bool Holds(const sf::FloatRect& outer, const sf::FloatRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width
           && inner.top + inner.height <= outer.top + outer.height;
}

std::string Describe(const DrawnText::Line& line)
{
    const sf::FloatRect& b = line.bounds;
    return "\"" + line.text + "\" at (" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") "
           + std::to_string(b.width) + " x " + std::to_string(b.height);
}

// Drives the one game and the one gui of the process through real frames and reads back the lines
// they draw. Both outlive each test, so a test starts from the main menu that SetUp enters and
// leaves through TearDown, which puts back what the tests change.
class ScreenLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is created by the first test that finds none and then used by the later ones.
        vorn::SFMLManager* render = vorn::SFMLManager::Instance();
        if (render->GetWindow() == nullptr)
            render->CreateWindow();
        vorn::InputManager::Instance();
        // Only where the lines stand is looked at: no music streams start and stop with each
        // screen laid out.
        SetPlaySilent(true);
        // The menus as the game runs them: the main menu state entered.
        game.SetState(GameManager::MainMenu);
        // The pointer starts each test in the bottom row of the picture, y 599 of 600, wherever
        // the last test clicked.
        Frame({MoveTo(1, 599)});
        Frame({});
        ASSERT_EQ(GameManager::MainMenu, game.GetPreviousState());
        // Kept as bytes because the tests load tables of their own into the game's table; TearDown
        // loads these again.
        tableBefore = game.GetHighscores().ToBytes();
    }

    // Runs after a failed ASSERT as well, so it undoes each thing a test may have left half done:
    // a recording still on, a headless game still running, a replaced table, another screen.
    void TearDown() override
    {
        SetPlaySilent(false);
        DrawnText::StopRecording();
        game.EndHeadlessGame();
        game.GetHighscores().LoadFromBytes(tableBefore);
        gui.ShowScreen(Gui_Manager::MainMenuScreen);
    }

    // sf::Event holds its data in a union, and the type tells which member is valid, so the type
    // and mouseMove are set together.
    static sf::Event MoveTo(int x, int y)
    {
        sf::Event event{};
        event.type = sf::Event::MouseMoved;
        event.mouseMove.x = x;
        event.mouseMove.y = y;
        return event;
    }

    /// One frame of the loop with these events: the whole screen is drawn.
    void Frame(const std::vector<sf::Event>& events)
    {
        // The order matters: the input manager is updated before the new events are pushed, the
        // game sees them in its update, and they are cleared last so that a click does not count
        // again in the next frame.
        vorn::InputManager::Instance()->Update();
        for (const sf::Event& event : events)
            vorn::EventManager::Instance()->PushEvent(event);
        vorn::SFMLManager::Instance()->GetWindow()->clear();
        game.Update(FrameTime);
        vorn::EventManager::Instance()->ClearFrameEvents();
    }

    /// The lines of one frame as drawn.
    std::vector<DrawnText::Line> DrawnFrame()
    {
        // Exactly one frame is recorded. Over two frames the same line would be in the list twice
        // and ExpectReadable would report it as overlapping itself.
        DrawnText::StartRecording();
        Frame({});
        DrawnText::StopRecording();
        return DrawnText::Recorded();
    }

    /// The game-over screen of a game at `level` that ended for `cause`, the name box shown when
    /// `withNameBox`.
    void EndGame(int level, const GameOverCause& cause, bool withNameBox)
    {
        // The ASSERT checks below need a function that returns void, so EndGame has to keep that
        // return type.
        game.StartHeadlessGame(level, 7, true);
        game.RunPlayStep(PlayInput());
        ASSERT_TRUE(game.CutRecording()) << "a replay to watch again";
        // The cause and the state are both set before Frame runs, so the game-over screen comes up
        // with this cause.
        game.SetGameOverCause(cause);
        game.SetState(GameManager::GameOver);
        Frame({});
        ASSERT_EQ(Gui_Manager::GameOverScreen, gui.GetCurrentScreen());
        // The box is asked for only when the game has not brought it up itself.
        if (withNameBox && !gui.GetMenuScreens().HasNameBox())
            gui.GetMenuScreens().ShowGameOver(true);
        // Comes after the box may have been added, so the next frame is drawn from a HUD updated
        // with it in place.
        game.UpdateHud();
    }

    /// The places that lines must not cover: the widgets (but the one a line stands on), and the
    /// pictures with words.
    std::vector<sf::FloatRect> Obstacles(const std::vector<sf::FloatRect>& pictures)
    {
        std::vector<sf::FloatRect> areas = pictures;
        MenuScreens& screens = gui.GetMenuScreens();
        // Only a visible button with a picture takes up room. The x and y of buttons and boxes are
        // used as the centre of their picture.
        for (const auto& button : screens.GetButtons())
            if (button->visible && button->normalImage)
                areas.push_back(PictureArea(*button->normalImage, button->x, button->y));
        for (const auto& box : screens.GetEditBoxes())
            if (box->backgroundImage)
                areas.push_back(PictureArea(*box->backgroundImage, box->x, box->y));
        return areas;
    }

    // Checks each line against the picture's edges, against each later line, so a pair is compared
    // once, and against each obstacle. A line may stand wholly within an obstacle, as a caption on
    // its button, but not cross its edge. With no lines there is nothing to fail, so the tests
    // also ask Shows for a line they expect.
    static void ExpectReadable(const std::string& situation, const std::vector<DrawnText::Line>& lines,
                               const std::vector<sf::FloatRect>& obstacles)
    {
        const sf::FloatRect picture(0.f, 0.f, 800.f, 600.f);
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_TRUE(Holds(picture, lines[i].bounds))
                << situation << ": outside the picture: " << Describe(lines[i]);
            // Lines that only touch do not intersect: one that ends at x 300 and one that begins
            // there both pass.
            for (std::size_t j = i + 1; j < lines.size(); ++j)
                EXPECT_FALSE(lines[i].bounds.intersects(lines[j].bounds))
                    << situation << ": " << Describe(lines[i]) << " overlaps " << Describe(lines[j]);
            for (const sf::FloatRect& area : obstacles)
                EXPECT_TRUE(Holds(area, lines[i].bounds) || !area.intersects(lines[i].bounds))
                    << situation << ": " << Describe(lines[i]) << " covers a button or picture at (" << area.left
                    << ", " << area.top << ") " << area.width << " x " << area.height;
        }
    }

    // True when a line begins with `start`. A line that has the words further along does not
    // count.
    static bool Shows(const std::vector<DrawnText::Line>& lines, const std::string& start)
    {
        for (const DrawnText::Line& line : lines)
            if (line.text.rfind(start, 0) == 0)
                return true;
        return false;
    }

    Gui_Manager& gui = Gui_Manager::Instance();
    GameManager& game = GameManager::Instance();
    std::string tableBefore;
};
} // namespace

// Local place (entered, or what tenth place needs), the cause, and each answer of the score server.
TEST_F(ScreenLayoutTest, EveryLineOfTheGameOverScreenIsReadable)
{
    struct Table
    {
        const char* name;
        std::string bytes;
        // Says whether the line with the score needed for tenth place has to appear; for the other
        // table it must be absent.
        bool missesTopTen;
    };
    // An empty table has room for any game. In the full one all ten entries have 999999999, so
    // tenth place needs one point more, the 1000000000 looked for below.
    const Table tables[] = {{"a place in the local table", "", false},
                            {"the local table missed", FullTable(999999999), true}};
    for (const Table& table : tables)
        for (const GameOverCause& cause : Causes())
            for (const bool online : {false, true})
            {
                game.GetHighscores().LoadFromBytes(table.bytes);
                EndGame(4, cause, online);
                // The empty message comes first, so the screen is drawn once before ShowMessage
                // has put anything on it.
                std::vector<std::string> messages = {""};
                // A game that is offline and misses the table is drawn without a message only. The
                // other three pairs get 31 frames each, so the six causes make 6 x (3 x 31 + 1) =
                // 564 frames in all.
                if (online || !table.missesTopTen)
                    for (const std::string& message : ScoreServerMessages())
                        messages.push_back(message);
                for (const std::string& message : messages)
                {
                    if (!message.empty())
                        gui.ShowMessage(message);
                    const std::string situation = std::string(table.name) + (online ? ", online" : ", offline")
                                                  + ", cause \"" + cause.Text() + "\", message \"" + message + "\"";
                    const std::vector<DrawnText::Line> lines = DrawnFrame();
                    // Compared with the table's flag, so the line is an error where it is missing
                    // and also where it should not be.
                    EXPECT_EQ(table.missesTopTen, Shows(lines, "10th place at Hard needs 1000000000")) << situation;
                    if (!message.empty())
                    {
                        // Only the first 12 characters are looked for, so a long message that is
                        // broken over several lines is still found by its first one.
                        EXPECT_TRUE(Shows(lines, message.substr(0, 12))) << situation;
                    }
                    // The widgets are read after the frame is drawn, so they are the ones its
                    // lines stood among.
                    ExpectReadable(situation, lines, Obstacles({GameOverBanner}));
                }
                // Each combination ends its own game before the next EndGame starts one.
                game.EndHeadlessGame();
            }
}

// A name of the longest length shows whole in the name box, however wide its letters, while it is
// typed (the caret at its end) and once it is selected.
TEST_F(ScreenLayoutTest, TheNameBoxShowsEveryCharacterOfTheLongestNames)
{
    // The first four names have 20 characters, the longest a name may be, with mixed, wide and
    // very wide letters. The short one shows that the usual case holds as well.
    const std::string names[] = {"Boabcdefghijklmnopqr", std::string(20, 'W'), std::string(20, 'm'),
                                 "MMMMMMMMMMWWWWWWWWWW", "Player1"};
    for (const std::string& name : names)
        for (const bool typing : {true, false})
        {
            // With an empty table the game of one step gets a place.
            game.GetHighscores().LoadFromBytes("");
            EndGame(2, GameOverCause(), true);
            MenuScreens& screens = gui.GetMenuScreens();
            ASSERT_EQ(screens.GetEditBoxes().size(), 1u);
            Gui_EditBox& box = *screens.GetEditBoxes()[0];
            box.text = name;
            // The cursor is a position between characters, so the length of the name, 20 for the
            // longest, puts it after the last one.
            box.cursor = static_cast<int>(name.size());
            box.allSelected = !typing;
            box.cursorShown = typing;
            const std::vector<DrawnText::Line> lines = DrawnFrame();
            const sf::FloatRect image = PictureArea(*box.backgroundImage, box.x, box.y);
            bool shown = false;
            // The whole text has to match, so a name that is cut short or split is not found, and
            // `shown` stays false.
            for (const DrawnText::Line& line : lines)
                if (line.text == name)
                {
                    shown = true;
                    EXPECT_TRUE(Holds(image, line.bounds)) << Describe(line);
                    // Smaller letters are an accepted way to fit a wide name into the box, but not
                    // below a height of 7.
                    EXPECT_GE(line.bounds.height, 7.f) << Describe(line) << ": still readable";
                }
            EXPECT_TRUE(shown) << name << (typing ? ", typing" : ", selected");
            game.EndHeadlessGame();
        }
}

TEST_F(ScreenLayoutTest, TheLinesOfTheScoreTablesAndTheirMessagesAreReadable)
{
    HighscoreTable& table = game.GetHighscores();
    for (const bool world : {false, true})
    {
        // Ten digits and twenty W's make each row as wide as it can get. The table is filled
        // before the screen is opened.
        table.LoadFromBytes(FullTable(2147483647));
        gui.PerformAction(MenuId::Highscores);
        MenuScreens& screens = gui.GetMenuScreens();
        if (world)
        {
            std::vector<ScoreRecord> records;
            for (int i = 0; i < 10; ++i)
                records.push_back({2147483647, std::string(20, 'W')});
            table.PutOnlinePage(records);
            // At ten entries a page, 9990 entries make 999 pages, so page 999 is the last one and
            // the heading has three digits on both sides.
            table.SetOnlineEntryCount(9990);
            table.SetCurrentPage(999);
            screens.ShowScoresMenu(false);
            screens.AddLevelTabs(2);
        }
        // A watch button for each of the ten rows, the fullest the screen gets, so the lines have
        // the most to keep clear of.
        screens.AddWatchButtons(std::vector<bool>(10, true));
        std::vector<std::string> messages = {""};
        for (const std::string& message : ScoreServerMessages())
            messages.push_back(message);
        for (const std::string& message : messages)
        {
            if (!message.empty())
                gui.ShowMessage(message);
            const std::string situation =
                std::string(world ? "world" : "local") + " table, message \"" + message + "\"";
            const std::vector<DrawnText::Line> lines = DrawnFrame();
            EXPECT_TRUE(Shows(lines, world ? "World - page 999 of 999" : "Local")) << situation;
            ExpectReadable(situation, lines, Obstacles({}));
        }
        // The saved table is put back before the screen is left, and the next round loads its own.
        table.LoadFromBytes(tableBefore);
        gui.PerformAction(MenuId::Back);
    }
}

// The pause screen's two pages, and the pause of a watched game with its key line beneath.
TEST_F(ScreenLayoutTest, ThePauseScreensAreReadable)
{
    game.StartHeadlessGame(3, 7, true);
    game.RunPlayStep(PlayInput());
    // The shared pointer keeps the replay for WatchHeadless further down, after the game it was
    // cut from has been replaced.
    const std::shared_ptr<const Replay> replay = game.CutRecording();
    ASSERT_TRUE(replay);
    game.Pause();
    std::vector<DrawnText::Line> lines = DrawnFrame();
    EXPECT_TRUE(Shows(lines, PauseMenu::PlayOnLine));
    // No obstacles are passed for the pause pages, so the lines are checked against the picture
    // and each other only.
    ExpectReadable("paused", lines, {});
    // The first button of the page is taken to lead to the main menu. The page asserted after the
    // click shows whether it still does.
    const PauseMenu::Button mainMenu = game.GetPauseMenu().Buttons(false).front();
    sf::Event press{};
    press.type = sf::Event::MouseButtonPressed;
    press.mouseButton.button = sf::Mouse::Left;
    // The pointer moves before the press within the same frame. The press has no place of its own
    // set, so the move, 20 to the right of and below the button's corner, decides what is hit.
    Frame({MoveTo(static_cast<int>(mainMenu.area.left + 20.f), static_cast<int>(mainMenu.area.top + 20.f)), press});
    ASSERT_EQ(PauseMenu::Page::ConfirmLeave, game.GetPauseMenu().GetPage());
    lines = DrawnFrame();
    EXPECT_TRUE(Shows(lines, PauseMenu::LeaveQuestion));
    ExpectReadable("asked whether to leave", lines, {});

    game.WatchHeadless(replay);
    game.Pause();
    lines = DrawnFrame();
    EXPECT_TRUE(Shows(lines, PauseMenu::WatchedPlayOnLine));
    EXPECT_TRUE(Shows(lines, "P play on   1 2 4 speed   Esc back"));
    ExpectReadable("a watched game paused", lines, {});
}

TEST_F(ScreenLayoutTest, TheOptionsAreReadableInTheMenuAndOverThePausedField)
{
    const sf::FloatRect back = OptionsScreen::HitArea(OptionsScreen::Row::Back);
    for (const bool muted : {false, true})
    {
        // The outer loop draws the menu's options and the pause's options once with sound and once
        // muted.
        if (muted != game.IsMuted())
            game.SetMuted(muted);
        gui.PerformAction(MenuId::Options);
        std::vector<DrawnText::Line> lines = DrawnFrame();
        EXPECT_TRUE(Shows(lines, OptionsScreen::HintsCaption));
        // The muted line has to be there when muted and absent when not.
        EXPECT_EQ(muted, Shows(lines, OptionsScreen::MutedLine));
        for (const OptionsScreen::KeyLine& key : OptionsScreen::Keys())
            EXPECT_TRUE(Shows(lines, key.meaning)) << key.key;
        // The back button's picture has its own word.
        ExpectReadable(muted ? "options, muted" : "options", lines, {back});
        gui.PerformAction(MenuId::Back);

        game.StartHeadlessGame(3, 7, true);
        game.Pause();
        const PauseMenu::Button options = game.GetPauseMenu().Buttons(false).back();
        // Checked before the click, so a change in the order of the buttons fails here and not as
        // a click on some other button.
        ASSERT_EQ(PauseMenu::Action::ShowOptions, options.action);
        sf::Event press{};
        press.type = sf::Event::MouseButtonPressed;
        press.mouseButton.button = sf::Mouse::Left;
        Frame({MoveTo(static_cast<int>(options.area.left + 20.f), static_cast<int>(options.area.top + 20.f)), press});
        ASSERT_EQ(PauseMenu::Page::Options, game.GetPauseMenu().GetPage());
        lines = DrawnFrame();
        EXPECT_TRUE(Shows(lines, OptionsScreen::Title));
        ExpectReadable(muted ? "the pause's options, muted" : "the pause's options", lines, {back});
        game.EndHeadlessGame();
        // The next round opens the options from the main menu, so the state is set back and a
        // frame is run to enter it.
        game.SetState(GameManager::MainMenu);
        Frame({});
    }
    // The last round leaves the game muted, and TearDown does not touch that setting.
    game.SetMuted(false);
}
