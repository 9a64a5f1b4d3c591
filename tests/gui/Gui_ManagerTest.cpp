/*
 * These tests drive the menus through the public singletons and check what a player would see: the
 * screen shown, its buttons and labels, the highscore file and what a fake score server received.
 * Input events are pushed into the event manager and a menu step is run for them. Most changes of
 * game state take effect only at the next game.Update, which the tests call themselves. Requests
 * to the score server are answered by a worker, so a test presses a button and then runs frames
 * until the answer is in. The gui, the game and the client outlive each test, so SetUp and
 * TearDown must bring them back to a known state. The fake servers share one port, so a connection
 * has to be closed before its server goes away.
 */
#include "FakeScoreServer.hpp"
#include "GuiTestEnvironment.hpp"

#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "game/GameManager.hpp"
#include "game/PlayInput.hpp"
#include "game/Replay.hpp"
#include "game/SettingsFile.hpp"
#include "gui/DailyRecord.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/HighscoreTable.hpp"
#include "net/protocol/WireProtocol.hpp"
#include "gui/PlayerFiles.hpp"
#include "net/SessionClient.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CSensor_Gui.hpp"

#include <SFML/Graphics/Text.hpp>
#include <SFML/Network/TcpListener.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>

namespace fs = std::filesystem;

namespace
{

sf::Event MoveTo(int x, int y)
{
    sf::Event event{};
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = x;
    event.mouseMove.y = y;
    return event;
}

// Only the button is set, not the event's own position, so a test places the pointer with a MoveTo
// before it.
sf::Event Button(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    event.mouseButton.button = sf::Mouse::Left;
    return event;
}

// Shift travels inside the event, so a capital needs no separate press of the Shift key.
sf::Event Key(sf::Keyboard::Key code, bool shift = false)
{
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key.code = code;
    event.key.shift = shift;
    return event;
}

// Read in binary so that tests can compare the bytes exactly. A file that can't be opened reads as
// an empty string, so this does not tell a missing file from an empty one.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before the next line of a test loads the file.
void WriteFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The ids keep the order of the screen's list, so a comparison with a whole vector pins the order
// of the buttons as well as their presence.
std::vector<int> ButtonIds(MenuScreens& screens)
{
    std::vector<int> ids;
    for (const auto& button : screens.GetButtons())
        ids.push_back(button->id);
    return ids;
}

/// The message shown, its lines (a long one is broken in two or more) joined again.
std::vector<std::string> LabelTexts(MenuScreens& screens)
{
    std::string message;
    for (const auto& label : screens.GetLabels())
        message += (message.empty() ? "" : " ") + label->getString().toAnsiString();
    // No message gives an empty vector, not a vector with one empty string, so a size of 1 means
    // that some text is shown.
    if (message.empty())
        return {};
    return {message};
}

/// A server's end of a connection that it can drop with a reset, which leaves no TIME_WAIT on the
/// server's port (the next test listens there again).
class ResettingSocket : public sf::TcpSocket
{
public:
    void Reset()
    {
        // On with a linger time of zero: closing the socket then drops the connection at once
        // instead of going through the normal shutdown. It must be set before disconnect, which
        // gives up the handle.
        const linger immediately{1, 0};
        ::setsockopt(getHandle(), SOL_SOCKET, SO_LINGER, &immediately, sizeof(immediately));
        disconnect();
    }
};

/// Drives the menus as the frame loop does: input states age, the frame's events arrive, then
/// the menu step runs.
class GuiManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vorn::InputManager::Instance();
        // A button still held, or a pointer left over a button, by the test before would count in
        // this one. The release and the move undo that, and the empty frame after them lets the
        // release age.
        Frame({Button(sf::Event::MouseButtonReleased), MoveTo(0, 0)});
        Frame({});
        gui.ShowScreen(Gui_Manager::MainMenuScreen);
        // The file is emptied before the load, so that the table in memory starts empty too,
        // whatever the last test left in either.
        WriteFile(HighscoreFile(), "");
        game.GetHighscores().Load();
        // Several tests rely on this name having seven letters: they send seven backspaces to
        // empty the name box.
        game.SetPlayerName("Player1");
        game.GetSettings().playerName.clear();
    }

    void TearDown() override
    {
        // The client is the worker's while it is busy.
        gui.GetOnlineScores().Abandon();
        // The wait is bounded, so a worker that hangs costs ten seconds and does not block the
        // whole run.
        const sf::Clock clock;
        while (gui.GetOnlineScores().IsWorkerBusy() && clock.getElapsedTime() < sf::seconds(10))
            sf::sleep(sf::milliseconds(2));
        // Reached after the wait for the worker, since the connection is closed here from the
        // test's own thread.
        if (SessionClient::Instance()->IsConnected())
            SessionClient::Instance()->Disconnect();
        // The next screens see no last game (a headless start forgets it).
        game.StartHeadlessGame(2, 1, false);
        game.EndHeadlessGame();
    }

    /// Runs frames until the request to the score server that is out has been answered.
    void Settle()
    {
        // Unlike WaitForWorker, this keeps the menu step running, so the answer changes the screen
        // just as it would in play. When no request is out it returns at once.
        const sf::Clock clock;
        while (gui.IsWaitingForScoreServer() && clock.getElapsedTime() < sf::seconds(10))
        {
            sf::sleep(sf::milliseconds(2));
            Frame({});
        }
        // A fatal assertion in a helper returns from the helper only. The test that called it is
        // marked as failed but goes on.
        ASSERT_FALSE(gui.IsWaitingForScoreServer());
    }

    /// Waits until the score client's worker has nothing left to do.
    void WaitForWorker()
    {
        // No menu step runs during this wait, so the screen stays as it was.
        const sf::Clock clock;
        while (gui.GetOnlineScores().IsWorkerBusy() && clock.getElapsedTime() < sf::seconds(10))
            sf::sleep(sf::milliseconds(2));
        ASSERT_FALSE(gui.GetOnlineScores().IsWorkerBusy());
    }

    /// Closes the connection to a fake server before it goes away: the side that closes first
    /// keeps its port in TIME_WAIT, and the server's port is needed by the next test.
    void Hangup()
    {
        // Disconnect may leave work to the worker, so the wait must follow: only then may the
        // caller destroy its server.
        gui.GetOnlineScores().Disconnect();
        WaitForWorker();
    }

    /// A game started from the score server's seed has just ended: the client holds its token and
    /// the game its replay (a few steps of play). A server must be listening.
    void EndOnlineGame(int level = 3)
    {
        OnlineScores& online = gui.GetOnlineScores();
        online.AskForStart(level);
        const sf::Clock clock;
        // Polls until the start has settled, with a token or without. BeginGame then tells which
        // it was: it holds a seed only if the server's start came.
        while (!online.SettleStart(false))
            sf::sleep(sf::milliseconds(2));
        const std::optional<std::uint64_t> seed = online.BeginGame();
        ASSERT_TRUE(seed) << "the server's start came in time";
        game.StartHeadlessGame(level, *seed, true);
        // Thirty steps with a default input, so that the replay holds some play and not just a
        // start.
        for (int i = 0; i < 30; ++i)
            game.RunPlayStep(PlayInput());
        // The recording is cut while the game is still running. The replay it leaves is the one
        // that GetLastReplay gives and that a submission sends.
        ASSERT_TRUE(game.CutRecording());
        game.EndHeadlessGame();
        // The end of the game must not drop the token, because a submission comes after it and
        // needs it.
        ASSERT_TRUE(online.HasGameToken());
    }

    /// The replay of the only game the server received.
    static Replay SubmittedReplay(const FakeScoreServer& server)
    {
        // This returns a value, so it can't use the ASSERT macros, which return without one. If no
        // game came, the expectation on the size fails and a default replay is returned.
        Replay replay;
        std::string error;
        const auto games = server.GamesSubmitted();
        EXPECT_EQ(games.size(), 1u);
        if (!games.empty())
        {
            // Each game received is a pair: first the token of its start, then the encoded replay.
            EXPECT_TRUE(Replay::Decode(games.front().second, replay, error)) << error;
        }
        return replay;
    }

    /// The player picked the level of this button, then came back to the main menu.
    void PlayedAt(int levelButton)
    {
        // Leaves the level behind as the one last played, which decides the level the world table
        // opens on. If a server is listening, the start asked for here counts as one of its
        // connections.
        gui.PerformAction(MenuId::Solo);
        gui.PerformAction(levelButton);
        ASSERT_EQ(game.GetState(), GameManager::Loading);
        game.Update(0.016f);
        // Leaves the loading before play begins. The state is only set here, and the Update after
        // it carries the change out.
        game.SetState(GameManager::MainMenu);
        game.Update(0.016f);
    }

    /// A button of the score server, and the frames until its answer is in.
    void Ask(int id)
    {
        // Also fits a button that sends nothing, as Settle has nothing to wait for then.
        gui.PerformAction(id);
        Settle();
    }

    // The order matters. Ageing the input states after the events would turn a fresh press into an
    // old one before the menu step sees it, and without the clearing at the end the next frame
    // would get the same events again. game.Update is not part of a frame, so a test that expects
    // a change of game state calls it itself.
    void Frame(const std::vector<sf::Event>& events)
    {
        vorn::InputManager::Instance()->Update();
        for (const sf::Event& event : events)
            vorn::EventManager::Instance()->PushEvent(event);
        gui.GuiStep();
        vorn::EventManager::Instance()->ClearFrameEvents();
    }

    /// Moves onto (x, y) and clicks there: the press frame, then the release frame.
    void Click(int x, int y)
    {
        // Two frames, because a button acts on the release and not on the press. The pointer stays
        // where it is for the second.
        Frame({MoveTo(x, y), Button(sf::Event::MouseButtonPressed)});
        Frame({Button(sf::Event::MouseButtonReleased)});
    }

    // The keys all arrive in one frame, in the order given and without Shift, so letters come out
    // small.
    void Type(const std::vector<sf::Keyboard::Key>& keys)
    {
        std::vector<sf::Event> events;
        for (sf::Keyboard::Key key : keys)
            events.push_back(Key(key));
        Frame(events);
    }

    // The path comes from the same function the game uses, so the tests read and write the very
    // file that the table loads and saves.
    static fs::path HighscoreFile() { return PlayerFiles::HighscoreFile(); }

    // Both are singletons, not fresh objects: whatever a test changes in them is still there for
    // the next one unless it is set back.
    Gui_Manager& gui = Gui_Manager::Instance();
    GameManager& game = GameManager::Instance();
};

} // namespace

