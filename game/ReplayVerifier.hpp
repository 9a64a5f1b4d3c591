#ifndef GREATGULP_REPLAYVERIFIER_HPP
#define GREATGULP_REPLAYVERIFIER_HPP

#include "game/Replay.hpp"

#include <functional>
#include <iosfwd>
#include <string>

/// What playing a replay again found.
struct VerifyReport
{
    /// The replay's own level and its recorded result, and the result of playing its inputs again.
    int level = 0;
    ReplayResult recorded;
    ReplayResult played;
    /// The first checkpoint whose hash differs (its index; it falls after (index + 1) x
    /// Replay::CheckpointSteps steps), or -1 when every checkpoint reached matched.
    int firstBadCheckpoint = -1;

    bool Matches() const { return firstBadCheckpoint < 0 && played == recorded; }
    /// "level easy, score 123, cause "...", play time 2:05.3, OK" or "..., MISMATCH at checkpoint 4
    /// (step 1200, 0:10.0)" / "... MISMATCH (final score 120, recorded 123)".
    std::string Line() const;
};

class PlayState;
class RulesMedia;

/// Plays replays again with the game's own rules, without a window, a display or a sound device:
/// this is what `greatgulp --verify` and the score server run. It plays PlayStates alone: nothing
/// of the game flow, the view or the sound is involved, and playing opens no file.
///
/// Typical use:
///     RulesMedia media; std::string error;
///     if (!media.Load(ReadTimingTables, error)) ...;   // once per process
///     Replay replay;
///     if (Replay::Load(path, replay, error)) { VerifyReport report = ReplayVerifier::Verify(media, replay); }
///
/// The media tree must have been found first (vorn::MediaRoot::Set): the creatures' animation
/// timings and picture sizes are part of the rules.
class ReplayVerifier
{
public:
    /// Plays the replay's inputs from its seed at its level, step by step as fast as it goes,
    /// comparing every checkpoint and the result. The replay must be of this game's rules version
    /// (see Refusal).
    static VerifyReport Verify(const RulesMedia& media, const Replay& replay);

    /// Runs after each step played with the step's number (from 0) and input, while the game
    /// still stands as the step left it: what the score server measures the player's hand with.
    using StepWatcher = std::function<void(std::uint32_t step, const PlayInput& input, const PlayState& play)>;
    static VerifyReport Verify(const RulesMedia& media, const Replay& replay, const StepWatcher& afterStep);

    /// Why a readable replay cannot be verified or watched here (made by other rules, or with other
    /// media: see RulesMedia::Fingerprint), or "" when it can.
    static std::string Refusal(const RulesMedia& media, const Replay& replay);
};

/// "easy", "medium" or "hard".
std::string LevelName(int level);

#endif
