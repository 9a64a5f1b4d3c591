// How fast replays are played again without a window, in seconds of play per second of CPU: a
// five-minute game at each level, played by the scripted player (a good hand, so the game lasts),
// then verified over and over. Also the size of its replay file.
//
// The counter "play_x" is the speed (goal: 600, a five-minute game in half a second of one core);
// "replay_kB" is the replay's size. Runs without a display; it reads the build's media tree.

#include "ScriptedPlayer.hpp"

#include "engine/MediaRoot.hpp"
#include "game/GameManager.hpp"
#include "game/ReplayVerifier.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>

namespace
{
constexpr std::uint32_t FiveMinutes = 5u * 60u * 120u;

bool Prepared()
{
    static const bool prepared = []
    {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        vorn::MediaRoot::Set(GREATGULP_MEDIA_DIR);
        return ReplayVerifier::PrepareHeadless(std::cerr);
    }();
    return prepared;
}

/// A replay of up to five minutes of play at the level: the scripted player's game, cut off after
/// five minutes if it lasts longer (its result is then where play stood).
const Replay& FiveMinuteGame(int level)
{
    static std::map<int, Replay> games;
    auto found = games.find(level);
    if (found != games.end())
        return found->second;
    GameManager& game = GameManager::Instance();
    game.StartHeadlessGame(level, 77u + static_cast<std::uint64_t>(level), true);
    ScriptedPlayer player(ScriptedPlayer::Skill{});
    player.Reset();
    PlayInput input;
    std::deque<std::uint8_t> edges;
    std::uint32_t steps = 0;
    while (steps < FiveMinutes && game.GetState() == GameManager::Play)
    {
        for (const sf::Event& event : player.Act(game))
        {
            if (event.type == sf::Event::MouseMoved)
            {
                input.x = static_cast<std::int16_t>(event.mouseMove.x);
                input.y = static_cast<std::int16_t>(event.mouseMove.y);
            }
            else if (event.type == sf::Event::MouseButtonPressed)
                edges.push_back(PlayInput::Down);
            else if (event.type == sf::Event::MouseButtonReleased)
                edges.push_back(PlayInput::Up);
        }
        for (int step = 0; step < 2 && game.GetState() == GameManager::Play; ++step)
        {
            if (!edges.empty())
            {
                input.button = edges.front();
                edges.pop_front();
            }
            game.RunPlayStep(input);
            ++steps;
        }
    }
    // A game still going after five minutes is cut there: its result is where play stood.
    const Replay replay = game.GetLastReplay() ? *game.GetLastReplay() : *game.CutRecording();
    game.EndHeadlessGame();
    return games.emplace(level, replay).first->second;
}

void BM_VerifyFiveMinuteGame(benchmark::State& state)
{
    if (!Prepared())
    {
        state.SkipWithError("no media tree");
        return;
    }
    const Replay& replay = FiveMinuteGame(static_cast<int>(state.range(0)));
    const double playSeconds = static_cast<double>(replay.result.steps) / 120.0;
    for (auto _ : state)
    {
        const VerifyReport report = ReplayVerifier::Verify(replay);
        benchmark::DoNotOptimize(report.played.finalHash);
    }
    state.counters["play_s"] = playSeconds;
    state.counters["play_x"] =
        benchmark::Counter(playSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["replay_kB"] = static_cast<double>(replay.Encode().size()) / 1024.0;
}
} // namespace

BENCHMARK(BM_VerifyFiveMinuteGame)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
