/*
 * Builds a Replay while a game runs. Start opens the record, PlayStep notes the input and any
 * checkpoint hash around each step, and Finish hands the replay over.
 */
#include "game/ReplayRecorder.hpp"

#include "game/PlayState.hpp"
#include "game/RulesVersion.hpp"

#include <utility>

void ReplayRecorder::PlayStep(PlayState& play, const PlayInput& input, PlayEvents& events)
{
    // The pointer is kept only where play reads it: at the button's edges and while a creature is
    // held or the button is down.
    const bool pointerMatters =
        input.button != PlayInput::Up || play.IsButtonDown() || play.GetGrabbed() != nullptr || play.IsDragging();
    // Has to come before Step: the count is still the number of the step about to run, and the
    // held state is the one this input meets.
    Record(play.GetStepCount(), input, pointerMatters);
    play.Step(input, events);
    // The hash is worked out only where a checkpoint falls due.
    const std::uint32_t steps = play.GetStepCount();
    if (m_recording && steps % Replay::CheckpointSteps == 0)
        AfterStep(steps, play.StateHash());
}

void ReplayRecorder::Start(int level, std::uint64_t seed, std::uint64_t rulesFingerprint)
{
    m_replay = Replay();
    m_replay.rulesVersion = RulesVersion;
    m_replay.rulesFingerprint = rulesFingerprint;
    m_replay.level = level;
    m_replay.seed = seed;
    // Matches what ReplayInputs hands out before the first change, so an input equal to it needs
    // no entry.
    m_last = Replay::FirstInput();
    m_lastPointerStep = 0;
    m_recording = true;
}

void ReplayRecorder::Record(std::uint32_t step, const PlayInput& input, bool pointerMatters)
{
    if (!m_recording)
        return;
    PlayInput kept = input;
    // After a pointer kept at step 100, idle moves at 101 to 111 are dropped and one at 112 is
    // kept.
    if (!pointerMatters && step - m_lastPointerStep < IdlePointerSteps)
    {
        kept.x = m_last.x;
        kept.y = m_last.y;
    }
    if (kept == m_last)
        return;
    if (!kept.SamePointer(m_last))
        m_lastPointerStep = step;
    m_replay.changes.push_back(Replay::Change{step, kept});
    m_last = kept;
}

void ReplayRecorder::AfterStep(std::uint32_t stepsDone, std::uint64_t stateHash)
{
    if (m_recording && stepsDone % Replay::CheckpointSteps == 0)
        m_replay.checkpoints.push_back(stateHash);
}

Replay ReplayRecorder::Finish(const ReplayResult& result)
{
    m_recording = false;
    m_replay.result = result;
    // Moved out, so Start has to set up a fresh replay before recording again.
    return std::move(m_replay);
}
