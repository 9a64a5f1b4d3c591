// The way out of a game through the game flow: "Main menu" on the pause screen asks once, and
// leaving then scores nothing and keeps no replay; thinking better of it plays on as if nothing
// had been clicked.

#include "PlayHarness.hpp"

#include "engine/EventManager.hpp"
#include "game/CBig.hpp"
#include "game/ReplayStore.hpp"
#include "gui/Gui_Manager.hpp"

#include <filesystem>

using namespace PlayHarness;
namespace fs = std::filesystem;

namespace
{
void PressKey(sf::Keyboard::Key key)
{
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key.code = key;
    vorn::EventManager::Instance()->PushEvent(event);
    Frame();
}

/// A person's click on the pause screen's button of that action: press, a frame, release.
void ClickButton(PauseMenu::Action action)
{
    const GameManager& game = GameManager::Instance();
    for (const PauseMenu::Button& button : game.GetPauseMenu().Buttons(false))
    {
        if (button.action != action)
            continue;
        MoveMouse(button.area.left + button.area.width * 0.5f, button.area.top + button.area.height * 0.5f);
        PressLeft();
        Frame();
        ReleaseLeft();
        Frame();
        return;
    }
    ADD_FAILURE() << "no such button on the pause screen's page";
}

std::size_t KeptReplays()
{
    return ReplayStore(ReplayStore::DefaultFolder()).List().size();
}

class PauseMenuTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        std::error_code ignored;
        fs::remove_all(ReplayStore::DefaultFolder(), ignored);
    }
    void TearDown() override
    {
        PlayTest::TearDown();
        std::error_code ignored;
        fs::remove_all(ReplayStore::DefaultFolder(), ignored);
    }
};
} // namespace

TEST_F(PauseMenuTest, LeavingFromThePauseScoresNothingAndKeepsNoReplay)
{
    const std::string tableBefore = game.GetHighscores().ToBytes();
    const int gamesBefore = game.GetSettings().games;
    StartGame(4);
    HoldClock(true);
    // Ten seconds of a hard game: a time bonus that an empty local table would take.
    Frames(600);
    ASSERT_GT(game.FinalScore(), 0);

    PressKey(sf::Keyboard::Escape);
    ASSERT_TRUE(game.IsPaused());
    ClickButton(PauseMenu::Action::AskToLeave);
    // One question first: the game is still there, paused.
    EXPECT_TRUE(game.IsPaused());
    EXPECT_EQ(GameManager::Play, game.GetState());
    EXPECT_EQ(PauseMenu::Page::ConfirmLeave, game.GetPauseMenu().GetPage());
    // A click off the buttons does not answer it.
    MoveMouse(400.f, 560.f);
    PressLeft();
    Frame();
    ReleaseLeft();
    Frame();
    EXPECT_TRUE(game.IsPaused());

    ClickButton(PauseMenu::Action::Leave);
    Frames(2);
    EXPECT_EQ(GameManager::MainMenu, game.GetPreviousState());
    EXPECT_EQ(Gui_Manager::MainMenuScreen, Gui_Manager::Instance().GetCurrentScreen());
    EXPECT_FALSE(game.IsPaused());
    EXPECT_TRUE(game.GetLittles().empty());
    EXPECT_TRUE(game.GetBigEaters().empty());
    EXPECT_EQ(0, game.GetScore());
    EXPECT_EQ(tableBefore, game.GetHighscores().ToBytes());
    EXPECT_EQ(0u, KeptReplays());
    EXPECT_EQ(nullptr, game.GetLastReplay());
    EXPECT_EQ(gamesBefore, game.GetSettings().games) << "a game left is no hinted game used up";

    // The next game is played, ended and kept as usual, and counted.
    StartGame(4);
    Frames(120);
    game.GetBigEaters().front()->SetAttacked();
    ASSERT_GT(RunUntil([&] { return game.GetState() == GameManager::GameOver; }, 300), 0);
    BackToMainMenu();
    EXPECT_EQ(gamesBefore + 1, game.GetSettings().games);
    EXPECT_EQ(1u, KeptReplays());
}

TEST_F(PauseMenuTest, PlayingOnFromTheQuestionLeavesPlayAsIfNothingWasClicked)
{
    StartGame(4, 777);
    Frames(120);
    PressKey(sf::Keyboard::Escape);
    ClickButton(PauseMenu::Action::AskToLeave);
    ClickButton(PauseMenu::Action::PlayOn);
    EXPECT_FALSE(game.IsPaused());
    Frames(60);
    // Esc on the question plays on too, as it does on the pause screen.
    PressKey(sf::Keyboard::P);
    ClickButton(PauseMenu::Action::AskToLeave);
    PressKey(sf::Keyboard::Escape);
    EXPECT_FALSE(game.IsPaused());
    EXPECT_EQ(GameManager::Play, game.GetState());
    Frames(60);

    const std::uint32_t steps = game.GetStepCount();
    const std::uint64_t hash = game.StateHash();
    const std::shared_ptr<const Replay> replay = game.CutRecording();
    ASSERT_NE(nullptr, replay);
    // No press reached play: the clicks were the pause screen's.
    for (const Replay::Change& change : replay->changes)
        EXPECT_EQ(PlayInput::Up, change.input.button) << "step " << change.step;

    // The same game left alone reaches the same state at the same step.
    BackToMainMenu();
    StartGame(4, 777);
    ASSERT_GT(RunUntil([&] { return game.GetStepCount() >= steps; }, 1000), 0);
    EXPECT_EQ(steps, game.GetStepCount());
    EXPECT_EQ(hash, game.StateHash());
}
