// Measures hands as the score server does (server/rules/HandMeasure): the statistics of replays
// given on the command line, or of games the scripted player plays at a given hand. What the
// envelope of human hands in server/README.md was chosen from.
//
//   greatgulp-hands [--check] REPLAY...
//   greatgulp-hands --play [--pointer-speed PX_PER_S] [--reaction FRAMES] [--seeds N] [--minutes M] [--out DIR]
//
// Prints one line per game: level, seed, score, play time, then the hand's peak and 99th-percentile
// pointer speed (px/s), its fastest reaction (s), the share of first takes on a creature's first
// takeable step, the takes, the share of first takes within 0.1 s, and the 10th percentile and
// median of the reactions (s). With --check, it fails when a replay's hand is outside the envelope
// the server holds games by, and says why.

#include "ScriptedPlayer.hpp"

#include "app/MediaLocator.hpp"
#include "engine/MediaRoot.hpp"
#include "game/PlayState.hpp"
#include "game/HeadlessRecording.hpp"
#include "game/ReplayVerifier.hpp"
#include "server/HandEnvelope.hpp"
#include "server/rules/GameRulesVerifier.hpp"
#include "server/rules/HandMeasure.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
float Percentile(std::vector<std::uint32_t> steps, int percent)
{
    if (steps.empty())
        return -1.f;
    std::sort(steps.begin(), steps.end());
    const std::size_t rank = std::max<std::size_t>(1, (steps.size() * static_cast<std::size_t>(percent) + 99) / 100);
    return static_cast<float>(steps[rank - 1]) / 120.f;
}

/// Measures a replay's hand and prints its line; false when the replay does not play to its result
/// or, with `check`, when the hand is outside the envelope.
bool Measure(const std::string& label, const Replay& replay, bool check = false)
{
    scoreserver::HandMeasure hand;
    hand.Begin();
    const VerifyReport report =
        ReplayVerifier::Verify(scoreserver::GameRulesVerifier::Media(), replay,
                               [&hand](std::uint32_t step, const PlayInput& input, const PlayState& play)
                               { hand.AfterStep(step, input, play); });
    const scoreserver::HandStatistics stats = hand.Result();
    std::printf("%-40s %-6s seed %-12llu score %7d %6.1f s  peak %7.0f p99 %7.0f fastest %6.3f first %5.3f takes %4u"
                " moves %5u quick %5.3f  p10 %6.3f median %6.3f%s\n",
                label.c_str(), LevelName(replay.level).c_str(), static_cast<unsigned long long>(replay.seed),
                report.played.finalScore, static_cast<double>(report.played.steps) / 120.0,
                static_cast<double>(stats.peakSpeed), static_cast<double>(stats.p99Speed),
                static_cast<double>(stats.fastestReaction), static_cast<double>(stats.firstStepShare), stats.presses,
                stats.moves, static_cast<double>(stats.quickShare),
                static_cast<double>(Percentile(hand.Reactions(), 10)),
                static_cast<double>(Percentile(hand.Reactions(), 50)), report.Matches() ? "" : "  MISMATCH");
    const std::string outside = scoreserver::HandEnvelope::People().Outside(stats);
    if (check && !outside.empty())
        std::printf("%s: outside the envelope of people's hands: %s\n", label.c_str(), outside.c_str());
    return report.Matches() && (!check || outside.empty());
}

int Play(int argc, char** argv)
{
    ScriptedPlayer::Skill skill;
    int seeds = 3;
    double minutes = 10.0;
    fs::path out;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--pointer-speed")
            skill.pointerSpeed = std::strtof(argv[i + 1], nullptr);
        else if (option == "--reaction")
            skill.reactionFrames = std::atoi(argv[i + 1]);
        else if (option == "--seeds")
            seeds = std::atoi(argv[i + 1]);
        else if (option == "--minutes")
            minutes = std::strtod(argv[i + 1], nullptr);
        else if (option == "--out")
            out = argv[i + 1];
        else
            return 2;
    }
    if (!out.empty())
        fs::create_directories(out);
    int failures = 0;
    for (const int level : {2, 3, 4})
    {
        for (int seed = 1; seed <= seeds; ++seed)
        {
            ScriptedPlayer player(skill);
            player.Reset();
            const auto frames = static_cast<std::uint32_t>(minutes * 60.0 * 60.0);
            HeadlessGame game(scoreserver::GameRulesVerifier::Media(), level, 7000u + static_cast<std::uint64_t>(seed));
            for (std::uint32_t frame = 0; frame < frames && !game.IsOver(); ++frame)
                player.PlayHeadlessFrame(game);
            // A game still going when the time is up is measured as it stands.
            std::shared_ptr<const Replay> replay = game.Finish("Scripted");
            if (!replay)
            {
                ++failures;
                continue;
            }
            const std::string name = LevelName(level) + "-" + std::to_string(seed);
            if (!out.empty())
            {
                const std::string bytes = replay->Encode();
                std::ofstream(out / (name + ".ggr"), std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            failures += Measure(name, *replay) ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr,
                     "usage: greatgulp-hands [--check] REPLAY... | --play [--pointer-speed PX_PER_S] [--reaction "
                     "FRAMES] [--seeds N] [--minutes M] [--out DIR]\n");
        return 2;
    }
    const fs::path media = MediaLocator::ExecutableFolder().parent_path() / "media";
    std::string error;
    if (!scoreserver::GameRulesVerifier::Prepare(media.string(), error))
    {
        std::cerr << error << std::endl;
        return 2;
    }
    if (std::string(argv[1]) == "--play")
        return Play(argc, argv);
    const bool check = std::string(argv[1]) == "--check";
    int failures = 0;
    for (int i = check ? 2 : 1; i < argc; ++i)
    {
        Replay replay;
        std::string error;
        if (!Replay::Load(argv[i], replay, error))
        {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            ++failures;
            continue;
        }
        failures += Measure(fs::path(argv[i]).filename().string(), replay, check) ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
