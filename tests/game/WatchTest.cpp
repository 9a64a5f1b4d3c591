// Watching replays through the game flow: the keys of a watched game, the scores screen offers
// only the replays it keeps, and the demo of an idle main menu. (That a watched game ends where
// the recorded one ended is tested with the real media tree in tests/replays.)

#include "PlayHarness.hpp"

#include "engine/EventManager.hpp"
#include "game/ReplayStore.hpp"
#include "game/ReplayVerifier.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/PlayerFiles.hpp"

#include <filesystem>
#include <memory>

using namespace PlayHarness;
namespace fs = std::filesystem;

namespace
{
void Push(const sf::Event& event)
{
    vorn::EventManager::Instance()->PushEvent(event);
}

sf::Event KeyEvent(sf::Keyboard::Key key)
{
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key.code = key;
    return event;
}

std::vector<int> WatchRows()
{
    std::vector<int> rows;
    for (const auto& button : Gui_Manager::Instance().GetMenuScreens().GetButtons())
        if (button->id >= MenuId::WatchEntry && button->id < MenuId::WatchEntry + 10)
            rows.push_back(button->id - MenuId::WatchEntry);
    return rows;
}

class WatchTest : public PlayTest
{
protected:
    /// Ten seconds of an easy game played by nobody, cut there (these tests run on their own
    /// small media tree, where the golden replays would play another game).
    std::shared_ptr<const Replay> RecordedGame()
    {
        StartGame(2);
        Frames(600);
        auto replay = game.CutRecording();
        BackToMainMenu();
        return replay;
    }

    void SetUp() override
    {
        PlayTest::SetUp();
        std::error_code ignored;
        fs::remove_all(ReplayStore::DefaultFolder(), ignored);
    }
    void TearDown() override
    {
        game.LeaveWatching();
        PlayTest::TearDown();
        std::error_code ignored;
        fs::remove_all(ReplayStore::DefaultFolder(), ignored);
    }
};
} // namespace

// Esc in the middle of a watched game: back at once, and the next game is the player's own.
TEST_F(WatchTest, EscLeavesAWatchedGameAtOnce)
{
    ASSERT_TRUE(game.WatchFrom(RecordedGame(), Gui_Manager::LocalScoresScreen));
    ASSERT_GT(RunUntil([&] { return game.GetPreviousState() == GameManager::Play && game.GetStepCount() > 200; }, 400),
              0);
    Push(KeyEvent(sf::Keyboard::P));
    Frame();
    EXPECT_TRUE(game.IsPaused());
    Push(KeyEvent(sf::Keyboard::Num2));
    Frame();
    EXPECT_EQ(2, game.GetWatchSpeed());
    Push(KeyEvent(sf::Keyboard::Escape));
    Frames(2);
    EXPECT_EQ(GameManager::MainMenu, game.GetPreviousState());
    EXPECT_FALSE(game.IsWatching());
    EXPECT_FALSE(game.IsPaused());
    EXPECT_EQ(nullptr, game.GetPlay());
    EXPECT_EQ(Gui_Manager::LocalScoresScreen, Gui_Manager::Instance().GetCurrentScreen());
}

// Watching is not playing: a watched game shows no hints and leaves the count of the player's
// games (which decides the first-game hints) as it was; the player's own next game counts.
TEST_F(WatchTest, WatchingLeavesTheCountOfGamesAlone)
{
    game.ShowHintsAgain();
    const auto replay = RecordedGame();
    const int played = game.GetSettings().games;
    ASSERT_EQ(1, played);
    for (int watch = 0; watch < 2; ++watch)
    {
        ASSERT_TRUE(game.WatchFrom(replay, Gui_Manager::LocalScoresScreen));
        ASSERT_GT(
            RunUntil([&] { return game.GetPreviousState() == GameManager::Play && game.GetStepCount() > 50; }, 400), 0);
        EXPECT_FALSE(game.GetHints().IsOn());
        Push(KeyEvent(sf::Keyboard::Escape));
        Frames(2);
        ASSERT_FALSE(game.IsWatching());
    }
    EXPECT_EQ(played, game.GetSettings().games);
    StartGame(2);
    EXPECT_TRUE(game.GetHints().IsOn());
    BackToMainMenu();
    EXPECT_EQ(played + 1, game.GetSettings().games) << "counted when it ended";
}

// The main menu chooses its demo before any game has loaded the creatures: what it reads of the
// media must be what a game records, or every replay, the installed demo first, looks made with
// other media. (Each test runs in a process of its own, so nothing is loaded yet here.)
TEST_F(WatchTest, TheMenuReadsTheMediaAsTheGamesRecordThem)
{
    ASSERT_EQ(GameManager::MainMenu, game.GetState());
    const std::uint64_t onTheMenu = GameManager::Instance().GetRulesMedia().Fingerprint();
    testing::internal::CaptureStdout();
    const auto recorded = RecordedGame();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(onTheMenu, recorded->rulesFingerprint);
    EXPECT_EQ("", ReplayVerifier::Refusal(GameManager::Instance().GetRulesMedia(), *recorded));
    EXPECT_EQ(std::string::npos, said.find("Error while loading animation")) << said;
}

