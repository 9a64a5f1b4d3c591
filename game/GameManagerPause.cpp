// Pause and mute of GameManager: the keys and window events that drive them, the play clock that
// stands still while paused, and the marks they put on screen.

#include "game/GameManager.hpp"

#include "engine/DataManager.hpp"
#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/Map.hpp"
#include "game/MixedStackMark.hpp"
#include "game/PlayFeedback.hpp"
#include "game/PlayHelpers.hpp"
#include "gui/Gui_Manager.hpp"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

namespace
{
/// The sounds of play that may be running when the game is paused.
const char* const PlaySounds[] = {"LittleIsCatching", "AgaIsCatching", "BigIsEating"};

bool LeftButtonDown()
{
    const vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
    const int state = mouse != nullptr ? mouse->ButtonState(0) : -1;
    return state == 1 || state == 2;
}

/// A small crossed-out speaker in the bottom-right corner, clear of every menu button.
void DrawSpeakerMark(sf::RenderWindow& window)
{
    const sf::Vector2f corner(748.f, 562.f);
    sf::RectangleShape back(sf::Vector2f(44.f, 30.f));
    back.setPosition(corner);
    back.setFillColor(sf::Color(20, 14, 30, 240));
    window.draw(back);
    sf::ConvexShape speaker(6);
    const sf::Vector2f points[6] = {{6.f, 10.f}, {12.f, 10.f}, {20.f, 3.f}, {20.f, 27.f}, {12.f, 20.f}, {6.f, 20.f}};
    for (std::size_t i = 0; i < 6; ++i)
        speaker.setPoint(i, corner + points[i]);
    speaker.setFillColor(sf::Color::White);
    window.draw(speaker);
    for (const float angle : {45.f, -45.f})
    {
        sf::RectangleShape bar(sf::Vector2f(14.f, 3.f));
        bar.setOrigin(7.f, 1.5f);
        bar.setPosition(corner + sf::Vector2f(32.f, 15.f));
        bar.setRotation(angle);
        bar.setFillColor(sf::Color(255, 90, 80));
        window.draw(bar);
    }
}
} // namespace

void GameManager::HandleFrameEvents()
{
    m_swallowPress = false;
    if (!vorn::EventManager::Exists())
        return;
    // A copy: what the handlers do must not disturb the list being read.
    const std::vector<sf::Event> events = vorn::EventManager::Instance()->GetFrameEvents();
    const bool playing = m_state == Play && m_previousState == Play;
    for (const sf::Event& event : events)
    {
        if (m_state == MainMenu
            && (event.type == sf::Event::KeyPressed || event.type == sf::Event::MouseButtonPressed
                || event.type == sf::Event::MouseMoved || event.type == sf::Event::MouseWheelScrolled))
            m_menuIdle = 0.f;
        if (m_watched && m_state != MainMenu && HandleWatchEvent(event))
            continue;
        // The options of the pause screen take their keys first: Esc goes back to the pause, P
        // still plays on, M and H are theirs as anywhere.
        if (m_paused && m_pauseMenu.GetPage() == PauseMenu::Page::Options && event.type == sf::Event::KeyPressed
            && event.key.code != sf::Keyboard::P)
        {
            const OptionsScreen::Outcome outcome = Gui_Manager::Instance().GetOptions().Key(event.key);
            if (outcome == OptionsScreen::Outcome::Leave)
                m_pauseMenu.Reset();
            if (outcome != OptionsScreen::Outcome::Ignored)
                continue;
        }
        switch (event.type)
        {
        case sf::Event::KeyPressed:
            if (event.key.code == sf::Keyboard::M && !TypingName())
                SetMuted(!m_settings.muted);
            else if (event.key.code == sf::Keyboard::H && !TypingName())
                ShowHintsAgain();
            else if ((event.key.code == sf::Keyboard::Escape || event.key.code == sf::Keyboard::P) && playing)
                m_paused ? Resume() : Pause();
            break;
        case sf::Event::GainedFocus:
            m_windowFocused = true;
            break;
        case sf::Event::LostFocus:
            if (m_windowFocused && playing)
                Pause();
            m_windowFocused = false;
            break;
        case sf::Event::MouseButtonPressed:
            if (m_paused && event.mouseButton.button == sf::Mouse::Left)
            {
                // The options take their presses in their own step (PauseOptionsStep), held bars too.
                if (m_pauseMenu.GetPage() != PauseMenu::Page::Options)
                    PauseScreenClick(PointerInDesignSpace());
                // No click on the pause screen is also a press of the game.
                m_swallowPress = true;
            }
            break;
        default:
            break;
        }
    }
}

void GameManager::PauseScreenClick(const sf::Vector2f& point)
{
    switch (m_pauseMenu.ActionAt(point, m_watched != nullptr))
    {
    case PauseMenu::Action::AskToLeave:
        m_pauseMenu.AskToLeave();
        break;
    case PauseMenu::Action::Leave:
        AbandonGame();
        break;
    case PauseMenu::Action::PlayOn:
        Resume();
        break;
    case PauseMenu::Action::ShowOptions:
        m_pauseMenu.ShowOptions();
        Gui_Manager::Instance().GetOptions().Reset(Gui_Manager::LeftButtonState());
        break;
    case PauseMenu::Action::None:
        // Anywhere off the buttons plays on, but the question waits for an answer.
        if (m_pauseMenu.GetPage() == PauseMenu::Page::Paused)
            Resume();
        break;
    }
}