TEST(GuiManagerKeys, OnlyLettersAndDigitsTypeACharacter)
{
    // A 0 stands for a key that types nothing. The digits of the number pad are among these,
    // unlike those of the main row.
    const std::vector<std::pair<sf::Keyboard::Key, char>> cases = {
        {sf::Keyboard::A, 'a'},       {sf::Keyboard::M, 'm'},    {sf::Keyboard::Z, 'z'},    {sf::Keyboard::Num0, '0'},
        {sf::Keyboard::Num9, '9'},    {sf::Keyboard::Space, 0},  {sf::Keyboard::Tab, 0},    {sf::Keyboard::Return, 0},
        {sf::Keyboard::Numpad1, 0},   {sf::Keyboard::Period, 0}, {sf::Keyboard::Comma, 0},  {sf::Keyboard::LShift, 0},
        {sf::Keyboard::Left, 0},      {sf::Keyboard::F1, 0},     {sf::Keyboard::Escape, 0}, {sf::Keyboard::Unknown, 0},
        {sf::Keyboard::BackSpace, 0}, {sf::Keyboard::Delete, 0},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(Gui_Manager::CharacterForKey(key), expected) << "key code " << key;

    // Shift makes letters capital but leaves digits alone: Num4 stays '4' and does not become the
    // sign printed above it.
    const std::vector<std::pair<sf::Keyboard::Key, char>> shifted = {
        {sf::Keyboard::A, 'A'},    {sf::Keyboard::T, 'T'},   {sf::Keyboard::Z, 'Z'},
        {sf::Keyboard::Num4, '4'}, {sf::Keyboard::Space, 0}, {sf::Keyboard::Period, 0},
    };
    for (const auto& [key, expected] : shifted)
        EXPECT_EQ(Gui_Manager::CharacterForKey(key, true), expected) << "key code " << key << " with Shift";
}

TEST_F(GuiManagerTest, PointerLightsOnlyTheNearestOfOverlappingButtons)
{
    MenuScreens& screens = gui.GetMenuScreens();
    screens.ClearScreen();
    // The returned pointers are for looking only. The buttons belong to the screen, so neither
    // pointer may be used after the ClearScreen at the end.
    Gui_Button* left = screens.AddButton(1, 50, "", "", 100, 100, 0, 0, false);
    Gui_Button* right = screens.AddButton(2, 50, "", "", 160, 100, 0, 0, false);

    // At x = 135 the pointer is 35 from the left centre (100) and 25 from the right one (160).
    // Both buttons reach it, and the nearer one wins.
    Frame({MoveTo(135, 100)});
    EXPECT_EQ(left->state, Gui_Button::Normal);
    EXPECT_EQ(right->state, Gui_Button::Hovered);

    // Now it is 20 from the left centre and 40 from the right one, so the light moves over and the
    // right button goes back to normal.
    Frame({MoveTo(120, 100)});
    EXPECT_EQ(left->state, Gui_Button::Hovered);
    EXPECT_EQ(right->state, Gui_Button::Normal);

    Frame({MoveTo(400, 400)});
    EXPECT_EQ(left->state, Gui_Button::Normal);
    EXPECT_EQ(right->state, Gui_Button::Normal);
    screens.ClearScreen();
}

TEST_F(GuiManagerTest, MainMenuButtonsChangeScreens)
{
    MenuScreens& screens = gui.GetMenuScreens();
    // Plain numbers on purpose: they pin the ids themselves and the order of the list. The first,
    // 65, is the Play button that is hovered and clicked below.
    ASSERT_EQ(ButtonIds(screens), (std::vector<int>{65, 100, 66, 67, 64, 79}));

    Frame({MoveTo(275, 375)});
    EXPECT_EQ(screens.GetButtons()[0]->state, Gui_Button::Hovered);

    Click(275, 375);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::SoloScreen);
    EXPECT_EQ(ButtonIds(screens), (std::vector<int>{68, 69, 70, 71}));

    // The button back, id 71, sits in a different place on each screen: (740, 150) here, (250,
    // 550) on the scores and (150, 575) on the credits.
    Click(740, 150);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    EXPECT_EQ(ButtonIds(screens), (std::vector<int>{65, 100, 66, 67, 64, 79}));

    Click(375, 45);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::LocalScoresScreen);
    EXPECT_TRUE(gui.IsScoresScreen());
    // Ids 73 and 74, the arrows to the next and the previous page, are missing here. They belong
    // to the online table.
    EXPECT_EQ(ButtonIds(screens), (std::vector<int>{71, 75, 76, 94, 95, 96, 97}))
        << "no paging on the local table; its tabs: all levels, easy, medium, hard";

    Click(250, 550);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);

    Click(535, 65);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::CreditsScreen);
    EXPECT_EQ(ButtonIds(screens), (std::vector<int>{71}));

    Click(150, 575);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    EXPECT_FALSE(gui.IsScoresScreen());

    Click(215, 65);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::OptionsMenuScreen);
    EXPECT_TRUE(ButtonIds(screens).empty()) << "the options draw their own rows";
}

// A button acts on a click: the press and the release on that same button of the same screen. A
// press on one screen whose release comes on the next (a quick player, a screen changed by a key
// or by the game) is nothing there, even on a button of the new screen under the pointer.
TEST_F(GuiManagerTest, AButtonActsOnlyOnAPressAndReleaseOnItOnOneScreen)
{
    // Each case presses on Play, lets something happen, then moves the pointer and releases. The
    // screen afterwards tells whether it counted as a click.
    struct Case
    {
        const char* what;
        std::function<void()> between; // what happens while the button is down
        int releaseX, releaseY;
        int screenAfter;
    };
    const sf::Vector2i play(275, 375);
    const sf::Vector2i easy(235, 475);
    const std::vector<Case> cases = {
        {"press and release on Play", [] {}, play.x, play.y, Gui_Manager::SoloScreen},
        {"press on Play, release on the scores button", [] {}, 375, 45, Gui_Manager::MainMenuScreen},
        {"press on Play, the difficulty screen comes, release on Easy", [this] { gui.PerformAction(MenuId::Solo); },
         easy.x, easy.y, Gui_Manager::SoloScreen},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the case before may have left the difficulty screen open.
        game.SetState(GameManager::MainMenu);
        gui.ShowScreen(Gui_Manager::MainMenuScreen);
        Frame({MoveTo(play.x, play.y), Button(sf::Event::MouseButtonPressed)});
        EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen) << "the press alone does nothing";
        c.between();
        // The move has a frame of its own, so that the release finds the pointer already on its
        // new place.
        Frame({MoveTo(c.releaseX, c.releaseY)});
        Frame({Button(sf::Event::MouseButtonReleased)});
        // One more frame, so that an action held back until the next step would still show in the
        // checks below.
        Frame({});
        EXPECT_EQ(gui.GetCurrentScreen(), c.screenAfter);
        EXPECT_EQ(game.GetState(), GameManager::MainMenu) << "no game started";
    }

    // Easy pressed, the screen shown again (back and forth by keys) under the held button, the
    // release on Easy: the press was on another showing of the screen.
    game.SetState(GameManager::MainMenu);
    // Same button, same place and same id on both showings, so comparing ids alone would take this
    // for a click. It must count as none because the screen was shown anew in between.
    gui.ShowScreen(Gui_Manager::MainMenuScreen);
    gui.PerformAction(MenuId::Solo);
    Frame({MoveTo(easy.x, easy.y), Button(sf::Event::MouseButtonPressed)});
    gui.PerformAction(MenuId::Back);
    gui.PerformAction(MenuId::Solo);
    Frame({Button(sf::Event::MouseButtonReleased)});
    Frame({});
    EXPECT_EQ(game.GetState(), GameManager::MainMenu) << "no game started";

    // A quick tap, press and release within one frame, is a click.
    Frame({MoveTo(easy.x, easy.y), Button(sf::Event::MouseButtonPressed), Button(sf::Event::MouseButtonReleased)});
    Frame({});
    EXPECT_EQ(game.GetState(), GameManager::Loading);
    // The ids of the difficulty buttons run parallel to the levels, 66 apart: Easy is 68, so level
    // 2, Medium is 69 for level 3 and Hard is 70 for level 4.
    EXPECT_EQ(game.GetLevel(), MenuId::Easy - 66);
}

