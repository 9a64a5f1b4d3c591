// What a frame of each screen costs, presented as the frame loop presents it (display() with the
// window's frame-rate limit of 60): play, the pause screen, the game-over screen and the main
// menu. The time is the whole process's CPU per frame (the GL driver draws on threads of its
// own); an idle screen should cost no more than play. With kept:0 the still layers of the pause
// and game-over screens are drawn again every frame, as they were before those screens kept them
// (a frame whose lines are recorded draws every layer). Run from <build>/bin under a display
// (xvfb-run works) so that "../media/..." resolves.

#include "support/BenchGame.hpp"

#include "game/GameManager.hpp"
#include "gui/DrawnText.hpp"
#include "gui/Gui_Manager.hpp"

#include <benchmark/benchmark.h>

namespace
{
using benchgame::BringUpOnce;

/// A frame presented as the frame loop presents it.
void RunFrame()
{
    benchgame::RunFrame(true);
}

void ToMainMenu()
{
    GameManager& game = GameManager::Instance();
    if (game.GetState() == GameManager::Play)
        game.SetState(GameManager::GameOver);
    if (game.GetState() != GameManager::MainMenu)
    {
        RunFrame();
        game.SetState(GameManager::MainMenu);
    }
    RunFrame();
    RunFrame();
}

/// A medium game, ten seconds in, with the warriors that came meanwhile.
void ToPlay()
{
    ToMainMenu();
    GameManager& game = GameManager::Instance();
    game.SetNextSeed(4242);
    game.SetLevel(3);
    game.SetState(GameManager::Loading);
    while (game.GetPreviousState() != GameManager::Play)
        RunFrame();
    for (int i = 0; i < 600; ++i)
        RunFrame();
}

enum Screen
{
    PlayScreen,
    PauseScreen,
    GameOverScreen,
    MainMenuScreen
};

void BM_ScreenFrame(benchmark::State& state)
{
    BringUpOnce();
    GameManager& game = GameManager::Instance();
    switch (state.range(0))
    {
    case PlayScreen:
        ToPlay();
        break;
    case PauseScreen:
        ToPlay();
        game.Pause();
        break;
    case GameOverScreen:
        ToPlay();
        game.SetState(GameManager::GameOver);
        RunFrame();
        break;
    default:
        ToMainMenu();
        break;
    }
    const bool kept = state.range(1) != 0;
    for (auto _ : state)
    {
        if (!kept)
            DrawnText::StartRecording();
        RunFrame();
    }
    DrawnText::StopRecording();
    game.Resume();
}
BENCHMARK(BM_ScreenFrame)
    ->ArgNames({"screen", "kept"})
    ->Args({PlayScreen, 1})
    ->Args({PauseScreen, 0})
    ->Args({PauseScreen, 1})
    ->Args({GameOverScreen, 0})
    ->Args({GameOverScreen, 1})
    ->Args({MainMenuScreen, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(3.0);
} // namespace
