/*
 * Reduces the per-step inputs to a list of changes with periodic state hashes, Start coming first
 * because Record and AfterStep do nothing until it has run, and again after Finish, which moves
 * the replay out.
 */
#include "game/ReplayRecorder.hpp"

#include "game/RulesFingerprint.hpp"
#include "game/RulesVersion.hpp"

#include <utility>

void ReplayRecorder::Start(int level, std::uint64_t seed)
{
    m_replay = Replay();
    m_replay.rulesVersion = RulesVersion;
    m_replay.rulesFingerprint = RulesFingerprint();
    m_replay.level = level;
    m_replay.seed = seed;
    m_last = Replay::FirstInput();
    m_lastPointerStep = 0;
    m_recording = true;
}

void ReplayRecorder::Record(std::uint32_t step, const PlayInput& input, bool pointerMatters)
{
    if (!m_recording)
        return;
    PlayInput kept = input;
    // An idle pointer last kept at step 100 is held there through step 111 and taken again at 112.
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
    return std::move(m_replay);
}