TEST_F(GuiManagerTest, DifficultyButtonsStartAGameAtTheirLevel)
{
    for (int id : {MenuId::Easy, MenuId::Medium, MenuId::Hard})
    {
        // The pass before left the game loading and the menu cleared, so each pass starts again
        // from the main menu.
        game.SetState(GameManager::MainMenu);
        gui.ShowScreen(Gui_Manager::MainMenuScreen);
        gui.PerformAction(MenuId::Solo);
        gui.PerformAction(id);
        EXPECT_EQ(game.GetLevel(), id - 66);
        EXPECT_EQ(game.GetState(), GameManager::Loading);
        EXPECT_TRUE(gui.GetMenuScreens().GetButtons().empty()) << "the menu is cleared";
    }
}

TEST_F(GuiManagerTest, QuitButtonAsksTheGameFlowToQuit)
{
    game.SetState(GameManager::MainMenu);
    Click(740, 25);
    EXPECT_EQ(game.GetState(), GameManager::Quit);
    // The state is set back by hand, as the game object lives on and the next test would otherwise
    // find it quitting.
    game.SetState(GameManager::MainMenu);
}

TEST_F(GuiManagerTest, LocalScoresButtonRereadsTheFile)
{
    gui.PerformAction(MenuId::Highscores);
    // The file changes behind the table's back while the scores are open, so the new entry can
    // only appear if the button reads the file again. Each entry is a line break, the name, a
    // space and the score.
    WriteFile(HighscoreFile(), "\nfromfile 42");
    gui.PerformAction(MenuId::LocalScores);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::LocalScoresScreen);
    ASSERT_EQ(game.GetHighscores().GetEntries().size(), 1u);
    // In the table an entry is a pair of score and name, the other way round from the file.
    EXPECT_EQ(game.GetHighscores().GetEntries().begin()->second, "fromfile");
    EXPECT_EQ(ButtonIds(gui.GetMenuScreens()), (std::vector<int>{71, 75, 76, 94, 95, 96, 97}));
}

TEST_F(GuiManagerTest, TheLocalTabsShowTheTableOfAllLevelsOrOneLevels)
{
    // The last line holds one digit per entry, in the order of the entries: ann played level 4,
    // bob 3 and dan 2. The 0 of cid means that the level is not known.
    WriteFile(HighscoreFile(), "\nann 350\nbob 120\ncid 99\ndan 84\n#levels L4302");
    game.GetHighscores().Load();
    // Another level is chosen first, so that opening the scores has something to reset.
    game.GetHighscores().ShowLevel(3);
    gui.PerformAction(MenuId::Highscores);
    HighscoreTable& table = game.GetHighscores();
    EXPECT_EQ(table.ShownLevel(), HighscoreTable::UnknownLevel) << "the scores open on all levels";
    // Gives the ids of the tabs drawn as selected. Exactly one should be lit at a time.
    const auto lit = [&]
    {
        std::vector<int> ids;
        for (const auto& button : gui.GetMenuScreens().GetButtons())
            if (button->selected)
                ids.push_back(button->id);
        return ids;
    };
    EXPECT_EQ(lit(), std::vector<int>{MenuId::LocalLevel});
    struct Case
    {
        int tab;
        int level;
        std::vector<std::string> names;
    };
    // The first tab is for all levels, and the three after it are for levels 2, 3 and 4. cid,
    // whose level is unknown, appears only under all levels. The tabs are not pressed in order, so
    // that each press really changes the table.
    const std::vector<Case> cases = {{MenuId::LocalLevel + 1, 2, {"dan"}},
                                     {MenuId::LocalLevel + 3, 4, {"ann"}},
                                     {MenuId::LocalLevel + 2, 3, {"bob"}},
                                     {MenuId::LocalLevel, 0, {"ann", "bob", "cid", "dan"}}};
    for (const Case& c : cases)
    {
        gui.PerformAction(c.tab);
        EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::LocalScoresScreen);
        EXPECT_EQ(table.ShownLevel(), c.level);
        std::vector<std::string> names;
        for (const auto& entry : table.ShownEntries())
            names.push_back(entry.second);
        EXPECT_EQ(names, c.names) << c.level;
        EXPECT_EQ(lit(), std::vector<int>{c.tab});
        EXPECT_EQ(ButtonIds(gui.GetMenuScreens()), (std::vector<int>{71, 75, 76, 94, 95, 96, 97}));
    }
    // The file is left as it was.
    EXPECT_EQ(ReadFile(HighscoreFile()), "\nann 350\nbob 120\ncid 99\ndan 84\n#levels L4302");
}

TEST_F(GuiManagerTest, ScoreServerDownIsToldAndTheTableStays)
{
    // An entry that the file does not hold, so the test also shows that a failed request loses
    // nothing from memory.
    game.GetHighscores().Insert(10, "local");
    gui.PerformAction(MenuId::Highscores);

    Ask(MenuId::InternetScores);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::LocalScoresScreen);
    EXPECT_EQ(ButtonIds(gui.GetMenuScreens()), (std::vector<int>{71, 75, 76, 94, 95, 96, 97}));
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"The score server can't be reached"}));
    EXPECT_FALSE(SessionClient::Instance()->IsConnected());

    // The arrows mean nothing on the local table, so pressing them must change neither its page
    // nor its entries.
    const int page = game.GetHighscores().GetCurrentPage();
    Ask(MenuId::NextPage);
    Ask(MenuId::PreviousPage);
    EXPECT_EQ(game.GetHighscores().GetCurrentPage(), page);
    ASSERT_EQ(game.GetHighscores().GetEntries().size(), 1u);
    EXPECT_FALSE(game.GetHighscores().HoldsOnlinePage());
}

TEST_F(GuiManagerTest, AGameStartedOfflineIsNotSubmitted)
{
    // Started while the server was away: the start settles without a token.
    OnlineScores& online = gui.GetOnlineScores();
    online.AskForStart(3);
    while (!online.SettleStart(false))
        sf::sleep(sf::milliseconds(2));
    // The start has settled, but with no seed: the game is an offline one from here on, even if a
    // server turns up later.
    EXPECT_FALSE(online.BeginGame());
    EXPECT_FALSE(online.HasGameToken());
    // The server starts only after the game has begun. A refusal below can then only come from the
    // missing token, not from a server that is away.
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    ASSERT_TRUE(gui.GetMenuScreens().HasNameBox());
    gui.PerformAction(MenuId::Submit);
    // The refusal is decided on this side at once, so no request is out.
    EXPECT_FALSE(gui.IsWaitingForScoreServer());
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()),
              (std::vector<std::string>{"Only games started online can enter the world table"}));
    // The message may take more than one label, so the count is compared with itself and not with
    // 1. Had the second press added a message, the count would have grown.
    const std::size_t lines = gui.GetMenuScreens().GetLabels().size();
    gui.PerformAction(MenuId::Submit);
    EXPECT_EQ(gui.GetMenuScreens().GetLabels().size(), lines) << "the new message replaces the old one";
    WaitForWorker();
    EXPECT_EQ(server.Connections(), 0) << "nothing is sent, not even the bare score";
}

TEST_F(GuiManagerTest, NameBoxTakesTypedLettersAndDigitsOnly)
{
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    MenuScreens& screens = gui.GetMenuScreens();
    ASSERT_TRUE(screens.HasNameBox());

    // The box is ready for typing from the start.
    Frame({Key(sf::Keyboard::A, true), Key(sf::Keyboard::Space), Key(sf::Keyboard::Num5), Key(sf::Keyboard::Tab),
           Key(sf::Keyboard::Period), Key(sf::Keyboard::Numpad3), Key(sf::Keyboard::Z)});
    // Of the seven keys only three type something: the space, the tab, the period and the number
    // pad's 3 are dropped.
    EXPECT_EQ(screens.NameBoxText(), "A5z");
    EXPECT_EQ(game.GetPlayerName(), "A5z") << "the menu step copies the box into the name";

    Type({sf::Keyboard::BackSpace, sf::Keyboard::BackSpace});
    EXPECT_EQ(game.GetPlayerName(), "A");

    // A press outside every sensor keeps the focus.
    Click(50, 50);
    // The letter still arrives, which shows that the box kept the focus after the press on empty
    // ground.
    Type({sf::Keyboard::B});
    EXPECT_EQ(game.GetPlayerName(), "Ab");

    // A press on a button takes it (here submit, which fails without a server).
    Click(500, 550);
    Type({sf::Keyboard::C});
    EXPECT_EQ(game.GetPlayerName(), "Ab");
    EXPECT_FALSE(screens.GetEditBoxes()[0]->focused);
    // If the press on submit has sent a request, it is finished here, so that it does not run on
    // into the end of the test.
    Settle();
}

