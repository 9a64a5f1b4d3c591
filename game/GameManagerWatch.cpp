// Watching replays on screen: the keys of a watched game, its speed, the pointer drawn over the
// field, the way back to the menus, and the demo that plays behind an idle main menu.

#include "game/GameManager.hpp"

#include "engine/FilePath.hpp"
#include "engine/MediaRoot.hpp"
#include "engine/SFMLManager.hpp"
#include "game/Map.hpp"
#include "game/PlayHelpers.hpp"
#include "game/ReplayStore.hpp"
#include "game/ReplayVerifier.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Window/Event.hpp>

namespace
{
/// The demo installed with the media, recorded by the scripted player.
const char* const InstalledDemo = "../media/replays/demo.ggr";
/// How long the last picture of a watched game stays before the menus come back.
constexpr float WatchEndSeconds = 2.5f;

sf::Text OutlinedText(const std::string& string, unsigned int size)
{
    sf::Text text = PlainText(string, size);
    text.setOutlineColor(sf::Color(20, 14, 30));
    text.setOutlineThickness(2.f);
    return text;
}

void DrawCentred(sf::RenderWindow& window, const std::string& string, unsigned int size, float y)
{
    sf::Text text = OutlinedText(string, size);
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setPosition(400.f - bounds.left - bounds.width * 0.5f, y - bounds.top - bounds.height * 0.5f);
    DrawnText::Draw(window, text);
}

/// An arrow pointer with its tip at `tip`; filled yellow with a ring while the button is down.
void DrawPointer(sf::RenderWindow& window, const sf::Vector2f& tip, bool down)
{
    if (down)
    {
        sf::CircleShape ring(11.f);
        ring.setOrigin(11.f, 11.f);
        ring.setPosition(tip);
        ring.setFillColor(sf::Color::Transparent);
        ring.setOutlineColor(sf::Color(255, 220, 60));
        ring.setOutlineThickness(3.f);
        window.draw(ring);
    }
    sf::ConvexShape arrow(7);
    const sf::Vector2f points[7] = {{0.f, 0.f},    {0.f, 18.f},  {4.5f, 14.f}, {8.f, 21.f},
                                    {11.f, 19.5f}, {7.5f, 13.f}, {13.f, 13.f}};
    for (std::size_t i = 0; i < 7; ++i)
        arrow.setPoint(i, tip + points[i]);
    arrow.setFillColor(down ? sf::Color(255, 220, 60) : sf::Color::White);
    arrow.setOutlineColor(sf::Color(20, 14, 30));
    arrow.setOutlineThickness(1.5f);
    window.draw(arrow);
}

std::string PlayTime(std::uint32_t steps)
{
    const std::uint32_t seconds = steps / 120u;
    const std::uint32_t rest = seconds % 60u;
    return std::to_string(seconds / 60u) + (rest < 10u ? ":0" : ":") + std::to_string(rest);
}
} // namespace

bool GameManager::WatchFrom(std::shared_ptr<const Replay> replay, int returnScreen)
{
    if (!WatchReplay(std::move(replay)))
        return false;
    m_watchSpeed = 1;
    m_watchReturnScreen = returnScreen;
    m_demo = false;
    return true;
}

bool GameManager::StartDemo()
{
    m_menuIdle = 0.f;
    std::shared_ptr<const Replay> replay = DemoReplay();
    if (!replay || !WatchFrom(replay, Gui_Manager::MainMenuScreen))
        return false;
    m_demo = true;
    // The menu music goes on; the demo itself makes no sound.
    m_demoSilenced = !IsPlaySilent();
    SetPlaySilent(true);
    return true;
}

std::shared_ptr<const Replay> GameManager::DemoReplay()
{
    std::shared_ptr<Replay> best;
    for (const auto& file : ReplayStore(ReplayStore::DefaultFolder()).List())
    {
        auto replay = std::make_shared<Replay>();
        std::string error;
        if (Replay::Load(vorn::FilePath::ToUtf8(file), *replay, error)
            && ReplayVerifier::Refusal(Instance().GetRulesMedia(), *replay).empty()
            && (!best || replay->result.finalScore > best->result.finalScore))
            best = replay;
    }
    if (best)
        return best;
    auto installed = std::make_shared<Replay>();
    std::string error;
    if (Replay::Load(vorn::MediaRoot::Resolve(InstalledDemo), *installed, error)
        && ReplayVerifier::Refusal(Instance().GetRulesMedia(), *installed).empty())
        return installed;
    return nullptr;
}

