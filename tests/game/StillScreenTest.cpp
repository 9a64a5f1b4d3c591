// Still screens: which screens keep their picture until an input or a timed change, and for how
// long, so that the frame loop draws nothing new meanwhile; and that the time waited still counts
// where a still screen counts time (the main menu's demo).

#include "PlayHarness.hpp"

#include "engine/EventManager.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/MenuScreens.hpp"

#include <SFML/Window/Event.hpp>

using namespace PlayHarness;

namespace
{
void PressKey(sf::Keyboard::Key key)
{
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key.code = key;
    vorn::EventManager::Instance()->PushEvent(event);
}

class StillScreenTest : public PlayTest
{
};
} // namespace

// Left alone, the main menu changes when its demo is due: it is still until then, and the time the
// loop waits counts towards the demo as frames would. (These tests have no demo to play: the menu
// then waits its idle time again.)
TEST_F(StillScreenTest, TheMainMenuIsStillUntilItsDemoIsDue)
{
    MoveMouse(10.f, 10.f);
    Frames(3);
    const float idle = game.GetMenuIdle();
    ASSERT_LT(idle, 1.f);
    EXPECT_FLOAT_EQ(GameManager::DemoIdleSeconds - idle, game.StillFor());
    game.PassStillTime(5.f);
    EXPECT_FLOAT_EQ(idle + 5.f, game.GetMenuIdle());
    EXPECT_FLOAT_EQ(GameManager::DemoIdleSeconds - idle - 5.f, game.StillFor());
    game.PassStillTime(GameManager::DemoIdleSeconds);
    EXPECT_EQ(0.f, game.StillFor()) << "the demo is due";
    Frame();
    EXPECT_FALSE(game.IsDemo());
    EXPECT_GT(game.StillFor(), GameManager::DemoIdleSeconds - 1.f) << "no demo: the idle clock starts again";

    // "Hints on" goes away by itself (its time is the wall clock's, which only frames move here).
    PressKey(sf::Keyboard::H);
    Frame();
    EXPECT_FLOAT_EQ(2.5f, game.StillFor());
    AdvanceClock(1.f);
    EXPECT_FLOAT_EQ(1.5f, game.StillFor());
    AdvanceClock(2.f);
    EXPECT_GT(game.StillFor(), 2.5f);
}

// The other screens of the menus, the game over and the pause screen have no timed change; play,
// loading and a state about to be entered are drawn every frame.
TEST_F(StillScreenTest, OnlyTheMenusTheGameOverAndThePauseAreStill)
{
    Gui_Manager& gui = Gui_Manager::Instance();
    for (const int screen : {MenuId::Credits, MenuId::Highscores, MenuId::Solo})
    {
        gui.PerformAction(screen);
        Frames(2);
        EXPECT_EQ(MenuScreens::NeverChanges, game.StillFor()) << "screen of button " << screen;
        EXPECT_EQ(0.f, game.GetMenuIdle()) << "the demo waits on the main menu only";
        game.PassStillTime(30.f);
        EXPECT_EQ(0.f, game.GetMenuIdle());
        gui.PerformAction(MenuId::Back);
        Frames(2);
    }

    game.SetLevel(2);
    game.SetState(GameManager::Loading);
    EXPECT_EQ(0.f, game.StillFor()) << "a state about to be entered";
    Frame();
    EXPECT_EQ(0.f, game.StillFor()) << "loading";
    ASSERT_GT(RunUntil([&] { return game.GetPreviousState() == GameManager::Play; }, 60), 0);
    Frame();
    EXPECT_EQ(0.f, game.StillFor()) << "play";
    PressKey(sf::Keyboard::P);
    Frames(2);
    ASSERT_TRUE(game.IsPaused());
    EXPECT_EQ(MenuScreens::NeverChanges, game.StillFor()) << "the pause screen";
    PressKey(sf::Keyboard::P);
    Frame();
    EXPECT_EQ(0.f, game.StillFor()) << "play again";

    game.SetState(GameManager::GameOver);
    EXPECT_EQ(0.f, game.StillFor()) << "a game over about to be entered";
    Frame();
    EXPECT_EQ(0.f, game.StillFor()) << "the frame that enters the game over draws nothing of it";
    Frame();
    EXPECT_GT(game.StillFor(), 0.f) << "the game-over screen";
}
