// The options screen of the main menu, driven frame by frame as the player would: taps (press and
// release in one frame), held clicks that drag a bar, and the keys alone. The volumes are read back
// from the audio library (the gain of each music and sound) and from the settings file.

#include "GuiTestEnvironment.hpp"

#include "engine/DataManager.hpp"
#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/GameManager.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/OptionsScreen.hpp"

#include <SFML/Audio/Listener.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr float FrameTime = 1.f / 60.f;
using Row = OptionsScreen::Row;

sf::Event MoveTo(float x, float y)
{
    sf::Event event{};
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = static_cast<int>(x);
    event.mouseMove.y = static_cast<int>(y);
    return event;
}

sf::Event Button(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    event.mouseButton.button = sf::Mouse::Left;
    return event;
}

sf::Event Key(sf::Keyboard::Key code)
{
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key.code = code;
    return event;
}

std::string SettingsBytes()
{
    std::ifstream in(SettingsFile::Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The centre of the step of a bar that stands for `volume` (10 to 100).
sf::Vector2f StepOf(Row row, int volume)
{
    const sf::FloatRect bar = OptionsScreen::BarArea(row);
    const float pitch = (bar.width + 4.f) / 10.f;
    return {bar.left + pitch * (static_cast<float>(volume) / 10.f - 1.f) + (pitch - 4.f) * 0.5f,
            bar.top + bar.height * 0.5f};
}

sf::Vector2f CentreOf(const sf::FloatRect& area)
{
    return {area.left + area.width * 0.5f, area.top + area.height * 0.5f};
}

class OptionsScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vorn::SFMLManager* render = vorn::SFMLManager::Instance();
        if (render->GetWindow() == nullptr)
            render->CreateWindow();
        vorn::InputManager::Instance();
        // The music and sounds whose gains are read (the game registers them at start-up).
        vorn::DataManager* data = vorn::DataManager::Instance();
        data->LoadMusic("menu", "../media/sounds/menu.ogg");
        data->LoadSound("BigIsEating", "../media/sounds/grosmonstre.wav");
        ASSERT_TRUE(data->HasMusic("menu"));
        ASSERT_TRUE(data->HasSound("BigIsEating"));
        std::remove(SettingsFile::Path().c_str());
        game.LoadSettings();
        game.SetState(GameManager::MainMenu);
        Frame({MoveTo(1, 599), Button(sf::Event::MouseButtonReleased)});
        Frame({});
        ASSERT_EQ(GameManager::MainMenu, game.GetPreviousState());
        ASSERT_EQ(Gui_Manager::MainMenuScreen, gui.GetCurrentScreen());
    }

    void TearDown() override
    {
        if (game.IsMuted())
            game.SetMuted(false);
        if (vorn::SFMLManager::Instance()->IsFullscreen())
            game.SetFullscreen(false);
        game.SetMusicVolume(100);
        game.SetEffectsVolume(100);
        gui.ShowScreen(Gui_Manager::MainMenuScreen);
        std::remove(SettingsFile::Path().c_str());
    }

    /// One frame of the loop with these events.
    void Frame(const std::vector<sf::Event>& events)
    {
        vorn::InputManager::Instance()->Update();
        for (const sf::Event& event : events)
            vorn::EventManager::Instance()->PushEvent(event);
        vorn::SFMLManager::Instance()->GetWindow()->clear();
        game.Update(FrameTime);
        vorn::EventManager::Instance()->ClearFrameEvents();
    }

    /// A tap: pressed and let go within one frame, as a touchpad sends it.
    void Tap(sf::Vector2f at)
    {
        Frame({MoveTo(at.x, at.y), Button(sf::Event::MouseButtonPressed), Button(sf::Event::MouseButtonReleased)});
        Frame({});
    }

    void Press(sf::Vector2f at) { Frame({MoveTo(at.x, at.y), Button(sf::Event::MouseButtonPressed)}); }
    void Release() { Frame({Button(sf::Event::MouseButtonReleased)}); }

    void Keys(const std::vector<sf::Keyboard::Key>& keys)
    {
        for (const sf::Keyboard::Key key : keys)
            Frame({Key(key)});
    }

    void OpenOptions()
    {
        Tap({215.f, 65.f});
        ASSERT_EQ(Gui_Manager::OptionsMenuScreen, gui.GetCurrentScreen());
    }

    static float MusicGain() { return vorn::DataManager::Instance()->GetMusic("menu")->getVolume(); }
    static float EffectsGain() { return vorn::DataManager::Instance()->GetSound("BigIsEating")->getVolume(); }

    Gui_Manager& gui = Gui_Manager::Instance();
    GameManager& game = GameManager::Instance();
};
} // namespace