void GameManager::LeaveWatching()
{
    if (!m_watched)
        return;
    if (m_demo && m_demoSilenced)
        SetPlaySilent(false);
    m_demoSilenced = false;
    const bool fromPlay = m_state == Play || m_state == Loading;
    SetState(MainMenu);
    if (fromPlay)
    {
        // The game-over exit is not run: clear what it clears for a watched game.
        ClearCreatures();
        Map::Instance()->ReleaseDrawables();
    }
    StopWatching();
    m_haveNextSeed = false;
    m_demo = false;
    m_menuIdle = 0.f;
}

bool GameManager::HandleWatchEvent(const sf::Event& event)
{
    if (m_demo)
    {
        const bool input = event.type == sf::Event::KeyPressed || event.type == sf::Event::MouseButtonPressed;
        if (input)
            LeaveWatching();
        return input;
    }
    const bool ended = m_state == GameOver;
    if (event.type == sf::Event::MouseButtonPressed && ended)
    {
        LeaveWatching();
        return true;
    }
    if (event.type != sf::Event::KeyPressed)
        return false;
    switch (event.key.code)
    {
    case sf::Keyboard::Escape:
        LeaveWatching();
        return true;
    case sf::Keyboard::P:
    case sf::Keyboard::Space:
        if (ended)
            LeaveWatching();
        else if (m_state == Play && m_previousState == Play)
            m_paused ? Resume() : Pause();
        return true;
    case sf::Keyboard::Num1:
    case sf::Keyboard::Numpad1:
        m_watchSpeed = 1;
        return true;
    case sf::Keyboard::Num2:
    case sf::Keyboard::Numpad2:
        m_watchSpeed = 2;
        return true;
    case sf::Keyboard::Num4:
    case sf::Keyboard::Numpad4:
        m_watchSpeed = 4;
        return true;
    default:
        return false;
    }
}

void GameManager::DrawWatchOverlay()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr || !window->isOpen() || !m_watched)
        return;
    if (m_state == Play && m_play)
        DrawPointer(*window, m_play->GetPointer(), m_play->IsButtonDown());
    if (m_demo)
    {
        DrawCentred(*window, "Demo - click to play", 34, 540.f);
        return;
    }
    std::string line = "Replay " + std::to_string(m_watchSpeed) + "x";
    if (m_paused)
        line += " - paused";
    line += "   " + m_watched->player + "   " + PlayTime(GetStepCount()) + " / " + PlayTime(m_watched->result.steps);
    // At the bottom, clear of the clock, the score plate and the game-over texts.
    DrawCentred(*window, line, 22, 558.f);
    // Esc goes back from a watched game, paused or not; P and Space pause and play on.
    DrawCentred(*window, m_paused ? "P play on   1 2 4 speed   Esc back" : "P pause   1 2 4 speed   Esc back", 16,
                586.f);
}

void GameManager::WatchEndFrame(float dt)
{
    DrawField();
    Map::Instance()->DrawBlackFilter();
    DrawHud();
    DrawCause();
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        if (window->isOpen() && !m_demo)
            DrawCentred(*window, "End of the replay", 30, 120.f);
    DrawWatchOverlay();
    m_watchEndTime += dt;
    if (m_watchEndTime >= WatchEndSeconds)
        LeaveWatching();
}

void GameManager::CountMenuIdle(float dt)
{
    if (m_state != MainMenu || Gui_Manager::Instance().GetCurrentScreen() != Gui_Manager::MainMenuScreen)
    {
        m_menuIdle = 0.f;
        return;
    }
    m_menuIdle += dt;
    if (m_menuIdle >= DemoIdleSeconds)
        StartDemo();
}
