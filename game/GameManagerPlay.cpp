// The play state of GameManager: a new game on the field, its frames, its steps and what they
// report.

#include "game/GameManager.hpp"

#include "engine/Animation.hpp"
#include "engine/DataManager.hpp"
#include "engine/Image.hpp"
#include "engine/InputManager.hpp"
#include "engine/Random.hpp"
#include "engine/SFMLManager.hpp"
#include "game/CLittle.hpp"
#include "game/Map.hpp"
#include "game/MixedStackMark.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayHelpers.hpp"

#include <iostream>
#include <iterator>
#include <utility>

namespace
{
const char* const BackgroundTable[8] = {
    "../media/background/canyon_1.png",  "../media/background/canyon_2.png",  "../media/background/canyon_3.png",
    "../media/background/canyon_4.png",  "../media/background/prairie_1.png", "../media/background/prairie_2.png",
    "../media/background/prairie_3.png", "../media/background/prairie_4.png",
};

/// The stream of the generator that picks cosmetic things (the background), apart from play's.
constexpr std::uint64_t SceneryStream = 0x5ce9e7ull;

} // namespace

bool GameManager::PrepareHeadless(std::ostream& err)
{
    vorn::Image::SetTexturesAllowed(false);
    SetPlaySilent(true);
    GameManager& game = Instance();
    std::string error;
    if (game.m_media.IsEmpty() && !game.m_media.Load(ReadTimingTables, error))
    {
        err << error << std::endl;
        return false;
    }
    // The field's view shows the countdown with its pictures.
    Map::LoadCountdown();
    return true;
}

const RulesMedia& GameManager::GetRulesMedia()
{
    if (m_media.IsEmpty())
    {
        std::string error;
        if (!m_media.Load(ReadTimingTables, error))
            std::cout << error << std::endl;
    }
    return m_media;
}

void GameManager::PlaySetup()
{
    StartMusic("bgmusic");

    // One seed per game, and play's generator is seeded with nothing else.
    m_gameSeed = m_haveNextSeed ? m_nextSeed : vorn::Random::NewGameSeed();
    m_haveNextSeed = false;
    m_stepAccumulator = 0.0;
    // A button still held from the menu is not a press of this game: only its edges count.
    m_mouseInput.button = PlayInput::Up;
    m_buttonEdges.clear();
    m_feedback.Reset();
    m_cause = GameOverCause();

    m_play.reset();
    m_play = std::make_unique<PlayState>(GetRulesMedia(), m_level, m_gameSeed);
    m_level = m_play->GetLevel();

    // The picture is chosen by a generator of its own (seeded from the game's seed, so a replay
    // shows the same field): a picture more or less must not change a single draw of play.
    vorn::Pcg32 scenery(m_gameSeed, SceneryStream);
    Map::Instance()->Load(BackgroundTable[scenery.NextU32() % std::size(BackgroundTable)]);

    if (m_watched)
        m_watchInputs = std::make_unique<ReplayInputs>(*m_watched);
    else
        m_recorder.Start(m_level, m_gameSeed, GetRulesMedia().Fingerprint());
}

void GameManager::PlayUpdate(float dt)
{
    if (m_paused)
    {
        // Nothing is stepped, updated or advanced: the field is only shown as it stands.
        PauseOptionsStep();
        UpdateHud();
        DrawPausedField();
        return;
    }
    SampleMouse();
    // As many steps as the time since the last frame holds; a long stall loses its excess.
    m_stepAccumulator += static_cast<double>(dt);
    const double step = static_cast<double>(PlayStep);
    for (int run = 0; m_stepAccumulator >= step && m_state == Play; ++run)
    {
        if (run == MaxStepsPerFrame || (m_watchInputs && !m_watchInputs->HasNext()))
        {
            m_stepAccumulator = 0.0;
            break;
        }
        m_stepAccumulator -= step;
        RunPlayStep(m_watchInputs ? m_watchInputs->Next() : NextMouseInput());
    }

    UpdateHud();
    DrawField();
    if (m_play)
        DrawMixedStackMarks(m_play->GetLittles());
    DrawHud();
}

void GameManager::DrawField()
{
    Map* map = Map::Instance();
    if (!m_play)
    {
        map->Draw({}, {});
        return;
    }
    map->Draw(m_play->Figures(), m_play->HeldFigures());
}

void GameManager::RunPlayStep(const PlayInput& input)
{
    if (m_state != Play || m_paused || !m_play || m_play->IsOver())
        return;
    PlayEvents events;
    m_recorder.PlayStep(*m_play, input, events);
    HandlePlayEvents(events);
    if (!m_play->IsOver())
        m_feedback.Update(PlayStep);
    if (m_play->IsOver())
    {
        FinishRecording();
        SetState(GameOver);
    }
}

void GameManager::HandlePlayEvents(const PlayEvents& events)
{
    for (const PlayEvent& event : events)
    {
        switch (event.kind)
        {
        case PlayEvent::Taken:
            PlaySound(event.creature == AnimKind::Aga ? "AgaIsCatching" : "LittleIsCatching");
            break;
        case PlayEvent::Dropped:
            StopSound("LittleIsCatching");
            StopSound("AgaIsCatching");
            break;
        case PlayEvent::Swallowed:
            m_feedback.Swallowed(event.points, event.where, event.colour, event.combo, event.comboCap);
            break;
        case PlayEvent::EaterDying:
            PlaySound("BigIsEating");
            break;
        case PlayEvent::EaterDead:
            StopSound("BigIsEating");
            break;
        case PlayEvent::GameOver:
            m_cause = event.cause;
            break;
        default:
            break;
        }
    }
}
