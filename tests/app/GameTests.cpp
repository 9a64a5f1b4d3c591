/*
 * Drives the real Game singleton through its life: opening the window, full screen, input frames,
 * the quit state and shutdown. A global environment points XDG_DATA_HOME at a temporary folder
 * before the first test, and the fixture gives each test a fresh working folder and destroys the
 * game after it. The tests feed events to the game directly or through the event manager, then
 * read the outcome from the engine and game singletons. As that state is shared by the process,
 * each test relies on the one before having been torn down.
 */
#include "app/Game.hpp"

#include "engine/DataManager.hpp"
#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/GameManager.hpp"
#include "game/Map.hpp"
#include "game/SettingsFile.hpp"
#include "gui/PlayerFiles.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <unistd.h>

namespace
{

/// The player's files of the whole test program go to a data folder of its own, never the real home.
class PlayerDataEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's data.
        m_data = std::filesystem::temp_directory_path() / ("greatgulp-app-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_data / PlayerFiles::FolderName);
        ::setenv("XDG_DATA_HOME", m_data.c_str(), 1);
    }

    void TearDown() override
    {
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the run.
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
    }

private:
    std::filesystem::path m_data;
};

// GoogleTest owns the environment and deletes it. The variable exists only so that the
// registration runs during static initialisation, before the tests start.
const auto* const g_playerData = ::testing::AddGlobalTestEnvironment(new PlayerDataEnvironment);

/// Runs the test from an empty run folder of its own, so that no media is found.
class GameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        m_root =
            std::filesystem::temp_directory_path() / ("greatgulp-app-test-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(m_root / "bin");
        // Relative paths such as ../media lead from bin to m_root/media, which is never created.
        std::filesystem::current_path(m_root / "bin");
    }

    void TearDown() override
    {
        // Also runs after tests that destroyed the game themselves, so a second Destroy() has to
        // be harmless.
        Game::Destroy();
        // Leave the run folder before deleting it: the next SetUp() asks for the current path,
        // which fails once that folder is gone.
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_root;
};

TEST_F(GameTest, ConstructionOpensTheTitledWindowWithEverythingInPlace)
{
    Game* game = Game::Instance();
    EXPECT_EQ(game, Game::Instance());
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    ASSERT_NE(render->GetWindow(), nullptr);
    EXPECT_TRUE(render->GetWindow()->isOpen());
    EXPECT_EQ(render->GetTitle(), "The Great Gulp");
    EXPECT_EQ(render->GetWindow()->getSize(), sf::Vector2u(800, 600));
    EXPECT_NE(vorn::InputManager::Instance()->FirstMouse(), nullptr);
    EXPECT_EQ(vorn::EventManager::Instance()->ObserverCount(sf::Event::Closed), 1u);

    // The sounds are missing here: their names give the silent default, which plays harmlessly.
    vorn::DataManager* data = vorn::DataManager::Instance();
    EXPECT_FALSE(data->HasSound("BigIsEating"));
    // The same pointer, not just an equal sound: a missing name shares the default object.
    EXPECT_EQ(data->GetSound("BigIsEating"), data->GetSound("DefaultSound"));
    data->GetSound("BigIsEating")->play();
    EXPECT_EQ(data->GetMusic("menu"), data->GetMusic("DefaultMusic"));
}

TEST_F(GameTest, ClosingTheWindowAsksForTheQuitState)
{
    Game* game = Game::Instance();
    sf::Event resized;
    resized.type = sf::Event::Resized;
    // Another event type comes first, while the state is still untouched by a close.
    game->OnEvent(resized);
    EXPECT_NE(GameManager::Instance().GetState(), GameManager::Quit);

    sf::Event closed;
    closed.type = sf::Event::Closed;
    // Sent through the event manager, this also proves that the game is registered for Closed. The
    // state is read with no frame in between, so delivery has to be immediate.
    vorn::EventManager::Instance()->PushEvent(closed);
    EXPECT_EQ(GameManager::Instance().GetState(), GameManager::Quit);
}

TEST_F(GameTest, TheLoopEndsOnceTheQuitStateClosesTheWindow)
{
    Game* game = Game::Instance();
    sf::Event closed;
    closed.type = sf::Event::Closed;
    game->OnEvent(closed);
    game->Run(); // enters the quit state, then closes the window on the next frame
    EXPECT_FALSE(vorn::SFMLManager::Instance()->GetWindow()->isOpen());
    EXPECT_GT(vorn::SFMLManager::Instance()->GetCurrentFrameTime(), vorn::SFMLManager::Instance()->GetStartTime());
}

sf::Event KeyPress(sf::Keyboard::Key code, bool alt)
{
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key.code = code;
    event.key.alt = alt;
    return event;
}

