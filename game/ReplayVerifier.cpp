/*
 * Plays a replay's inputs through a fresh PlayState and compares the outcome with what was
 * recorded. Refusal has to be asked first, since Verify itself checks neither the rules version
 * nor the media fingerprint. Verify fills a report with both results and the first differing
 * checkpoint, and the report's Line puts that into words.
 */
#include "game/ReplayVerifier.hpp"

#include "game/GameOverCause.hpp"
#include "game/PlayState.hpp"
#include "game/RulesMedia.hpp"
#include "game/RulesVersion.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <cstdio>
#include <ostream>
#include <sstream>

namespace
{
/// "m:ss.t" of a number of steps.
std::string PlayTime(std::uint32_t steps)
{
    const double seconds = static_cast<double>(steps) * static_cast<double>(PlayState::StepSeconds);
    const int minutes = static_cast<int>(seconds / 60.0);
    char text[32];
    // The seconds are padded to four characters: 125.3 seconds give 2 minutes and "05.3", so
    // "2:05.3".
    std::snprintf(text, sizeof(text), "%d:%04.1f", minutes, seconds - minutes * 60.0);
    return text;
}
} // namespace

std::string LevelName(int level)
{
    return wire::LevelOf(level).name;
}

std::string VerifyReport::Line() const
{
    std::ostringstream line;
    const std::string cause = GameOverCause::FromKind(played.cause, played.creatureColour, played.eaterColour).Text();
    line << "level " << LevelName(level) << ", score " << played.finalScore << ", cause \""
         << (cause.empty() ? "none" : cause) << "\", play time " << PlayTime(played.steps) << ", ";
    if (Matches())
    {
        line << "OK";
        return line.str();
    }
    // Only one reason is named, the checkpoint first because it tells where play began to differ.
    // The last branch is left for results that differ in something other than score or steps.
    line << "MISMATCH";
    if (firstBadCheckpoint >= 0)
    {
        // The index counts from 0 but the text from 1: index 3 is printed as checkpoint 4, at 4 x
        // CheckpointSteps steps.
        const std::uint32_t step = (static_cast<std::uint32_t>(firstBadCheckpoint) + 1u) * Replay::CheckpointSteps;
        line << " at checkpoint " << firstBadCheckpoint + 1 << " (step " << step << ", " << PlayTime(step) << ")";
    }
    else if (played.finalScore != recorded.finalScore)
        line << " (recorded score " << recorded.finalScore << ")";
    else if (played.steps != recorded.steps)
        line << " (recorded play time " << PlayTime(recorded.steps) << ")";
    else
        line << " (the final state differs from the recorded one)";
    return line.str();
}

std::string ReplayVerifier::Refusal(const RulesMedia& media, const Replay& replay)
{
    // Only the rules of this version are kept: a game of other rules is refused, never played
    // by these (it would go its own way at the first press they judge otherwise).
    if (replay.rulesVersion != RulesVersion)
        return std::string("recorded with ") + (replay.rulesVersion < RulesVersion ? "older" : "newer")
               + " rules (version " + std::to_string(replay.rulesVersion) + "; this game plays version "
               + std::to_string(RulesVersion) + ")";
    // A fingerprint of 0 means none was recorded, so there is nothing to compare.
    if (replay.rulesFingerprint != 0 && replay.rulesFingerprint != media.Fingerprint())
        return "made with other media (their animations' frames, times, sizes or pictures differ from these)";
    return "";
}

VerifyReport ReplayVerifier::Verify(const RulesMedia& media, const Replay& replay)
{
    // An empty watcher tests false in the overload below, so nothing is called after the steps.
    return Verify(media, replay, StepWatcher());
}

VerifyReport ReplayVerifier::Verify(const RulesMedia& media, const Replay& replay, const StepWatcher& afterStep)
{
    VerifyReport report;
    report.level = replay.level;
    report.recorded = replay.result;
    PlayState play(media, replay.level, replay.seed);
    ReplayInputs inputs(replay);
    PlayEvents events;
    // Whichever ends first stops the play: inputs left after the game is over are not used, and
    // inputs that run out leave the game as it stands.
    while (inputs.HasNext() && !play.IsOver())
    {
        const PlayInput input = inputs.Next();
        events.clear();
        play.Step(input, events);
        const std::uint32_t steps = play.GetStepCount();
        if (afterStep)
            afterStep(steps - 1, input, play);
        // After the first difference no more hashes are taken, but play goes on so that the report
        // still gets its final result.
        if (steps % Replay::CheckpointSteps != 0 || report.firstBadCheckpoint >= 0)
            continue;
        // The first checkpoint falls after CheckpointSteps steps and has index 0, the second after
        // twice as many and has index 1.
        const std::size_t index = steps / Replay::CheckpointSteps - 1u;
        if (index < replay.checkpoints.size() && replay.checkpoints[index] != play.StateHash())
            report.firstBadCheckpoint = static_cast<int>(index);
    }
    report.played = play.Result();
    return report;
}
