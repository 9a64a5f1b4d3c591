// The way out of a game through the game flow: "Main menu" on the pause screen asks once, and
// leaving then scores nothing and keeps no replay; thinking better of it plays on as if nothing
// had been clicked. The options of the pause change the sound and come back to it.

#include "PlayHarness.hpp"

#include "engine/EventManager.hpp"
#include "game/CBig.hpp"
#include "game/ReplayStore.hpp"
#include "engine/DataManager.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/OptionsScreen.hpp"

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
    EXPECT_EQ(nullptr, game.GetPlay()) << "the field is gone with its game";
    EXPECT_EQ(0, game.GetScore());
    EXPECT_EQ(tableBefore, game.GetHighscores().ToBytes());
    EXPECT_EQ(0u, KeptReplays());
    EXPECT_EQ(nullptr, game.GetLastReplay());
    EXPECT_EQ(gamesBefore, game.GetSettings().games) << "a game left is no hinted game used up";

    // The next game is played, ended and kept as usual, and counted.
    StartGame(4);
    Frames(120);
    game.GetPlay()->GetBigEaters().front()->SetAttacked();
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

namespace
{
/// The middle of the step of a bar of the options that stands for `volume` (10 to 100).
sf::Vector2f OptionsStep(OptionsScreen::Row row, int volume)
{
    const sf::FloatRect bar = OptionsScreen::BarArea(row);
    for (float x = bar.left; x < bar.left + bar.width; x += 1.f)
        if (OptionsScreen::VolumeAt(x) == volume)
            return {x + 8.f, bar.top + bar.height * 0.5f};
    ADD_FAILURE() << "no step of " << volume;
    return {};
}
} // namespace

TEST_F(PauseMenuTest, TheOptionsOfThePauseGoBackToItAndTouchNothingOfPlay)
{
    StartGame(4, 777);
    Frames(120);
    vorn::DataManager* data = vorn::DataManager::Instance();
    PressKey(sf::Keyboard::Escape);
    ClickButton(PauseMenu::Action::ShowOptions);
    ASSERT_EQ(PauseMenu::Page::Options, game.GetPauseMenu().GetPage());
    EXPECT_TRUE(game.GetPauseMenu().Buttons(false).empty()) << "the options draw their own";

    // A tap on the effects bar, then a held click dragging the music down: the level's music
    // follows while the button is held.
    const sf::Vector2f effects = OptionsStep(OptionsScreen::Row::Effects, 40);
    MoveMouse(effects.x, effects.y);
    PressLeft();
    ReleaseLeft();
    Frames(2);
    EXPECT_EQ(40, game.GetSettings().effectsVolume);
    EXPECT_NEAR(40.f, data->GetSound("BigIsEating")->getVolume(), 0.01f);
    const sf::Vector2f loud = OptionsStep(OptionsScreen::Row::Music, 100);
    const sf::Vector2f half = OptionsStep(OptionsScreen::Row::Music, 50);
    MoveMouse(loud.x, loud.y);
    PressLeft();
    Frame();
    MoveMouse(half.x, half.y);
    Frame();
    EXPECT_NEAR(50.f, data->GetMusic("bgmusic")->getVolume(), 0.01f);
    ReleaseLeft();
    Frame();
    EXPECT_TRUE(game.IsPaused()) << "no click on the options plays on";

    // Esc goes back to the pause, not into the game; the options' back button too.
    PressKey(sf::Keyboard::Escape);
    EXPECT_EQ(PauseMenu::Page::Paused, game.GetPauseMenu().GetPage());
    EXPECT_TRUE(game.IsPaused());
    ClickButton(PauseMenu::Action::ShowOptions);
    const sf::FloatRect back = OptionsScreen::HitArea(OptionsScreen::Row::Back);
    MoveMouse(back.left + back.width * 0.5f, back.top + back.height * 0.5f);
    PressLeft();
    Frame();
    ReleaseLeft();
    Frame();
    EXPECT_EQ(PauseMenu::Page::Paused, game.GetPauseMenu().GetPage());
    EXPECT_TRUE(game.IsPaused());
    // From the options, P plays on at once.
    ClickButton(PauseMenu::Action::ShowOptions);
    PressKey(sf::Keyboard::P);
    EXPECT_FALSE(game.IsPaused());
    Frames(60);

    const std::uint32_t steps = game.GetStepCount();
    const std::uint64_t hash = game.StateHash();
    const std::shared_ptr<const Replay> replay = game.CutRecording();
    ASSERT_NE(nullptr, replay);
    for (const Replay::Change& change : replay->changes)
        EXPECT_EQ(PlayInput::Up, change.input.button) << "step " << change.step;

    // The same game left alone reaches the same state at the same step.
    BackToMainMenu();
    game.SetMusicVolume(100);
    game.SetEffectsVolume(100);
    StartGame(4, 777);
    ASSERT_GT(RunUntil([&] { return game.GetStepCount() >= steps; }, 1000), 0);
    EXPECT_EQ(steps, game.GetStepCount());
    EXPECT_EQ(hash, game.StateHash());
}