void GameManager::AbandonGame()
{
    if (m_state != Play || m_watched)
        return;
    // Nothing of the game is kept: no entry, no replay, no "Watch again".
    m_recorder.Abandon();
    m_lastReplay.reset();
    m_lastReplayUnsaved = false;
    SetState(MainMenu);
    // The game-over exit is not run: clear what it clears.
    ClearCreatures();
    Map::Instance()->ReleaseDrawables();
    m_cause = GameOverCause();
}

bool GameManager::TypingName()
{
    for (const auto& box : Gui_Manager::Instance().GetMenuScreens().GetEditBoxes())
        if (box->focused)
            return true;
    return false;
}

void GameManager::Pause()
{
    if (m_paused || m_state != Play)
        return;
    m_paused = true;
    m_pauseMenu.Reset();
    m_still.Forget();
    vorn::DataManager* data = vorn::DataManager::Instance();
    data->GetMusic("bgmusic")->pause();
    m_pausedSounds.clear();
    for (const char* name : PlaySounds)
    {
        sf::Sound* sound = data->GetSound(name);
        if (sound->getStatus() == sf::Sound::Playing)
        {
            sound->pause();
            m_pausedSounds.push_back(sound);
        }
    }
}

void GameManager::Resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_pauseMenu.Reset();
    m_still.Forget();
    if (m_state == Play)
    {
        sf::Music* music = vorn::DataManager::Instance()->GetMusic("bgmusic");
        if (music->getStatus() == sf::Music::Paused)
            music->play();
        for (sf::Sound* sound : m_pausedSounds)
            sound->play();
    }
    m_pausedSounds.clear();
    // The release of a button let go of while paused was never seen: the creature is let go of by
    // the next step (an input of its own, so that a replay holds it), or now if play is over.
    const bool holding = m_play && m_play->GetGrabbed() != nullptr;
    if (holding && m_state != Play)
        m_play->ReleaseAll();
    else if (holding && !LeftButtonDown())
        m_buttonEdges.push_back(PlayInput::LetGo);
}

void GameManager::SetMuted(bool muted)
{
    m_settings.muted = muted;
    sf::Listener::setGlobalVolume(muted ? 0.f : 100.f);
    m_settings.Save();
}

void GameManager::LoadSettings()
{
    m_settings.Load();
    sf::Listener::setGlobalVolume(m_settings.muted ? 0.f : 100.f);
    ApplyVolumes();
}

void GameManager::SetMusicVolume(int percent)
{
    const int volume = SettingsFile::NearestVolume(percent);
    if (volume == m_settings.musicVolume)
        return;
    m_settings.musicVolume = volume;
    ApplyVolumes();
    m_settings.Save();
}

void GameManager::SetEffectsVolume(int percent)
{
    const int volume = SettingsFile::NearestVolume(percent);
    if (volume == m_settings.effectsVolume)
        return;
    m_settings.effectsVolume = volume;
    ApplyVolumes();
    m_settings.Save();
}

void GameManager::ApplyVolumes()
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    data->SetMusicVolume(static_cast<float>(m_settings.musicVolume));
    data->SetSoundVolume(static_cast<float>(m_settings.effectsVolume));
}

void GameManager::SetFullscreen(bool fullscreen)
{
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    if (render->GetWindow() == nullptr)
        return;
    render->SetFullscreen(fullscreen);
    // The still screens were kept at the old window's size: they are drawn again.
    m_still.Forget();
    // The next start opens the window the same way.
    m_settings.fullscreen = render->IsFullscreen();
    m_settings.Save();
}

void GameManager::DrawPausedField()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    // The field stands still under its dim: drawn once a pause, then kept.
    if (window == nullptr || !m_still.Draw(*window))
    {
        if (m_play)
        {
            Map::Instance()->DrawStill(m_play->Figures(), m_play->HeldFigures());
            DrawMixedStackMarks(m_play->GetLittles());
        }
        DrawHud();
        if (window == nullptr)
            return;
        sf::RectangleShape dim(sf::Vector2f(800.f, 600.f));
        dim.setFillColor(sf::Color(0, 0, 0, 150));
        window->draw(dim);
        m_still.Keep(*window);
    }
    if (m_pauseMenu.GetPage() == PauseMenu::Page::Options)
        Gui_Manager::Instance().GetOptions().Draw(*window, true);
    else
        m_pauseMenu.Draw(*window, PointerInDesignSpace(), m_watched != nullptr);
}

void GameManager::PauseOptionsStep()
{
    if (!m_paused || m_pauseMenu.GetPage() != PauseMenu::Page::Options)
        return;
    const vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
    if (mouse == nullptr)
        return;
    if (Gui_Manager::Instance().GetOptions().Step(PointerInDesignSpace(), mouse->ButtonState(0))
        == OptionsScreen::Outcome::Leave)
        m_pauseMenu.Reset();
}

void GameManager::DrawMarks()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window != nullptr && window->isOpen() && m_settings.muted)
        DrawSpeakerMark(*window);
    DrawHintsNotice();
}
