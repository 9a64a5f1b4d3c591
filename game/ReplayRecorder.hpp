#ifndef GREATGULP_REPLAYRECORDER_HPP
#define GREATGULP_REPLAYRECORDER_HPP

#include "game/PlayEvent.hpp"
#include "game/Replay.hpp"

class PlayState;

/// Writes down a game while it is played: the input of every step (only the changes), a state
/// hash every Replay::CheckpointSteps steps, and the result.
///
/// The pointer matters to play only in a step where the button is down or goes up or down, or a
/// creature is held; in the other steps it is kept for watching only, at a tenth of a second's
/// resolution, which is what keeps a ten-minute game in a few tens of kilobytes.
class ReplayRecorder
{
public:
    /// Steps between two pointer positions kept while the pointer does not matter to play.
    static constexpr std::uint32_t IdlePointerSteps = 12;

    /// One step of `play` with `input`, recorded (when recording) with the checkpoint that falls
    /// due after it; what the step reports is appended to `events`.
    void PlayStep(PlayState& play, const PlayInput& input, PlayEvents& events);

    /// Starts a new record (any unfinished one is dropped) of a game played with media of that
    /// fingerprint (RulesMedia::Fingerprint).
    void Start(int level, std::uint64_t seed, std::uint64_t rulesFingerprint);
    bool IsRecording() const { return m_recording; }

    /// The input of step `step` (steps come in order, from 0); `pointerMatters` as above.
    void Record(std::uint32_t step, const PlayInput& input, bool pointerMatters);
    /// The state hash once `stepsDone` steps have run; kept when a checkpoint falls due there.
    void AfterStep(std::uint32_t stepsDone, std::uint64_t stateHash);
    /// Ends the record with its result; the replay is returned and recording stops.
    Replay Finish(const ReplayResult& result);
    /// Drops the record (a game ended without a result).
    void Abandon() { m_recording = false; }

private:
    Replay m_replay;
    PlayInput m_last;
    std::uint32_t m_lastPointerStep = 0;
    bool m_recording = false;
};

#endif
