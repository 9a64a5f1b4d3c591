// One frame of play at the hard level with a crowd on the field: physics step, mouse, spawning,
// the big eaters, warriors and Agas, the removal pass, the score display and the drawing of the
// scene (without presenting it). Run from <build>/bin under a display (xvfb-run works) so that
// "../media/..." resolves.

#include "engine/DataManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/CLittle.hpp"
#include "game/GameManager.hpp"
#include "physics/MathsManager.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
constexpr float FrameTime = 1.f / 60.f;
/// Frames of one game before a fresh one is laid out (well before the first wave at 30 s).
constexpr int FramesPerGame = 600;

void RunFrame()
{
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    render->SetFrameDelta(FrameTime);
    vorn::InputManager::Instance()->Update();
    render->GetWindow()->clear();
    GameManager::Instance().Update(FrameTime);
}

void BringUpOnce()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path());
    MathsManager::Instance();
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    // The anger clocks never run out: the crowd stays calm and the game goes on.
    render->FreezeClock(1000.f);
    render->SetTitle("The Great Gulp");
    render->CreateWindow();
    vorn::InputManager::Instance();
    vorn::DataManager::Instance();
    GameManager::Instance().SetState(GameManager::MainMenu);
    RunFrame();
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
        game.SpawnLittle(1 + i % 4, 200.f + static_cast<float>((i * 53) % 400),
                         150.f + static_cast<float>((i * 37) % 300));
    for (int i = 0; i < warriors / 4; ++i)
        game.SpawnAga(1 + i % 4, 200.f + static_cast<float>(i * 40 % 400), 0.f, 0.3f, 1.f);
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
    state.counters["creatures"] =
        static_cast<double>(GameManager::Instance().GetLittles().size() + GameManager::Instance().GetAgas().size());
}
BENCHMARK(BM_PlayFrame)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
} // namespace