TEST_F(GuiManagerTest, TheNameTypedIsOfferedAgainAtTheNextGameOverAndTheNextStart)
{
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    Type({sf::Keyboard::A, sf::Keyboard::L, sf::Keyboard::I});
    EXPECT_EQ(game.GetSettings().playerName, "ali");
    // A second object reads the settings from disk, so this checks the file and not the copy the
    // game holds in memory.
    SettingsFile onFile;
    ASSERT_TRUE(onFile.Load());
    EXPECT_EQ(onFile.playerName, "ali") << "kept for the next start";

    gui.ShowScreen(Gui_Manager::GameOverScreen);
    const Gui_EditBox& box = *gui.GetMenuScreens().GetEditBoxes()[0];
    EXPECT_EQ(box.text, "ali");
    // The name offered is selected as a whole, so the first letter typed replaces it: "ali"
    // becomes "b" and then "bo", not "alibo".
    EXPECT_TRUE(box.allSelected);
    Type({sf::Keyboard::B, sf::Keyboard::O});
    EXPECT_EQ(game.GetPlayerName(), "bo") << "typing replaced the name offered";

    // At the limit the box keeps what fits.
    Type(std::vector<sf::Keyboard::Key>(25, sf::Keyboard::X));
    // The limit is 20 characters. With "bo" in the box, 18 of the 25 letters fit and the last 7
    // are dropped.
    EXPECT_EQ(game.GetPlayerName(), "bo" + std::string(18, 'x'));
    EXPECT_TRUE(gui.GetMenuScreens().GetEditBoxes()[0]->IsFlashing());

    // Emptied, the box records "Player1" and the next game over shows it as the placeholder.
    Type(std::vector<sf::Keyboard::Key>(20, sf::Keyboard::BackSpace));
    // Twenty backspaces empty the full box exactly. The setting stays empty and is not filled with
    // the fallback name.
    EXPECT_EQ(game.GetSettings().playerName, "");
    ASSERT_TRUE(onFile.Load());
    EXPECT_EQ(onFile.playerName, "");
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    EXPECT_EQ(gui.GetMenuScreens().NameBoxText(), "");
    // The fallback appears only as the placeholder, while the text of the box stays empty, so the
    // player has nothing to erase before typing.
    EXPECT_EQ(gui.GetMenuScreens().GetEditBoxes()[0]->placeholder, "Player1");
}

TEST_F(GuiManagerTest, PlayerNameIsKeptWithoutANameBox)
{
    // Ten entries, p1 with 1001 up to p10 with 1010, fill the table of the level. The game just
    // over beats none of them, so its screen asks for no name.
    std::string full;
    for (int i = 1; i <= 10; ++i)
        full += "\np" + std::to_string(i) + " " + std::to_string(1000 + i);
    // Games of the level of the game just over (easy, as the menus leave it).
    ASSERT_EQ(game.GetLevel(), 2);
    // Ten digits for ten entries, all of level 2. Entries of another level would not stand in the
    // way of this game.
    WriteFile(HighscoreFile(), full + "\n#levels L2222222222");
    game.GetHighscores().Load();
    game.SetPlayerName("alice");
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    ASSERT_FALSE(gui.GetMenuScreens().HasNameBox());
    EXPECT_EQ(gui.GetMenuScreens().GetButtons().size(), 2u);
    // The menu step copies the name box into the player's name. This frame shows that without a
    // box it leaves the name alone.
    Frame({});
    EXPECT_EQ(game.GetPlayerName(), "alice");
}

TEST_F(GuiManagerTest, GameOverBackAndEscRecordTheTypedName)
{
    struct Case
    {
        std::vector<sf::Keyboard::Key> keys;
        std::string recorded;
        bool byEsc;
    };
    // Seven backspaces are enough to empty a box that holds "Player1". The name recorded is then
    // the fallback and not an empty one, whichever way the player leaves.
    const std::vector<Case> cases = {
        {{sf::Keyboard::B, sf::Keyboard::O, sf::Keyboard::B}, "bob", false},
        {std::vector<sf::Keyboard::Key>(7, sf::Keyboard::BackSpace), "Player1", false},
        {{sf::Keyboard::B, sf::Keyboard::O, sf::Keyboard::B}, "bob", true},
        {std::vector<sf::Keyboard::Key>(7, sf::Keyboard::BackSpace), "Player1", true},
    };
    for (const Case& c : cases)
    {
        WriteFile(HighscoreFile(), "");
        game.GetHighscores().Load();
        game.SetPlayerName("Player1");
        game.SetState(GameManager::GameOver);
        // The update carries out the change of state and so brings up the game over screen. After
        // it the state also reads as the previous one, which the next line uses to see that the
        // change is done.
        game.Update(0.016f);
        ASSERT_EQ(game.GetPreviousState(), GameManager::GameOver);
        ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::GameOverScreen);

        // A click into the name box, so that the keys go there.
        Click(300, 550);
        Type(c.keys);
        if (c.byEsc)
            Type({sf::Keyboard::Escape});
        else
            Click(740, 75);
        EXPECT_EQ(game.GetState(), GameManager::MainMenu) << "back goes through the game flow";
        // The game just over has a score of 0 at level 2, so for "bob" the file is his line with 0
        // followed by the line of levels, L2.
        EXPECT_EQ(ReadFile(HighscoreFile()), "\n" + c.recorded + " 0\n#levels L2");
        // Leaving has only set the state so far. The main menu appears with this update.
        game.Update(0.016f);
        EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    }
}

TEST_F(GuiManagerTest, PlayAgainReplaysTheLevelJustPlayed)
{
    game.SetLevel(4);
    game.SetState(GameManager::GameOver);
    game.Update(0.016f);
    // The first button of the game over screen carries the id of the level just played, so
    // pressing it takes the same way as a difficulty button: level 4 gives Hard, whose id is 70.
    ASSERT_EQ(ButtonIds(gui.GetMenuScreens()).front(), MenuId::Hard);
    Click(740, 25);
    EXPECT_EQ(game.GetLevel(), 4);
    EXPECT_EQ(game.GetState(), GameManager::Loading);
    // Leaves the loading again, so that the next test does not start in the middle of it.
    game.SetState(GameManager::MainMenu);
    game.Update(0.016f);
}

TEST_F(GuiManagerTest, OnlineTableComesAndGoesWithTheLocalOneOnFile)
{
    // The first number is how many entries the world table has and the second the rank given to a
    // submitted game. With ten entries a page, 25 make three pages, the last one half full.
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    PlayedAt(MenuId::Medium);
    HighscoreTable& table = game.GetHighscores();
    // Inserted without a level, which is why the file below has no line of levels.
    table.Insert(30, "mine");

    gui.PerformAction(MenuId::Highscores);
    Ask(MenuId::InternetScores);
    ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    // The level tabs, then a watch button beside each of the three entries whose replay is kept;
    // on the first page no arrow back.
    EXPECT_EQ(ButtonIds(gui.GetMenuScreens()), (std::vector<int>{71, 73, 75, 76, 90, 91, 92, 98, 99, 80, 81, 82}));
    // The online page takes the place of the local entries in the same table object, so these must
    // be on file before the switch or they would be lost.
    EXPECT_EQ(ReadFile(HighscoreFile()), "\nmine 30") << "the switch saved the local entries";
    EXPECT_EQ(table.GetOnlineEntryCount(), 25);
    ASSERT_EQ(table.GetEntries().size(), 10u);
    EXPECT_EQ(table.GetEntries().begin()->second, "online1");

    Ask(MenuId::InternetScores);
    EXPECT_EQ(server.LevelPageRequests().size(), 1u) << "a second press while the online table is shown does nothing";

    // The pages stop at the ends, and so do their arrows.
    Ask(MenuId::PreviousPage);
    EXPECT_EQ(table.GetCurrentPage(), 1) << "nothing before the first page";
    Ask(MenuId::NextPage);
    EXPECT_EQ(table.GetCurrentPage(), 2);
    // A page in the middle has both arrows, 73 and 74. The first page lacks 74, and the last one
    // below lacks 73.
    EXPECT_EQ(ButtonIds(gui.GetMenuScreens()), (std::vector<int>{71, 73, 74, 75, 76, 90, 91, 92, 98, 99, 80, 81, 82}));
    Ask(MenuId::NextPage);
    EXPECT_EQ(table.GetCurrentPage(), 3);
    EXPECT_EQ(table.GetEntries().begin()->second, "online21");
    EXPECT_EQ(ButtonIds(gui.GetMenuScreens()), (std::vector<int>{71, 74, 75, 76, 90, 91, 92, 98, 99, 80, 81, 82}));
    Ask(MenuId::NextPage);
    EXPECT_EQ(table.GetCurrentPage(), 3) << "nothing after the last page";
    Ask(MenuId::PreviousPage);
    EXPECT_EQ(table.GetCurrentPage(), 2);
    // Each request is the level, the first rank and the last rank. The third page asks for 21 to
    // 30 although the table ends at 25. The press before the first page and the one after the last
    // add no request.
    EXPECT_EQ(server.LevelPageRequests(),
              (std::vector<std::vector<int>>{{3, 1, 10}, {3, 11, 20}, {3, 21, 30}, {3, 11, 20}}))
        << "the level last played, no page asked for past the ends";
    EXPECT_TRUE(server.PageRequests().empty());

    // Saving while the online page is shown (closing the window) leaves the file alone.
    EXPECT_TRUE(table.Save());
    EXPECT_EQ(ReadFile(HighscoreFile()), "\nmine 30");

    Click(250, 550);
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    WaitForWorker();
    EXPECT_FALSE(SessionClient::Instance()->IsConnected()) << "leaving the online table closes the connection";
    // The local entries come back into the table on the way out, so later games are compared with
    // them and not with the world's.
    ASSERT_EQ(table.GetEntries().size(), 1u);
    EXPECT_EQ(table.GetEntries().begin()->second, "mine");
    EXPECT_EQ(server.Connections(), 2) << "one for the start of the game, one for the table";
}