TEST_F(OptionsScreenTest, ATapOrAHeldDragSetsAVolumeAtOnceAndTheFileKeepsIt)
{
    OpenOptions();
    EXPECT_NEAR(100.f, MusicGain(), 0.01f) << "no settings file: full volume";

    Tap(StepOf(Row::Music, 30));
    EXPECT_NEAR(30.f, MusicGain(), 0.01f);
    EXPECT_NEAR(100.f, EffectsGain(), 0.01f) << "the effects are apart";
    EXPECT_FALSE(gui.GetOptions().IsDragging()) << "a tap holds nothing";
    EXPECT_NE(std::string::npos, SettingsBytes().find("music 30\n"));

    // A held click on the last step, then a drag to the left: the music follows every frame,
    // before the button is let go; past the bar's left end it is 0.
    Press(StepOf(Row::Music, 100));
    EXPECT_NEAR(100.f, MusicGain(), 0.01f);
    for (const int volume : {90, 60, 20})
    {
        const sf::Vector2f at = StepOf(Row::Music, volume);
        // Off the bar's height too: a drag holds the bar, wherever the pointer goes.
        Frame({MoveTo(at.x, at.y + 70.f)});
        EXPECT_TRUE(gui.GetOptions().IsDragging());
        EXPECT_NEAR(static_cast<float>(volume), MusicGain(), 0.01f);
    }
    Frame({MoveTo(OptionsScreen::BarArea(Row::Music).left - 100.f, 300.f)});
    EXPECT_NEAR(0.f, MusicGain(), 0.01f);
    Release();
    EXPECT_FALSE(gui.GetOptions().IsDragging());
    const sf::Vector2f after = StepOf(Row::Music, 80);
    Frame({MoveTo(after.x, after.y)});
    EXPECT_NEAR(0.f, MusicGain(), 0.01f) << "once let go the pointer changes nothing";
    EXPECT_NE(std::string::npos, SettingsBytes().find("music 0\n"));

    // The effects bar, with a person's click: the press sets it, the release only lets go.
    Press(StepOf(Row::Effects, 70));
    Release();
    EXPECT_NEAR(70.f, EffectsGain(), 0.01f);
    EXPECT_NEAR(0.f, MusicGain(), 0.01f);

    // A level's music registered later plays at the music's volume from the start.
    ASSERT_TRUE(vorn::DataManager::Instance()->ReplaceMusic("bgmusic", "../media/sounds/level1.ogg"));
    EXPECT_NEAR(0.f, vorn::DataManager::Instance()->GetMusic("bgmusic")->getVolume(), 0.01f);

    // The next start reads them back.
    game.GetSettings() = SettingsFile();
    game.LoadSettings();
    EXPECT_EQ(0, game.GetSettings().musicVolume);
    EXPECT_EQ(70, game.GetSettings().effectsVolume);
    EXPECT_NEAR(70.f, EffectsGain(), 0.01f);

    // Back, with a tap on its button.
    Tap(CentreOf(OptionsScreen::HitArea(Row::Back)));
    EXPECT_EQ(Gui_Manager::MainMenuScreen, gui.GetCurrentScreen());
}

TEST_F(OptionsScreenTest, TheKeysAloneWorkTheScreen)
{
    OpenOptions();
    EXPECT_EQ(Row::Music, gui.GetOptions().GetSelected());
    Keys({sf::Keyboard::Left, sf::Keyboard::Left, sf::Keyboard::Left});
    EXPECT_NEAR(70.f, MusicGain(), 0.01f);
    Keys({sf::Keyboard::Right, sf::Keyboard::Right, sf::Keyboard::Right, sf::Keyboard::Right});
    EXPECT_NEAR(100.f, MusicGain(), 0.01f) << "no more than 100";

    Keys({sf::Keyboard::Down});
    EXPECT_EQ(Row::Effects, gui.GetOptions().GetSelected());
    for (int i = 0; i < 12; ++i)
        Keys({sf::Keyboard::Left});
    EXPECT_NEAR(0.f, EffectsGain(), 0.01f) << "no less than 0";
    EXPECT_NEAR(100.f, MusicGain(), 0.01f);

    // Full screen on with Enter, off with Left; the file keeps the choice.
    Keys({sf::Keyboard::Down});
    ASSERT_EQ(Row::Fullscreen, gui.GetOptions().GetSelected());
    Keys({sf::Keyboard::Return});
    EXPECT_TRUE(vorn::SFMLManager::Instance()->IsFullscreen());
    EXPECT_NE(std::string::npos, SettingsBytes().find("fullscreen 1\n"));
    Keys({sf::Keyboard::Left});
    EXPECT_FALSE(vorn::SFMLManager::Instance()->IsFullscreen());

    // The hints again: the count of games starts over.
    game.GetSettings().games = 5;
    Keys({sf::Keyboard::Down, sf::Keyboard::Return});
    EXPECT_EQ(0, game.GetSettings().games);
    EXPECT_NE(std::string::npos, SettingsBytes().find("games 0\n"));

    // Up from the first row goes round to the back button; Enter there leaves.
    Keys({sf::Keyboard::Down, sf::Keyboard::Down});
    EXPECT_EQ(Row::Music, gui.GetOptions().GetSelected());
    Keys({sf::Keyboard::Up});
    EXPECT_EQ(Row::Back, gui.GetOptions().GetSelected());
    Keys({sf::Keyboard::Return});
    Frame({});
    EXPECT_EQ(Gui_Manager::MainMenuScreen, gui.GetCurrentScreen());

    // Esc leaves as well, from any row.
    OpenOptions();
    Keys({sf::Keyboard::Down, sf::Keyboard::Escape});
    Frame({});
    EXPECT_EQ(Gui_Manager::MainMenuScreen, gui.GetCurrentScreen());
    EXPECT_EQ(GameManager::MainMenu, game.GetState()) << "Esc does not quit from the menu";
}