std::string SettingsBytes()
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(SettingsFile::Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GameTest, F11AndAltEnterSwitchFullScreenAndTheNextStartKeepsIt)
{
    Game* game = Game::Instance();
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    ASSERT_FALSE(render->IsFullscreen());
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();

    game->OnEvent(KeyPress(sf::Keyboard::Return, false));
    EXPECT_FALSE(render->IsFullscreen()) << "Enter alone is not the key";
    game->OnEvent(KeyPress(sf::Keyboard::F11, false));
    ASSERT_TRUE(render->IsFullscreen());
    EXPECT_EQ(render->GetWindow()->getSize(), sf::Vector2u(desktop.width, desktop.height));
    EXPECT_TRUE(render->GetWindow()->isOpen());
    // The view keeps the 800 by 600 field whatever the desktop's size, so game coordinates stay
    // the same in full screen.
    EXPECT_EQ(render->GetWindow()->getView().getSize(), sf::Vector2f(800.f, 600.f));
    EXPECT_NE(SettingsBytes().find("fullscreen 1\n"), std::string::npos);

    Game::Destroy();
    // The old pointers died with the game, so both are fetched again.
    game = Game::Instance();
    render = vorn::SFMLManager::Instance();
    EXPECT_TRUE(render->IsFullscreen()) << "the next start opens full screen";
    EXPECT_EQ(render->GetWindow()->getSize(), sf::Vector2u(desktop.width, desktop.height));

    // F11 switched full screen on and Alt+Enter switches it off, so both keys are covered. It also
    // leaves the window as the saved choice, which outlives Game::Destroy().
    game->OnEvent(KeyPress(sf::Keyboard::Return, true));
    EXPECT_FALSE(render->IsFullscreen());
    EXPECT_EQ(render->GetWindow()->getSize(), sf::Vector2u(800, 600));
    EXPECT_EQ(SettingsBytes().find("fullscreen"), std::string::npos) << "a window is the default";
}

TEST_F(GameTest, BeginFrameAgesInputBeforeTheNewEvents)
{
    Game* game = Game::Instance();
    vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
    sf::Event press;
    press.type = sf::Event::MouseButtonPressed;
    press.mouseButton.button = sf::Mouse::Left;
    // The press reaches the mouse before the frame begins, so BeginFrame() has to treat it as old
    // input.
    mouse->OnEvent(press);
    EXPECT_TRUE(game->BeginFrame());
    EXPECT_EQ(mouse->ButtonState(sf::Mouse::Left), 2);
}

TEST_F(GameTest, ShutdownTakesTheEngineDown)
{
    Game::Instance();
    vorn::DataManager::Instance()->GetImage("DefaultImage");
    Game::Destroy();
    // Exists() only asks, while Instance() would create the singleton, so these checks come before
    // the Instance() calls below.
    EXPECT_FALSE(Game::Exists());
    // Every engine singleton went, and none was brought back during the shutdown.
    EXPECT_FALSE(vorn::InputManager::Exists());
    EXPECT_FALSE(vorn::EventManager::Exists());
    EXPECT_FALSE(vorn::DataManager::Exists());
    EXPECT_FALSE(vorn::SFMLManager::Exists());
    // What is asked for now is built afresh: no window, no registrations.
    EXPECT_EQ(vorn::SFMLManager::Instance()->GetWindow(), nullptr);
    EXPECT_EQ(vorn::SFMLManager::Instance()->GetTitle(), "Vorn");
    EXPECT_EQ(vorn::EventManager::Instance()->ObserverCount(sf::Event::Closed), 0u);
    // The checks above created these two after the game had gone, so the test removes them itself.
    vorn::EventManager::Destroy();
    vorn::SFMLManager::Destroy();
}

TEST_F(GameTest, ShutdownLetsGoOfTheFieldBeforeTheResources)
{
    // A game in progress: the scene's drawables and the big eaters show registry images.
    Game::Instance();
    GameManager::Instance().StartHeadlessGame(2, 7);
    Map::Instance()->Load("../media/background/canyon_1.png");
    Map::Instance()->Draw(GameManager::Instance().GetPlay()->Figures(), {});
    ASSERT_NE(Map::Instance()->GetBackground(), nullptr);
    // Without a filled scene and a background here, the checks after the shutdown would pass
    // without proving anything.
    ASSERT_EQ(Map::Instance()->GetScene().size(), 2u);

    Game::Destroy();
    EXPECT_EQ(GameManager::Instance().GetPlay(), nullptr);
    EXPECT_TRUE(Map::Instance()->GetScene().empty());
    EXPECT_EQ(Map::Instance()->GetBackground(), nullptr);
    EXPECT_EQ(Map::Instance()->GetCounter(), nullptr);
    EXPECT_EQ(Map::Instance()->GetBlackFilter(), nullptr);
    // Asked last, so it also shows that reading the map did not bring the registry back.
    EXPECT_FALSE(vorn::DataManager::Exists());
}

} // namespace
