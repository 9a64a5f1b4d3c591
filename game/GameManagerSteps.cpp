// The fixed steps of GameManager's play: the mouse as the steps read it, the replay record, play
// without a window and watching.

#include "game/GameManager.hpp"

#include "engine/InputManager.hpp"
#include "game/Map.hpp"
#include "game/PlayHelpers.hpp"
#include "game/ReplayStore.hpp"
#include "game/ReplayVerifier.hpp"

#include <cmath>
#include <iostream>

namespace
{
/// The button's changes a frame may leave for the steps to come; more are dropped.
constexpr std::size_t MaxQueuedEdges = 8;

std::int16_t ToDesignPixel(float value)
{
    // Whole pixels: what a replay stores. Far outside the field makes no difference to play.
    const float limited = value < -4000.f ? -4000.f : (value > 4000.f ? 4000.f : value);
    return static_cast<std::int16_t>(std::lround(limited));
}
} // namespace

void GameManager::SampleMouse()
{
    const vorn::Mouse* mouse = vorn::InputManager::Exists() ? vorn::InputManager::Instance()->FirstMouse() : nullptr;
    if (mouse == nullptr)
        return;
    const sf::Vector2f pointer = PointerInDesignSpace();
    m_mouseInput.x = ToDesignPixel(pointer.x);
    m_mouseInput.y = ToDesignPixel(pointer.y);
    const int button = mouse->ButtonState(0);
    if (m_buttonEdges.size() >= MaxQueuedEdges)
        return;
    // The press that resumed a paused game is not also a grab.
    if (button == 1 && !m_swallowPress)
        m_buttonEdges.push_back(PlayInput::Down);
    else if (button == 0)
        m_buttonEdges.push_back(PlayInput::Up);
}

PlayInput GameManager::NextMouseInput()
{
    // Each step sees at most one change of the button, so a press and its release in one frame
    // (or in frames that ran no step) still reach play as a press and then a release.
    if (m_mouseInput.button == PlayInput::LetGo)
        m_mouseInput.button = PlayInput::Up;
    if (!m_buttonEdges.empty())
    {
        m_mouseInput.button = m_buttonEdges.front();
        m_buttonEdges.pop_front();
    }
    return m_mouseInput;
}

ReplayResult GameManager::CurrentResult() const
{
    return m_play ? m_play->Result() : ReplayResult();
}

void GameManager::FinishRecording()
{
    if (m_watched)
    {
        m_lastReplay = std::make_shared<Replay>(*m_watched);
        return;
    }
    if (!m_recorder.IsRecording())
        return;
    m_lastReplay = std::make_shared<Replay>(m_recorder.Finish(CurrentResult()));
    m_lastReplay->player = m_playerName;
    m_lastReplayUnsaved = true;
}

std::shared_ptr<const Replay> GameManager::CutRecording()
{
    if (!m_recorder.IsRecording())
        return nullptr;
    m_lastReplay = std::make_shared<Replay>(m_recorder.Finish(CurrentResult()));
    m_lastReplay->player = m_playerName;
    return m_lastReplay;
}

void GameManager::StoreLastReplay()
{
    if (!m_lastReplay || m_watched || !m_lastReplayUnsaved)
        return;
    m_lastReplayUnsaved = false;
    // The name typed on the game-over screen is the one the score goes in under.
    // An empty box goes in as the default name: the replay must carry the name of its entry.
    m_lastReplay->player = HighscoreTable::RecordedName(m_playerName).substr(0, Replay::MaxNameBytes);
    std::string error;
    ReplayStore store(ReplayStore::DefaultFolder());
    if (!store.Save(*m_lastReplay, m_highscores, error))
        std::cerr << "The replay of this game was not saved: " << error << std::endl;
}

void GameManager::StartHeadlessGame(int level, std::uint64_t seed, bool record)
{
    EndHeadlessGame();
    m_level = level;
    SetNextSeed(seed);
    m_state = Play;
    m_previousState = Play;
    m_paused = false;
    m_lastReplay.reset();
    PlaySetup();
    if (!record)
        m_recorder.Abandon();
}

void GameManager::WatchHeadless(std::shared_ptr<const Replay> replay)
{
    EndHeadlessGame();
    const int level = replay->level;
    const std::uint64_t seed = replay->seed;
    m_level = level;
    SetNextSeed(seed);
    m_watched = std::move(replay);
    m_state = Play;
    m_previousState = Play;
    m_paused = false;
    m_lastReplay.reset();
    PlaySetup();
}

void GameManager::EndHeadlessGame()
{
    m_still.Forget();
    if (m_state == Play)
        ExitPlay();
    ClearCreatures();
    Map::Instance()->ReleaseDrawables();
    m_state = MainMenu;
    m_previousState = MainMenu;
    StopWatching();
}

bool GameManager::WatchReplay(std::shared_ptr<const Replay> replay)
{
    if (!replay || !ReplayVerifier::Refusal(GetRulesMedia(), *replay).empty())
        return false;
    // Leaving the current state first: a game-over screen still enters and stores its own game.
    SetState(Loading);
    m_watched = std::move(replay);
    m_watchInputs.reset();
    m_level = m_watched->level;
    SetNextSeed(m_watched->seed);
    return true;
}

void GameManager::StopWatching()
{
    m_watched.reset();
    m_watchInputs.reset();
}

void GameManager::SetNextSeed(std::uint64_t seed)
{
    m_nextSeed = seed;
    m_haveNextSeed = true;
}