TEST_F(OptionsScreenTest, MuteSilencesEverythingAndUnmutesToTheChosenVolumes)
{
    OpenOptions();
    Tap(StepOf(Row::Music, 40));
    Tap(StepOf(Row::Effects, 70));
    Keys({sf::Keyboard::M});
    EXPECT_TRUE(game.IsMuted());
    EXPECT_NEAR(0.f, sf::Listener::getGlobalVolume(), 0.01f);
    // Set while muted: kept for when the sound comes back.
    Keys({sf::Keyboard::Up, sf::Keyboard::Left});
    EXPECT_NEAR(0.f, sf::Listener::getGlobalVolume(), 0.01f);
    Keys({sf::Keyboard::M});
    EXPECT_FALSE(game.IsMuted());
    EXPECT_NEAR(100.f, sf::Listener::getGlobalVolume(), 0.01f);
    EXPECT_NEAR(30.f, MusicGain(), 0.01f);
    EXPECT_NEAR(70.f, EffectsGain(), 0.01f);
}

TEST_F(OptionsScreenTest, TheClickThatOpensTheScreenIsNoPressOnIt)
{
    // A press on the options badge held while the pointer travels to where a bar will be, and let
    // go there: a button acts on a press and a release on it, so nothing opens.
    const sf::Vector2f bar = StepOf(Row::Music, 20);
    Press({215.f, 65.f});
    Frame({MoveTo(bar.x, bar.y)});
    Release();
    EXPECT_EQ(Gui_Manager::MainMenuScreen, gui.GetCurrentScreen());

    // A person's click on it, pressed, held a moment and let go: the screen opens on the release,
    // the click sets nothing, and the first press on it counts.
    Press({215.f, 65.f});
    Frame({});
    Release();
    Frame({});
    ASSERT_EQ(Gui_Manager::OptionsMenuScreen, gui.GetCurrentScreen());
    Frame({MoveTo(bar.x, bar.y)});
    EXPECT_FALSE(gui.GetOptions().IsDragging());
    EXPECT_NEAR(100.f, MusicGain(), 0.01f);
    EXPECT_EQ(Row::Music, gui.GetOptions().GetSelected()) << "the pointer over a row chooses it";
    Tap(bar);
    EXPECT_NEAR(20.f, MusicGain(), 0.01f);
}

TEST(OptionsScreenLayout, EachStepOfABarStandsForItsVolume)
{
    const sf::FloatRect bar = OptionsScreen::BarArea(Row::Music);
    EXPECT_EQ(0, OptionsScreen::VolumeAt(bar.left - 20.f));
    EXPECT_EQ(10, OptionsScreen::VolumeAt(bar.left + 1.f));
    EXPECT_EQ(100, OptionsScreen::VolumeAt(bar.left + bar.width - 1.f));
    EXPECT_EQ(100, OptionsScreen::VolumeAt(bar.left + bar.width + 50.f));
    for (int volume = 10; volume <= 100; volume += 10)
        EXPECT_EQ(volume, OptionsScreen::VolumeAt(StepOf(Row::Music, volume).x)) << volume;
    // Every row can be reached, and no two rows share a point.
    for (int i = 0; i < OptionsScreen::RowCount; ++i)
        for (int j = i + 1; j < OptionsScreen::RowCount; ++j)
            EXPECT_FALSE(
                OptionsScreen::HitArea(static_cast<Row>(i)).intersects(OptionsScreen::HitArea(static_cast<Row>(j))))
                << i << " and " << j;
}
