// How fast replays are played again without a window, in seconds of play per second of CPU: a
// five-minute game at each level, played by the scripted player (a good hand, so the game lasts),
// then verified over and over. Also the size of a ten-minute game's replay file.
//
// The counter "play_x" is the speed (goal: 600, a five-minute game in half a second of one core);
// "replay_kB" is the replay's size. Runs without a display; it reads the build's media tree.

#include "ScriptedPlayer.hpp"

#include "engine/MediaRoot.hpp"
#include "game/HeadlessRecording.hpp"
#include "game/ReplayVerifier.hpp"
#include "game/RulesMedia.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <utility>

namespace
{
constexpr std::uint32_t StepsPerMinute = 60u * 120u;

/// What play reads of the build's media tree: the rules alone, as the server's verifier plays.
RulesMedia& Media()
{
    static RulesMedia media;
    return media;
}

bool Prepared()
{
    static const bool prepared = []
    {
        vorn::MediaRoot::Set(GREATGULP_MEDIA_DIR);
        std::string error;
        if (Media().Load(ReadTimingTables, error))
            return true;
        std::cerr << error << std::endl;
        return false;
    }();
    return prepared;
}

/// A replay of up to `minutes` of play at the level: the scripted player's game, cut off there if
/// it lasts longer (its result is then where play stood).
const Replay& GameOf(int level, std::uint32_t minutes)
{
    static std::map<std::pair<int, std::uint32_t>, Replay> games;
    const auto key = std::make_pair(level, minutes);
    auto found = games.find(key);
    if (found != games.end())
        return found->second;
    HeadlessGame game(Media(), level, 77u + static_cast<std::uint64_t>(level));
    ScriptedPlayer player(ScriptedPlayer::Skill{});
    player.Reset();
    std::uint32_t steps = 0;
    while (steps < minutes * StepsPerMinute && !game.IsOver())
        steps += static_cast<std::uint32_t>(player.PlayHeadlessFrame(game));
    // A game still going after five minutes is cut there: its result is where play stood.
    const Replay replay = *game.Finish("Scripted");
    return games.emplace(key, replay).first->second;
}

void BM_VerifyFiveMinuteGame(benchmark::State& state)
{
    if (!Prepared())
    {
        state.SkipWithError("no media tree");
        return;
    }
    const Replay& replay = GameOf(static_cast<int>(state.range(0)), 5u);
    const double playSeconds = static_cast<double>(replay.result.steps) / 120.0;
    for (auto _ : state)
    {
        const VerifyReport report = ReplayVerifier::Verify(Media(), replay);
        benchmark::DoNotOptimize(report.played.finalHash);
    }
    state.counters["play_s"] = playSeconds;
    state.counters["play_x"] =
        benchmark::Counter(playSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["replay_kB"] = static_cast<double>(replay.Encode().size()) / 1024.0;
}
/// The size of a ten-minute game's replay (the goal is at most 64 KB), and what writing it costs.
void BM_EncodeTenMinuteGame(benchmark::State& state)
{
    if (!Prepared())
    {
        state.SkipWithError("no media tree");
        return;
    }
    const Replay& replay = GameOf(static_cast<int>(state.range(0)), 10u);
    std::size_t size = 0;
    for (auto _ : state)
    {
        const std::string bytes = replay.Encode();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["play_s"] = static_cast<double>(replay.result.steps) / 120.0;
    state.counters["replay_kB"] = static_cast<double>(size) / 1024.0;
    state.counters["input_changes"] = static_cast<double>(replay.changes.size());
}
} // namespace

BENCHMARK(BM_VerifyFiveMinuteGame)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeTenMinuteGame)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