TEST_F(GuiManagerTest, SubmitShowsTheWorldRank)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    // The server has to be listening already, since this fetches the token that the submission
    // needs.
    EndOnlineGame(4);
    game.SetPlayerName("zed");
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    Ask(MenuId::Submit);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Rank: 7"}));
    // After a rank has come, pressing again shows it once more without sending anything, as the
    // count of games below confirms.
    Ask(MenuId::Submit);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Rank: 7"})) << "the rank received";
    // The game went once, with the token of its start and its whole replay under the typed name.
    EXPECT_EQ(server.StartRequests(), std::vector<int>{4});
    ASSERT_EQ(server.GamesSubmitted().size(), 1u);
    // The token the fake server hands out for the start of a normal game. A daily game gets one of
    // 'D' letters.
    EXPECT_EQ(server.GamesSubmitted().front().first, std::string(66, 'T'));
    const Replay sent = SubmittedReplay(server);
    // The name was set after the game had ended, so it is put into the replay when it is submitted
    // and not when it is recorded.
    EXPECT_EQ(sent.player, "zed");
    EXPECT_EQ(sent.seed, FakeScoreServer::Seed);
    EXPECT_EQ(sent.level, 4);
    EXPECT_EQ(sent.result, game.GetLastReplay()->result);
    EXPECT_TRUE(server.Submissions().empty()) << "no bare score";

    // The next game is a new one.
    EndOnlineGame(4);
    // A new start brings a new token, which makes submitting possible again after the game before
    // was ranked.
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    Ask(MenuId::Submit);
    EXPECT_EQ(server.GamesSubmitted().size(), 2u);
    Hangup();
}

TEST_F(GuiManagerTest, AFailedSubmissionMayBeTriedAgain)
{
    // Held by a pointer so that it can be taken down in the middle of the test. The client hangs
    // up first, so that the port is free for the second server.
    auto first = std::make_unique<FakeScoreServer>(GuiTestEnvironment::ScoreServerPort(), 25, 3);
    ASSERT_TRUE(first->IsListening());
    EndOnlineGame();
    Hangup();
    first.reset();
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    Ask(MenuId::Submit);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"The score server can't be reached"}));

    // The token came from the first server and is still held after the failure, so the second
    // attempt can send the game without a new start.
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 3);
    ASSERT_TRUE(server.IsListening());
    Ask(MenuId::Submit);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Rank: 3"}));
    EXPECT_EQ(server.GamesSubmitted().size(), 1u);
    Hangup();
}

// The server took the game but its answer never came (it ranked the game after the game gave
// up): the try again sends the very same replay, whatever the name box says now, and shows the
// rank the server answers it with.
TEST_F(GuiManagerTest, AGameWhoseAnswerWasLostGoesAgainAsItWentAndShowsItsRank)
{
    auto first = std::make_unique<FakeScoreServer>(GuiTestEnvironment::ScoreServerPort(), 25, 3);
    ASSERT_TRUE(first->IsListening());
    EndOnlineGame();
    Hangup();
    first.reset();
    game.SetPlayerName("first");
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    {
        // A bare listener plays the server that vanishes. The inner block closes it, which frees
        // the port for the real fake server further down.
        sf::TcpListener hangsUp;
        ASSERT_EQ(hangsUp.listen(GuiTestEnvironment::ScoreServerPort(), sf::IpAddress::LocalHost), sf::Socket::Done);
        // Not Ask, which would wait for an answer before the test had accepted the connection. The
        // request is sent by the worker while this thread plays the server.
        gui.PerformAction(MenuId::Submit);
        ResettingSocket peer;
        ASSERT_EQ(hangsUp.accept(peer), sf::Socket::Done);
        char request[64];
        std::size_t received = 0;
        // Waits for at least one byte of the request. This makes it a lost answer and not a failed
        // connection, and the two have different messages.
        ASSERT_EQ(peer.receive(request, sizeof(request), received), sf::Socket::Done) << "the game went out";
        peer.Reset();
        Settle();
    }
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"The score server didn't answer"}));
    // Without an answer the game does not count as submitted, even if the server may have ranked
    // it, so the button stays usable.
    EXPECT_FALSE(gui.GetOnlineScores().IsSubmitted());

    game.SetPlayerName("second");
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 3);
    ASSERT_TRUE(server.IsListening());
    Ask(MenuId::Submit);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Rank: 3"}));
    EXPECT_EQ(SubmittedReplay(server).player, "first") << "the replay the server may have ranked";
    EXPECT_EQ(server.GamesSubmitted().front().first, std::string(66, 'T'));

    // The next game goes under the name of its own time.
    EndOnlineGame();
    game.SetPlayerName("third");
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    Ask(MenuId::Submit);
    ASSERT_EQ(server.GamesSubmitted().size(), 2u);
    Replay next;
    std::string error;
    // Two games have come by now, so the last one is decoded here directly: SubmittedReplay
    // expects exactly one.
    ASSERT_TRUE(Replay::Decode(server.GamesSubmitted().back().second, next, error)) << error;
    EXPECT_EQ(next.player, "third");
    Hangup();
}

TEST_F(GuiManagerTest, VerdictsAreShownInWords)
{
    struct Case
    {
        int verdict;
        std::string reason;
        std::string shown;
        bool mayTryAgain;
    };
    // Verdicts 1 and 13 are passing troubles and leave the game free to be sent again, while 9 and
    // 3 are final. The third reason carries control characters, which must not reach the screen:
    // the text shown has neither the leading one before "submitted" nor the line break at the end.
    const std::vector<Case> cases = {
        {1, "busy", "The score server is busy: try again later", true},
        {9, "its replay does not play to the score it claims",
         "This game could not be verified: its replay does not play to the score it claims", false},
        {3, "it was already \x01submitted\n", "This game could not be verified: it was already submitted", false},
        {13, "the score server cannot store it now", "The score server couldn't store your game yet: try again later",
         true},
    };
    for (const Case& c : cases)
    {
        FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 3);
        ASSERT_TRUE(server.IsListening());
        server.SetVerdict(c.verdict, c.reason);
        EndOnlineGame();
        gui.ShowScreen(Gui_Manager::GameOverScreen);
        Ask(MenuId::Submit);
        EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), std::vector<std::string>{c.shown});
        Ask(MenuId::Submit);
        // The second press is the real check: it sends the game again after a passing trouble,
        // giving two games, and sends nothing after a final verdict.
        EXPECT_EQ(server.GamesSubmitted().size(), c.mayTryAgain ? 2u : 1u) << c.shown;
        // Each case builds its own server on the same port, so the connection must be closed
        // before this one is destroyed at the end of the pass.
        Hangup();
    }
}

TEST_F(GuiManagerTest, TheWorldTableHasATabPerLevelAndOpensOnTheLevelLastPlayed)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    HighscoreTable& table = game.GetHighscores();
    PlayedAt(MenuId::Hard);
    gui.PerformAction(MenuId::Highscores);
    Ask(MenuId::InternetScores);
    ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    EXPECT_EQ(table.GetEntries().begin()->second, "hard1");
    const auto selectedTabs = [this]
    {
        std::vector<int> ids;
        for (const auto& button : gui.GetMenuScreens().GetButtons())
            if (button->selected)
                ids.push_back(button->id);
        return ids;
    };
    // The first world tab is for level 2, so the tab two further on is level 4, the one just
    // played.
    EXPECT_EQ(selectedTabs(), std::vector<int>{MenuId::WorldLevel + 2});

    // Turns to the second page first, so that the tab after it has a page to go back from.
    Ask(MenuId::NextPage);
    Ask(MenuId::WorldLevel);
    EXPECT_EQ(table.GetEntries().begin()->second, "easy1") << "a tab opens its level at page 1";
    EXPECT_EQ(table.Caption(), "World - page 1 of 3");
    EXPECT_EQ(selectedTabs(), std::vector<int>{MenuId::WorldLevel});
    Ask(MenuId::NextPage);
    EXPECT_EQ(table.GetEntries().begin()->second, "easy11") << "pages turn within the level shown";
    Ask(MenuId::WorldLevel);
    EXPECT_EQ(table.GetEntries().begin()->second, "easy11") << "the tab of the level shown does nothing";
    // Level, first rank and last rank of each page. Five presses follow the opening page's request
    // in the case of level 4 and 2 together with its tab, yet the press on the tab already shown
    // leaves no entry here.
    EXPECT_EQ(server.LevelPageRequests(),
              (std::vector<std::vector<int>>{{4, 1, 10}, {4, 11, 20}, {2, 1, 10}, {2, 11, 20}}));
    gui.PerformAction(MenuId::Back);
    Hangup();
}

