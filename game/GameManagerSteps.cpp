// The fixed steps of GameManager's play: the mouse as the steps read it, the field's animations
// advanced per step, the state hash, the replay record, play without a window and watching.

#include "game/GameManager.hpp"

#include "engine/Entity.hpp"
#include "engine/InputManager.hpp"
#include "engine/Random.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/Map.hpp"
#include "game/PlayHelpers.hpp"
#include "game/ReplayStore.hpp"
#include "game/ReplayVerifier.hpp"

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
/// The button's changes a frame may leave for the steps to come; more are dropped.
constexpr std::size_t MaxQueuedEdges = 8;

/// FNV-1a over the bytes of plain values.
class StateHasher
{
public:
    template <typename T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char byte : bytes)
        {
            m_hash ^= byte;
            m_hash *= 1099511628211ULL;
        }
    }
    void Add(const sf::Vector2f& v)
    {
        Add(v.x);
        Add(v.y);
    }
    /// A sprite's place and AddAnimation's part (-1 for none).
    void AddSprite(const vorn::Sprite* sprite)
    {
        if (sprite != nullptr)
            Add(sprite->getPosition());
        AddAnimation(sprite);
    }
    /// A sprite's scale, rotation and animation course, not its place (-1 for none).
    void AddAnimation(const vorn::Sprite* sprite)
    {
        if (sprite == nullptr)
        {
            Add(-1);
            return;
        }
        Add(sprite->getScale());
        Add(sprite->getRotation());
        const vorn::AnimationPlayer* player = sprite->GetPlayer();
        Add(player != nullptr ? player->frameIndex : -1);
        Add(player != nullptr ? player->loopsLeft : 0);
        Add(player != nullptr ? player->elapsed : 0.f);
    }
    std::uint64_t Result() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ULL;
};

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

void GameManager::StepSprites()
{
    const bool steer = m_steps % SteeringEverySteps == 0;
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
        eater->GetSprite().Step(PlayStep);
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
    {
        warrior->GetEntity()->StepSteering(PlayStep, steer);
        if (vorn::Sprite* anger = warrior->GetAngerSprite())
            anger->Step(PlayStep);
    }
    for (const std::unique_ptr<CAga>& aga : m_agas)
        aga->GetEntity()->StepSteering(PlayStep, steer);
    if (m_countdownSprite)
        m_countdownSprite->Step(PlayStep);
}

std::uint64_t GameManager::StateHash() const
{
    StateHasher hash;
    hash.Add(m_steps);
    hash.Add(m_state);
    hash.Add(m_level);
    hash.Add(m_score);
    hash.Add(m_elapsedTime);
    hash.Add(m_spawnStrength);
    hash.Add(m_lastEatenColour);
    hash.Add(m_comboCount);
    hash.Add(m_lastWaveTime);
    hash.Add(m_lastLittleTime);
    hash.Add(m_agaInterval);
    hash.Add(m_lastAgaTime);
    hash.Add(m_agaWaveInterval);
    hash.Add(m_lastAgaWaveTime);
    hash.Add(m_countdownDone);
    hash.Add(m_dragging);
    hash.Add(m_stepDown);
    hash.Add(vorn::Random::State());
    // Only the countdown's course is play; where it stands on screen follows the window's view.
    hash.AddAnimation(m_countdownSprite.get());
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
    {
        hash.Add(eater->GetColour());
        hash.Add(eater->IsAttacked());
        hash.Add(eater->IsDead());
        hash.Add(eater->IsMouthOpen());
        hash.AddSprite(&eater->GetSprite());
    }
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
    {
        hash.Add(warrior->GetColour());
        hash.Add(warrior->position);
        hash.Add(warrior->velocity);
        hash.Add(warrior->IsHeld());
        hash.Add(warrior->IsAngry());
        hash.Add(warrior->IsAttacking());
        hash.Add(warrior->IsBeingEaten());
        hash.Add(warrior->IsDead());
        hash.Add(warrior->IsRiding());
        hash.Add(warrior->GetWanderTime());
        hash.Add(warrior->GetEntity()->steering);
        hash.AddSprite(warrior->GetEntity());
        hash.AddSprite(warrior->GetAngerSprite());
    }
    for (const std::unique_ptr<CAga>& aga : m_agas)
    {
        hash.Add(aga->GetColour());
        hash.Add(aga->position);
        hash.Add(aga->velocity);
        hash.Add(aga->IsHeld());
        hash.Add(aga->IsToBeEaten());
        hash.Add(aga->IsDead());
        hash.AddSprite(aga->GetEntity());
    }
    return hash.Result();
}

ReplayResult GameManager::CurrentResult() const
{
    ReplayResult result;
    result.score = m_score;
    result.finalScore = FinalScore();
    result.cause = static_cast<std::uint8_t>(m_cause.kind);
    result.creatureColour = static_cast<std::uint8_t>(m_cause.creatureColour);
    result.eaterColour = static_cast<std::uint8_t>(m_cause.eaterColour);
    result.steps = m_steps;
    result.finalHash = StateHash();
    return result;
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
    m_score = 0;
    m_state = MainMenu;
    m_previousState = MainMenu;
    StopWatching();
}

bool GameManager::WatchReplay(std::shared_ptr<const Replay> replay)
{
    if (!replay || !ReplayVerifier::Refusal(*replay).empty())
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
