// One frame of play at the hard level with a crowd on the field: physics step, mouse, spawning,
// the big eaters, warriors and Agas, the removal pass, the score display and the drawing of the
// scene; BM_PlayFrame without presenting it, BM_PresentedFrame with the window's display() as the
// frame loop does it (its frame-rate limit of 60 included, so ~16.7 ms is the floor). Run from
// <build>/bin under a display (xvfb-run works) so that "../media/..." resolves.

#include "support/BenchGame.hpp"

#include "engine/SFMLManager.hpp"
#include "game/CLittle.hpp"
#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <benchmark/benchmark.h>

namespace
{
/// Frames of one game before a fresh one is laid out (well before the first wave at 30 s).
constexpr int FramesPerGame = 600;

using benchgame::BringUpOnce;

/// A frame without display(): what the game itself costs.
void RunFrame()
{
    benchgame::RunFrame(false);
}

/// A new hard game with `warriors` warriors spread over the field and a quarter as many Agas.
void NewCrowdedGame(int warriors)
{
    GameManager& game = GameManager::Instance();
    if (game.GetState() != GameManager::MainMenu)
    {
        game.SetState(GameManager::GameOver);
        RunFrame();
        game.SetState(GameManager::MainMenu);
        RunFrame();
    }
    game.SetLevel(4);
    game.SetState(GameManager::Loading);
    while (game.GetPreviousState() != GameManager::Play)
        RunFrame();
    for (int i = 0; i < warriors; ++i)
        game.GetPlay()->SpawnLittle(1 + i % 4, 200.f + static_cast<float>((i * 53) % 400),
                                    150.f + static_cast<float>((i * 37) % 300));
    for (int i = 0; i < warriors / 4; ++i)
        game.GetPlay()->SpawnAga(1 + i % 4, 200.f + static_cast<float>(i * 40 % 400), 0.f, 0.3f, 1.f);
}

void BM_PlayFrame(benchmark::State& state)
{
    BringUpOnce();
    const int warriors = static_cast<int>(state.range(0));
    NewCrowdedGame(warriors);
    int frames = 0;
    for (auto _ : state)
    {
        if (++frames == FramesPerGame)
        {
            state.PauseTiming();
            NewCrowdedGame(warriors);
            frames = 0;
            state.ResumeTiming();
        }
        RunFrame();
    }
    state.counters["creatures"] = static_cast<double>(GameManager::Instance().GetPlay()->GetLittles().size()
                                                      + GameManager::Instance().GetPlay()->GetAgas().size());
}
BENCHMARK(BM_PlayFrame)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);

/// Frames of one crowd before it is laid out again: short, so that the Agas, which leave the
/// field within seconds, are still there for most frames.
constexpr int PresentedFramesPerGame = 120;

void BM_PresentedFrame(benchmark::State& state)
{
    BringUpOnce();
    // Four warriors for every Aga: 0, 50, 250, 500 creatures.
    const int creatures = static_cast<int>(state.range(0));
    const int warriors = creatures * 4 / 5;
    NewCrowdedGame(warriors);
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    int frames = 0;
    std::size_t onField = 0;
    for (auto _ : state)
    {
        if (++frames == PresentedFramesPerGame)
        {
            state.PauseTiming();
            NewCrowdedGame(warriors);
            frames = 0;
            state.ResumeTiming();
        }
        RunFrame();
        window->display();
        onField += GameManager::Instance().GetPlay()->GetLittles().size()
                   + GameManager::Instance().GetPlay()->GetAgas().size();
    }
    state.counters["creatures"] = benchmark::Counter(static_cast<double>(onField), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentedFrame)
    ->Arg(0)
    ->Arg(50)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
} // namespace