TEST_F(GuiManagerTest, AWorldReplayIsFetchedWatchedAndLeadsBackToItsPage)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    EndOnlineGame(3);
    const std::shared_ptr<const Replay> recorded = game.GetLastReplay();
    // The fake server now hands out the game just recorded, so the replay watched later can be
    // compared with it.
    server.SetReplay(recorded->Encode());
    PlayedAt(MenuId::Medium);
    HighscoreTable& table = game.GetHighscores();
    table.Insert(30, "mine");
    table.Save();

    gui.PerformAction(MenuId::Highscores);
    Ask(MenuId::InternetScores);
    Ask(MenuId::NextPage);
    ASSERT_EQ(table.GetCurrentPage(), 2);
    // The watch buttons count rows from 0 on the page shown. The second row of page 2 is rank 10 +
    // 2 = 12, and that is what the server is asked for.
    Ask(MenuId::WatchEntry + 1);
    EXPECT_EQ(server.ReplayRequests(), (std::vector<std::pair<int, int>>{{3, 12}}));
    ASSERT_TRUE(game.IsWatching());
    EXPECT_EQ(game.GetWatchedReplay()->result, recorded->result);
    EXPECT_EQ(game.GetState(), GameManager::Loading);
    EXPECT_FALSE(table.HoldsOnlinePage()) << "the local entries are back while the replay plays";

    // The first update takes up the loading of the replay. LeaveWatching then only asks to stop,
    // and the second update leads back to the scores, where the page is fetched again.
    game.Update(0.016f);
    game.LeaveWatching();
    game.Update(0.016f);
    Settle();
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    // Back on page 2, the page the replay was started from, and not on the first.
    EXPECT_EQ(table.Caption(), "World - page 2 of 3");
    EXPECT_EQ(table.GetEntries().begin()->second, "online11");

    // A replay that does not read is refused in one line, and the table stays.
    server.SetReplay("GGRP and then nothing of a replay");
    Ask(MenuId::WatchEntry);
    EXPECT_FALSE(game.IsWatching());
    const std::vector<std::string> labels = LabelTexts(gui.GetMenuScreens());
    ASSERT_EQ(labels.size(), 1u);
    // A search backwards that may start only at position 0, so this checks that the label begins
    // with these words. What follows is the reason and is left open.
    EXPECT_EQ(labels[0].rfind("This replay can't be read: ", 0), 0u) << labels[0];
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    gui.PerformAction(MenuId::Back);
    EXPECT_EQ(ReadFile(HighscoreFile()), "\nmine 30");
    Hangup();
}

// An offline game plays the window tests' seed when one is set; a game the server seeds never does.
TEST_F(GuiManagerTest, AGameIsSeededByTheServerWhenItsStartComesInTime)
{
    constexpr std::uint64_t OfflineSeed = 777;
    // A seed of its own for offline games makes it visible which side seeded the game: 777 means
    // that the server's start was not used.
    game.SetOfflineSeed(OfflineSeed);
    struct Case
    {
        int startDelayMs;
        bool pressEsc;
        bool online;
        std::string startPayload;
    };
    // An answer in time; a server too slow for the bound; a wait the player skips with Esc; a start
    // answer whose token is cut short, and one saying busy.
    const std::vector<Case> cases = {{0, false, true, ""},
                                     {3000, false, false, ""},
                                     {3000, true, false, ""},
                                     {0, false, false, std::string(4 + 8 + 10, '\0')},
                                     {0, false, false, std::string("\x01\0\0\0", 4)}};
    for (const Case& c : cases)
    {
        FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
        ASSERT_TRUE(server.IsListening());
        server.SetStartDelay(c.startDelayMs);
        // An empty payload leaves the fake server to its normal answer, as the first case shows by
        // getting a token.
        server.SetStartPayload(c.startPayload);
        gui.PerformAction(MenuId::Solo);
        // Started before the button is pressed, so that the time measured covers the whole way
        // into play.
        const sf::Clock clock;
        gui.PerformAction(MenuId::Hard);
        // Loading the animations (the first game only) takes what it takes; once they are in, the
        // wait for the server is what is left of the bound, drawn frame after frame.
        sf::Time loaded;
        sf::Time longestWaitFrame;
        int frames = 0;
        // The previous state turns to Play once the update that starts the game has run. The ten
        // seconds only keep a failure from looping forever.
        while (game.GetPreviousState() != GameManager::Play && clock.getElapsedTime() < sf::seconds(10))
        {
            // Worked out before the update, so it tells what this frame is about to do: the
            // animations are all in and only the server's start is missing.
            const bool waiting =
                game.GetState() == GameManager::Loading && game.GetLoadIndex() >= GameManager::LoadingAnimationCount;
            if (waiting && loaded == sf::Time::Zero)
                loaded = clock.getElapsedTime();
            // Esc is pushed once, on the first frame that waits. It goes straight to the event
            // manager because this loop runs game.Update and not Frame.
            if (c.pressEsc && waiting && frames == 0)
                vorn::EventManager::Instance()->PushEvent(Key(sf::Keyboard::Escape));
            const sf::Clock frame;
            game.Update(0.016f);
            vorn::EventManager::Instance()->ClearFrameEvents();
            if (waiting)
            {
                // Only frames that wait for the server are measured, since loading an animation
                // may well take longer than the limit checked below.
                longestWaitFrame = std::max(longestWaitFrame, frame.getElapsedTime());
                ++frames;
            }
            sf::sleep(sf::milliseconds(4));
        }
        const sf::Time waited = clock.getElapsedTime();
        ASSERT_EQ(game.GetPreviousState(), GameManager::Play);
        // With Esc the wait is cut short, so how far the request got by then is left unchecked.
        if (!c.pressEsc)
        {
            EXPECT_EQ(server.StartRequests(), std::vector<int>{4});
        }
        EXPECT_EQ(gui.GetOnlineScores().HasGameToken(), c.online) << c.startDelayMs << " " << c.startPayload.size();
        // The server's seed is used only together with its token. A late, skipped, cut or busy
        // answer leaves the offline seed in place.
        EXPECT_EQ(game.GetGameSeed(), c.online ? FakeScoreServer::Seed : OfflineSeed) << c.startDelayMs;
        // The limit starts from the later of the two, loading or one second, with 0.3 s to spare.
        // If loading takes 0.2 s, play must begin before 1.3 s; if it takes 2 s, before 2.3 s.
        EXPECT_LT(waited, std::max(loaded, sf::seconds(1.f)) + sf::seconds(0.3f))
            << "play starts within the bound whatever the server does";
        if (c.pressEsc)
        {
            EXPECT_LE(frames, 3) << "Esc ends the wait at once";
        }
        // A frame that waited for the server would take the bound (1 s) or a connect timeout.
        EXPECT_LT(longestWaitFrame, sf::milliseconds(250)) << "no frame waits for the server";
        game.SetState(GameManager::MainMenu);
        game.Update(0.016f);
        // Closes the connection of this case, as the next one puts a new server on the same port.
        Hangup();
    }
    // The seed would otherwise stay set in the game object and fix the offline games of later
    // tests.
    game.SetOfflineSeed(std::nullopt);
}

TEST_F(GuiManagerTest, AnEmptiedNameIsPlayer1InTheFileAndOnline)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 3);
    ASSERT_TRUE(server.IsListening());
    EndOnlineGame();
    game.SetState(GameManager::GameOver);
    game.Update(0.016f);
    Click(300, 550);
    Type(std::vector<sf::Keyboard::Key>(7, sf::Keyboard::BackSpace));
    // The game itself keeps the name empty. The fallback is put in only where the name leaves it,
    // in the replay sent and in the file, which the checks below look at one after the other.
    ASSERT_EQ(game.GetPlayerName(), "");

    Click(500, 550);
    Settle();
    EXPECT_EQ(SubmittedReplay(server).player, "Player1");
    Click(740, 75);
    // The game was started at level 3, the default of EndOnlineGame, hence L3.
    EXPECT_EQ(ReadFile(HighscoreFile()), "\nPlayer1 0\n#levels L3");
    game.Update(0.016f);
    Hangup();
}

TEST_F(GuiManagerTest, EnterSubmitsFromTheNameBoxAndEscGoesBackEverywhereButTheMainMenu)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 4);
    ASSERT_TRUE(server.IsListening());
    EndOnlineGame();
    game.SetState(GameManager::GameOver);
    game.Update(0.016f);
    // The box has the focus from the start; without it, Enter does nothing.
    gui.GetMenuScreens().UnfocusEditBoxes();
    Type({sf::Keyboard::Return});
    EXPECT_FALSE(gui.IsWaitingForScoreServer()) << "Enter submits only from the name box";
    // The click gives the focus back, so the only difference from the attempt above is the focus.
    Click(300, 550);
    Type({sf::Keyboard::Return});
    Settle();
    EXPECT_EQ(server.GamesSubmitted().size(), 1u);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Rank: 4"}));
    Type({sf::Keyboard::Escape});
    // From the game over screen Esc goes through the game flow, so it needs an update. The screens
    // in the loop below change within the menus alone and need none.
    game.Update(0.016f);
    ASSERT_EQ(game.GetState(), GameManager::MainMenu);

    for (int id : {MenuId::Solo, MenuId::Highscores, MenuId::Credits})
    {
        gui.PerformAction(id);
        ASSERT_NE(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen) << id;
        Type({sf::Keyboard::Escape});
        EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen) << "Esc goes back from the screen of " << id;
    }
    Type({sf::Keyboard::Escape});
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    EXPECT_EQ(game.GetState(), GameManager::MainMenu) << "Esc on the main menu does not quit";
    Hangup();
}