// Only the rows of the local table whose game is kept get a watch button.
TEST_F(WatchTest, ScoresScreenOffersWatchOnlyForKeptReplays)
{
    HighscoreTable& table = game.GetHighscores();
    const std::string before = table.ToBytes();
    table.Insert(990001, "Ann");
    table.Insert(990000, "Bob");
    table.Insert(989999, "Cid");
    Replay bobs = *RecordedGame();
    bobs.player = "Bob";
    bobs.result.finalScore = 990000;
    std::string error;
    ASSERT_TRUE(ReplayStore(ReplayStore::DefaultFolder()).Save(bobs, table, error)) << error;
    table.Save();

    Gui_Manager::Instance().PerformAction(MenuId::Highscores);
    EXPECT_EQ(std::vector<int>{1}, WatchRows());
    Gui_Manager::Instance().PerformAction(MenuId::Back);
    Frame();
    table.LoadFromBytes(before);
    table.Save();
}

// After DemoIdleSeconds of a main menu left alone the demo plays, silently and recording nothing;
// a key or a click brings the menu back at once.
TEST_F(WatchTest, DemoStartsOnAnIdleMenuAndAnyInputEndsIt)
{
    const sf::Event click = []
    {
        sf::Event event{};
        event.type = sf::Event::MouseButtonPressed;
        event.mouseButton.button = sf::Mouse::Left;
        return event;
    }();
    // The best local replay is the demo.
    const auto demo = RecordedGame();
    std::string error;
    ASSERT_TRUE(ReplayStore(ReplayStore::DefaultFolder()).Save(*demo, game.GetHighscores(), error)) << error;
    const int gamesBefore = game.GetSettings().games;
    for (const sf::Event& input : {KeyEvent(sf::Keyboard::A), click})
    {
        ASSERT_EQ(GameManager::MainMenu, game.GetState());
        const float dt = 1.f / 60.f;
        // A move of the pointer is input too: the idle clock starts again.
        Frames(600, dt);
        MoveMouse(10.f, 10.f);
        Frame(dt);
        EXPECT_LT(game.GetMenuIdle(), 1.f);
        Frames(static_cast<int>(GameManager::DemoIdleSeconds * 60.f) - 10, dt);
        EXPECT_EQ(GameManager::MainMenu, game.GetState());
        ASSERT_GT(RunUntil([&] { return game.IsDemo(); }, 30), 0);
        ASSERT_GT(
            RunUntil([&] { return game.GetPreviousState() == GameManager::Play && game.GetStepCount() > 100; }, 400),
            0);
        Push(input);
        Frames(2);
        EXPECT_EQ(GameManager::MainMenu, game.GetPreviousState());
        EXPECT_FALSE(game.IsDemo());
        EXPECT_EQ(Gui_Manager::MainMenuScreen, Gui_Manager::Instance().GetCurrentScreen());
        EXPECT_EQ(1u, ReplayStore(ReplayStore::DefaultFolder()).List().size());
        EXPECT_EQ(gamesBefore, game.GetSettings().games) << "the demo is not one of the player's games";
    }
}

// The best game of a level keeps its replay though it misses the top ten of all levels, and the
// level's tab offers it.
TEST_F(WatchTest, ALevelsBestKeepsItsReplayAndItsTabOffersIt)
{
    Replay easy = *RecordedGame();
    HighscoreTable& table = game.GetHighscores();
    const std::string before = table.ToBytes();
    std::string bytes;
    for (int i = 0; i < 10; ++i)
        bytes += "\nHard" + std::to_string(i) + " " + std::to_string(990000 + i);
    table.LoadFromBytes(bytes + "\nEasy 50\n#levels L44444444442");
    easy.player = "Easy";
    easy.result.finalScore = 50;
    std::string error;
    ReplayStore store(ReplayStore::DefaultFolder());
    ASSERT_TRUE(store.Save(easy, table, error)) << error;
    const fs::path kept = store.LastSaved();
    // More games than the folder keeps of the recent ones, none of them in any table.
    Replay nobody = easy;
    nobody.player = "Nobody";
    nobody.result.finalScore = 1;
    for (std::size_t i = 0; i <= ReplayStore::KeptRecent; ++i)
        ASSERT_TRUE(store.Save(nobody, table, error)) << error;
    EXPECT_TRUE(fs::exists(kept)) << "the best easy game's replay";
    table.Save();

    Gui_Manager::Instance().PerformAction(MenuId::Highscores);
    EXPECT_TRUE(WatchRows().empty()) << "the table of all levels shows the hard games only";
    Gui_Manager::Instance().PerformAction(MenuId::LocalLevel + 1);
    EXPECT_EQ(std::vector<int>{0}, WatchRows()) << "the easy tab";
    Gui_Manager::Instance().PerformAction(MenuId::Back);
    Frame();
    table.LoadFromBytes(before);
    table.Save();
}