TEST_F(GuiManagerTest, AFailedSaveKeepsTheNewScoresUntilASaveSucceeds)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    HighscoreTable& table = game.GetHighscores();
    // An entry without a line of levels, so its level is unknown and has to stay so through the
    // later save.
    WriteFile(HighscoreFile(), "\nold 5");
    table.Load();
    // A folder where the new file is written makes every save fail, as a read-only folder would.
    const fs::path blocker = HighscoreFile().string() + ".tmp";
    // The save writes a file of this name first, which can't be opened while a folder has the
    // name. The real file is therefore not touched when a save fails.
    fs::create_directory(blocker);

    game.SetState(GameManager::GameOver);
    game.Update(0.016f);
    Click(300, 550);
    Type({sf::Keyboard::N, sf::Keyboard::E, sf::Keyboard::W});
    // Keeps what is written to the error output during the failing saves out of the test's own
    // output. The capture is ended further down.
    testing::internal::CaptureStderr();
    Click(740, 75);
    game.Update(0.016f);
    EXPECT_TRUE(table.LastSaveFailed());
    EXPECT_EQ(ReadFile(HighscoreFile()), "\nold 5");

    // Highest score first, as the table orders them. "new" has 0 points and exists only in memory
    // at this point.
    const std::vector<std::pair<int, std::string>> both = {{5, "old"}, {0, "new"}};
    gui.PerformAction(MenuId::Highscores);
    Ask(MenuId::InternetScores);
    ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    // This button normally reads the file again, which here would drop the entry that could not be
    // saved.
    gui.PerformAction(MenuId::LocalScores);
    EXPECT_EQ((std::vector<std::pair<int, std::string>>(table.GetEntries().begin(), table.GetEntries().end())), both)
        << "the world table and back keep the entries the file lacks";
    gui.PerformAction(MenuId::Back);
    EXPECT_EQ((std::vector<std::pair<int, std::string>>(table.GetEntries().begin(), table.GetEntries().end())), both);
    testing::internal::GetCapturedStderr();

    fs::remove(blocker);
    EXPECT_TRUE(table.Save()) << "the next save tries again";
    EXPECT_FALSE(table.LastSaveFailed());
    // One digit per entry, in order: 0 for "old", then 2 for "new", which was played at level 2.
    EXPECT_EQ(ReadFile(HighscoreFile()), "\nold 5\nnew 0\n#levels L02") << "the old entry's level is not known";
    Hangup();
}

TEST_F(GuiManagerTest, ASilentServerLeavesTheMenusLiveAndEscGivesUp)
{
    auto server = std::make_unique<FakeScoreServer>(GuiTestEnvironment::ScoreServerPort(), 25, 3);
    ASSERT_TRUE(server->IsListening());
    // A real start is needed first, since a game without a token is refused before anything is
    // sent. Only then does the silent listener take over the port.
    EndOnlineGame();
    Hangup();
    server.reset();
    // Accepts connections (the system does, for the backlog) and never answers.
    sf::TcpListener silent;
    ASSERT_EQ(silent.listen(GuiTestEnvironment::ScoreServerPort(), sf::IpAddress::LocalHost), sf::Socket::Done);
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    ASSERT_TRUE(gui.GetMenuScreens().HasNameBox());

    // Runs over the click, the typing and the frames below, so a single step that blocked on the
    // server would show in the total.
    const sf::Clock clock;
    Click(500, 550);
    EXPECT_TRUE(gui.IsWaitingForScoreServer());
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Connecting..."}));
    // The menus go on: the pointer lights buttons, the name box takes keys.
    Frame({MoveTo(740, 75)});
    // The second button of the game over screen is the one back to the menu, under the pointer at
    // (740, 75).
    EXPECT_EQ(gui.GetMenuScreens().GetButtons()[1]->state, Gui_Button::Hovered);
    Click(300, 550);
    Type({sf::Keyboard::Z});
    EXPECT_EQ(game.GetPlayerName(), "z");
    for (int i = 0; i < 30; ++i)
        Frame({});
    EXPECT_LT(clock.getElapsedTime(), sf::seconds(1)) << "no frame waited for the server";
    EXPECT_TRUE(gui.IsWaitingForScoreServer());
    // A second press while the first request is out must neither start another nor change the
    // message.
    Click(500, 550);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Connecting..."})) << "one request at a time";

    // While a request is out, Esc ends the wait and stays on the screen. Pressed with nothing out,
    // it would leave the screen.
    Type({sf::Keyboard::Escape});
    EXPECT_FALSE(gui.IsWaitingForScoreServer());
    EXPECT_TRUE(gui.GetMenuScreens().GetLabels().empty());
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::GameOverScreen) << "Esc only gives up the wait";
    const sf::Clock windingDown;
    // Giving up does not stop the worker in the same instant. The loop allows two seconds, but the
    // check after it accepts only half a second, so a worker that sat out its full wait would fail
    // here.
    while (gui.GetOnlineScores().IsWorkerBusy() && windingDown.getElapsedTime() < sf::seconds(2))
        Frame({});
    EXPECT_LT(windingDown.getElapsedTime(), sf::milliseconds(500)) << "the abandoned wait ended at once";
    EXPECT_FALSE(SessionClient::Instance()->IsConnected());
    EXPECT_FALSE(gui.GetOnlineScores().IsSubmitted());
}

TEST_F(GuiManagerTest, BackLeavesTheScoresScreenWhileTheWorldTableIsAwaited)
{
    sf::TcpListener silent;
    ASSERT_EQ(silent.listen(GuiTestEnvironment::ScoreServerPort(), sf::IpAddress::LocalHost), sf::Socket::Done);
    game.GetHighscores().Insert(10, "local");
    gui.PerformAction(MenuId::Highscores);
    // Pressed without settling, because the test needs the request still open when the player
    // leaves.
    gui.PerformAction(MenuId::InternetScores);
    ASSERT_TRUE(gui.IsWaitingForScoreServer());
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::LocalScoresScreen) << "the switch waits for the first page";

    Click(250, 550);
    EXPECT_FALSE(gui.IsWaitingForScoreServer());
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    // These frames would take in an answer or an error that came late. Neither may bring the
    // scores back or put a message over the main menu.
    for (int i = 0; i < 10; ++i)
        Frame({});
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    EXPECT_FALSE(game.GetHighscores().HoldsOnlinePage());
    ASSERT_EQ(game.GetHighscores().GetEntries().size(), 1u);
}

TEST_F(GuiManagerTest, AServerThatTakesTheRequestAndHangsUpDidNotAnswer)
{
    auto server = std::make_unique<FakeScoreServer>(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server->IsListening());
    // The world table is opened first with a working server, so that there is a page on screen to
    // keep when the later requests fail.
    gui.PerformAction(MenuId::Highscores);
    Ask(MenuId::InternetScores);
    ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    Hangup();
    server.reset();
    // Nothing listens at this moment, so the connection itself fails. Further down it succeeds and
    // only the answer is missing, which gives the other message.
    Ask(MenuId::NextPage);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"The score server can't be reached"}));

    sf::TcpListener hangsUp;
    ASSERT_EQ(hangsUp.listen(GuiTestEnvironment::ScoreServerPort(), sf::IpAddress::LocalHost), sf::Socket::Done);
    gui.PerformAction(MenuId::NextPage);
    ResettingSocket peer;
    ASSERT_EQ(hangsUp.accept(peer), sf::Socket::Done);
    char request[64];
    std::size_t received = 0;
    ASSERT_EQ(peer.receive(request, sizeof(request), received), sf::Socket::Done) << "the request came";
    peer.Reset();
    Settle();
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"The score server didn't answer"}));
    // Neither failure turned the page, although the arrow to the next one was pressed both times.
    EXPECT_EQ(game.GetHighscores().Caption(), "World - page 1 of 3");
    gui.PerformAction(MenuId::Back);
}

// A server that takes the connection and never answers: the world table says so after the
// client's answer time (the one README states), not after one wait per message it needs.
TEST_F(GuiManagerTest, AServerThatNeverAnswersIsGivenUpAfterOneAnswerTime)
{
    // The system completes the connection for the listener, so the client gets through and then
    // waits for an answer that never comes.
    sf::TcpListener silent;
    ASSERT_EQ(silent.listen(GuiTestEnvironment::ScoreServerPort(), sf::IpAddress::LocalHost), sf::Socket::Done);
    gui.PerformAction(MenuId::Highscores);
    const sf::Clock clock;
    gui.PerformAction(MenuId::InternetScores);
    Settle();
    const sf::Time waited = clock.getElapsedTime();
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"The score server didn't answer"}));
    // The lower limit shows that the client really waited and did not fail early for some other
    // reason. The tenth of a second allows for the measuring.
    EXPECT_GE(waited, sf::seconds(SessionClient::ANSWER_TIMEOUT_SECONDS - 0.1f));
    EXPECT_LT(waited, sf::seconds(SessionClient::ANSWER_TIMEOUT_SECONDS + 1.5f));
    gui.PerformAction(MenuId::Back);
}

TEST_F(GuiManagerTest, APageThatCannotBeFetchedKeepsTheTableAndSaysWhy)
{
    auto server = std::make_unique<FakeScoreServer>(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server->IsListening());
    PlayedAt(MenuId::Medium);
    HighscoreTable& table = game.GetHighscores();
    gui.PerformAction(MenuId::Highscores);
    Ask(MenuId::InternetScores);
    ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    EXPECT_EQ(table.Caption(), "World - page 1 of 3");
    EXPECT_TRUE(gui.GetMenuScreens().GetLabels().empty());

    // The server goes while the client still believes itself connected, with no Hangup before. The
    // next request has to find that out for itself.
    server.reset();
    Ask(MenuId::NextPage);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"The score server can't be reached"}));
    EXPECT_EQ(table.Caption(), "World - page 1 of 3") << "the page shown stays";
    ASSERT_EQ(table.GetEntries().size(), 10u);
    EXPECT_EQ(table.GetEntries().begin()->second, "online1");
    gui.PerformAction(MenuId::Back);
}

TEST_F(GuiManagerTest, TheDailyButtonSaysItNeedsTheServerWhenThereIsNone)
{
    ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    // The main menu carries a line of its own, about the day's daily game and the time left of it.
    // The message after the press replaces that line.
    const std::vector<std::string> line = LabelTexts(gui.GetMenuScreens());
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NE(line[0].find(" left"), std::string::npos) << line[0];
    // Noted before the press, so that the check holds whatever state the tests before have left.
    const int state = game.GetState();
    Ask(MenuId::Daily);
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{OnlineScores::DailyNeedsServerMessage}));
    EXPECT_EQ(game.GetState(), state) << "nothing else changes";
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::MainMenuScreen);
    EXPECT_FALSE(gui.GetOnlineScores().DailyGame().has_value());
}

TEST(GuiManagerDailyLine, TellsTheDaysLevelAndTheTimeLeftOfIt)
{
    constexpr std::int64_t day = 20821; // 2027-01-03
    const char* const levels[] = {"Easy", "Medium", "Hard"};
    // Levels run from 2 to 4 and the names from 0 to 2, hence the 2 taken off.
    const std::string level = levels[wire::DailyLevel(day) - 2];
    // Ten hours into the day leave 14. The minutes are shown even when they are 0.
    EXPECT_EQ(Gui_Manager::DailyLine(day * 86400 + 10 * 3600), level + ", 14 h 0 min left");
    // With 59 seconds left the minutes are rounded down to 0, and the part with the hours is left
    // out when there are none.
    EXPECT_EQ(Gui_Manager::DailyLine(day * 86400 + 86400 - 59), level + ", 0 min left");
    EXPECT_EQ(Gui_Manager::DailyLine((day + 1) * 86400 + 3600 + 60 * 5),
              std::string(levels[wire::DailyLevel(day + 1) - 2]) + ", 22 h 55 min left");
}

TEST_F(GuiManagerTest, TheDailyGameIsPlayedFromTheServersSeedAtItsLevelAndKeptInThePlayersRecord)
{
    // A record from an earlier test could already hold a best or a run of days, and the checks on
    // both need to start from nothing.
    fs::remove(DailyRecord::Path());
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    Ask(MenuId::Daily);
    ASSERT_EQ(game.GetState(), GameManager::Loading);
    // The level follows from the number of the day alone, so the test works it out as the client
    // does instead of writing it down.
    const int level = wire::DailyLevel(FakeScoreServer::DailyDay);
    EXPECT_EQ(game.GetLevel(), level);
    const std::optional<DailyStart>& daily = gui.GetOnlineScores().DailyGame();
    ASSERT_TRUE(daily.has_value());
    EXPECT_EQ(daily->day, FakeScoreServer::DailyDay);
    EXPECT_EQ(daily->secondsLeft, FakeScoreServer::DailySecondsLeft);
    EXPECT_TRUE(server.StartRequests().empty()) << "no level's start is asked for";

    // The game the loading starts is the day's: its seed, then a few steps of play.
    const std::optional<std::uint64_t> seed = gui.GetOnlineScores().BeginGame();
    // Compared as an optional, so a missing seed fails here, before it is used on the next line.
    ASSERT_EQ(seed, FakeScoreServer::DailySeed);
    // Plays the game without the loading screen, by the same steps as EndOnlineGame but with the
    // seed of the day.
    game.StartHeadlessGame(level, *seed, true);
    for (int i = 0; i < 30; ++i)
        game.RunPlayStep(PlayInput());
    ASSERT_TRUE(game.CutRecording());
    game.EndHeadlessGame();
    ASSERT_TRUE(gui.GetOnlineScores().HasGameToken());

    // Game over: the day's best goes to the player's record, and the screen says so.
    gui.ShowScreen(Gui_Manager::GameOverScreen);
    const std::vector<std::string> shown = LabelTexts(gui.GetMenuScreens());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("daily"), std::string::npos) << shown[0];
    DailyRecord record;
    ASSERT_TRUE(record.Load());
    EXPECT_EQ(record.BestOf(FakeScoreServer::DailyDay), game.FinalScore());
    // One day played and none before it, so the run of days is 1.
    EXPECT_EQ(record.RunUpTo(FakeScoreServer::DailyDay), 1);

    // Submitted: its rank in the day's table.
    Ask(MenuId::Submit);
    ASSERT_EQ(server.GamesSubmitted().size(), 1u);
    // The daily start has a token of its own, made of 'D' letters, so this shows that the game was
    // sent as the day's and not as a normal one.
    EXPECT_EQ(server.GamesSubmitted()[0].first, std::string(66, 'D'));
    EXPECT_EQ(LabelTexts(gui.GetMenuScreens()), (std::vector<std::string>{"Rank 7 of the day's daily game"}));
    Hangup();
}

TEST_F(GuiManagerTest, TheScoresScreenHasTodaysAndYesterdaysDailyTables)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    gui.PerformAction(MenuId::Highscores);
    // Pressed straight from the local scores: a daily table can be opened without going through
    // the world table first.
    Ask(MenuId::DailyToday);
    ASSERT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    EXPECT_EQ(gui.GetOnlineScores().ShownDaysBack(), 0);
    EXPECT_EQ(gui.GetOnlineScores().ShownDay(), FakeScoreServer::DailyDay);
    HighscoreTable& table = game.GetHighscores();
    EXPECT_EQ(table.Caption(), "2027-01-03 - page 1 of 3") << "a day's table is named by its day";
    ASSERT_FALSE(table.GetEntries().empty());
    EXPECT_EQ(table.GetEntries().begin()->second, "daily1");
    const auto ids = ButtonIds(gui.GetMenuScreens());
    EXPECT_NE(std::find(ids.begin(), ids.end(), MenuId::DailyYesterday), ids.end());

    // Turns a page before changing the day, so that yesterday's table has to open on its own first
    // page.
    Ask(MenuId::NextPage);
    Ask(MenuId::DailyYesterday);
    EXPECT_EQ(gui.GetOnlineScores().ShownDaysBack(), 1);
    // The day is taken from the one the server named, so yesterday is one less than its number and
    // does not depend on the clock here.
    EXPECT_EQ(gui.GetOnlineScores().ShownDay(), FakeScoreServer::DailyDay - 1);
    ASSERT_FALSE(table.GetEntries().empty());
    EXPECT_EQ(table.GetEntries().begin()->second, "yesterday1");
    // Today's by "today", a page turned by the day's own number, yesterday's by "yesterday".
    EXPECT_EQ(server.DailyPageRequests(),
              (std::vector<std::vector<int>>{{0, 1, 10}, {FakeScoreServer::DailyDay, 11, 20}, {-1, 1, 10}}));
    Ask(MenuId::Back);
    Hangup();
}

TEST_F(GuiManagerTest, TheDaysBestGameIsWatchedAndLeadsBackToTheDaysTable)
{
    FakeScoreServer server(GuiTestEnvironment::ScoreServerPort(), 25, 7);
    ASSERT_TRUE(server.IsListening());
    EndOnlineGame(3);
    const std::shared_ptr<const Replay> recorded = game.GetLastReplay();
    // The server gives this replay for the request below, whatever game it was recorded from, so
    // the result can be compared.
    server.SetReplay(recorded->Encode());

    gui.PerformAction(MenuId::Highscores);
    Ask(MenuId::DailyYesterday);
    ASSERT_EQ(gui.GetOnlineScores().WorldRows().size(), 10u);
    // Only the first row of a day's table has a replay to watch here, unlike the world table of a
    // level, which has three.
    EXPECT_TRUE(gui.GetOnlineScores().WorldRows()[0].hasReplay);
    EXPECT_FALSE(gui.GetOnlineScores().WorldRows()[1].hasReplay);
    Ask(MenuId::WatchEntry);
    // Asked of the day shown, by its number.
    EXPECT_EQ(server.ReplayRequests(), (std::vector<std::pair<int, int>>{{FakeScoreServer::DailyDay - 1, 1}}));
    ASSERT_TRUE(game.IsWatching());
    EXPECT_EQ(game.GetWatchedReplay()->result, recorded->result);

    // The same way as for a world replay: one update to take it up, one to come back, then the
    // frames until the table has been fetched again.
    game.Update(0.016f);
    game.LeaveWatching();
    game.Update(0.016f);
    Settle();
    EXPECT_EQ(gui.GetCurrentScreen(), Gui_Manager::OnlineScoresScreen);
    // It is yesterday's table that returns, so the day shown is remembered while the replay plays.
    EXPECT_EQ(gui.GetOnlineScores().ShownDaysBack(), 1);
    EXPECT_EQ(game.GetHighscores().GetEntries().begin()->second, "yesterday1");
    gui.PerformAction(MenuId::Back);
    Hangup();
}
