#include "SoakRun.hpp"

#include "app/Game.hpp"
#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/CBig.hpp"
#include "game/GameManager.hpp"
#include "game/PlayHelpers.hpp"
#include "game/ReplayVerifier.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

constexpr float FrameTime = 1.f / 60.f;

/// CPU time of the calling thread, the game loop's, in milliseconds.
double LoopThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

template <typename Value>
Value Median(std::vector<Value> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0)
        return Value();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

const char* GameEndName(GameEnd end)
{
    switch (end)
    {
    case GameEnd::EaterKilled:
        return "eater killed";
    case GameEnd::WrongEater:
        return "wrong eater";
    default:
        return "time cap";
    }
}

std::string LongestFrameWhen(const GameRecord& game)
{
    return (game.longestFrameAfterGameOver ? "on the game-over screen after " : "at ")
           + ClockText(game.longestFrameAtSeconds) + " of play";
}

SoakRun::SoakRun(SoakSettings settings)
    : m_settings(std::move(settings))
{
    // A run folder of its own beside the build's media tree: "../media/..." resolves, and the
    // highscore file the game writes stays out of the build.
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path root = fs::temp_directory_path() / ("gg_soak_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directory_symlink(bin.parent_path() / "media", root / "media");
    m_runFolder = root.string();
    m_previousFolder = fs::current_path().string();
    fs::current_path(root / "bin");
    setenv("HOME", m_runFolder.c_str(), 1);
    setenv("XDG_DATA_HOME", m_runFolder.c_str(), 1);
    // The software renderer draws on the game loop's thread rather than on workers of its own, so
    // that the loop thread's CPU time is what a frame costs. The whole process's CPU time would
    // also count whatever the music's streaming thread or the sanitizers' threads did meanwhile,
    // more of it the longer a busy machine stretches the frame's wall time.
    setenv("LP_NUM_THREADS", "0", 1);

    vorn::SFMLManager::Instance()->FreezeClock(m_clock);
    Game::Instance();
    // Frames run as fast as the machine allows; the clock the game reads moves 1/60 s a frame.
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        window->setFramerateLimit(0);
    vorn::SFMLManager::Instance()->StartFrameTimes();
}

SoakRun::~SoakRun()
{
    Game::Destroy();
    fs::current_path(m_previousFolder);
    std::error_code ignored;
    fs::remove_all(m_runFolder, ignored);
}

std::vector<GameRecord> SoakRun::Play()
{
    std::vector<GameRecord> games;
    const auto started = std::chrono::steady_clock::now();
    const auto spent = [&started]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };

    // The main menu, as the game shows it first.
    for (int i = 0; i < 3; ++i)
        Frame({});
    for (int round = 0; m_settings.gamesPerLevel == 0 || round < m_settings.gamesPerLevel; ++round)
    {
        for (const int level : m_settings.levels)
        {
            if (spent() > m_settings.budgetSeconds)
                return games;
            games.push_back(PlayOne(level));
            const GameRecord& game = games.back();
            std::printf("game %zu: %-6s score %5d  survived %s  moves %4d  ended by %-12s  longest frame %6.1f ms "
                        "%s (wall %6.1f ms)  resident %ld KiB\n",
                        games.size(), LevelName(game.level).c_str(), game.finalScore,
                        ClockText(game.survivalSeconds).c_str(), game.moves, GameEndName(game.end), game.longestFrameMs,
                        LongestFrameWhen(game).c_str(), game.longestWallFrameMs, game.residentKiB);
            std::fflush(stdout);
        }
    }
    return games;
}

GameRecord SoakRun::PlayOne(int level)
{
    GameManager& game = GameManager::Instance();
    GameRecord record;
    record.level = level;

    game.SetLevel(level);
    game.SetState(GameManager::Loading);
    // Loading, and the frame that enters Play and loads the level's background, are not timed.
    for (int i = 0; i < 200 && game.GetPreviousState() != GameManager::Play; ++i)
        Frame({});

    ScriptedPlayer player(m_settings.skill);
    player.Reset();
    // The first frames of a game still load: they render the font's glyphs for the score display
    // and show the countdown's pictures for the first time. They are not timed either.
    for (int i = 0; i < 2 && game.GetState() == GameManager::Play; ++i)
        Frame(player.Act(*game.GetPlay()));
    while (game.GetState() == GameManager::Play)
    {
        if (game.GetElapsedTime() >= m_settings.longestGameSeconds)
        {
            record.end = GameEnd::TimeCap;
            record.finalScore = game.FinalScore();
            record.survivalSeconds = game.GetElapsedTime();
            game.SetState(GameManager::GameOver);
            break;
        }
        TimedFrame(record, player.Act(*game.GetPlay()));
        if (game.GetState() != GameManager::Play)
        {
            record.finalScore = game.FinalScore();
            record.survivalSeconds = game.GetElapsedTime();
            const auto& eaters = game.GetPlay()->GetBigEaters();
            const bool killed = std::any_of(eaters.begin(), eaters.end(),
                                            [](const std::unique_ptr<CBig>& eater) { return eater->IsDead(); });
            record.end = killed ? GameEnd::EaterKilled : GameEnd::WrongEater;
        }
    }
    record.moves = player.Moves();

    // The game-over screen for a moment, then back to the main menu.
    for (int i = 0; i < 30; ++i)
        TimedFrame(record, {});
    game.SetState(GameManager::MainMenu);
    for (int i = 0; i < 3; ++i)
        Frame({});
    record.residentKiB = ResidentKiB();
    return record;
}

void SoakRun::TimedFrame(GameRecord& record, const std::vector<sf::Event>& events)
{
    GameManager& game = GameManager::Instance();
    const FrameCost cost = Frame(events);
    if (cost.cpuMs > record.longestFrameMs)
    {
        record.longestFrameMs = cost.cpuMs;
        record.longestFrameAtSeconds = game.GetElapsedTime();
        record.longestFrameAfterGameOver = game.GetState() != GameManager::Play;
    }
    record.longestWallFrameMs = std::max(record.longestWallFrameMs, cost.wallMs);
}

SoakRun::FrameCost SoakRun::Frame(const std::vector<sf::Event>& events)
{
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = LoopThreadCpuMs();
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    m_clock += FrameTime;
    render->FreezeClock(m_clock);
    render->AdvanceFrameTimes();
    vorn::InputManager::Instance()->Update();

    sf::RenderWindow* window = render->GetWindow();
    // Only the player's events count: whatever the display sends (focus, a stray pointer) is dropped.
    sf::Event ignored;
    while (window != nullptr && window->pollEvent(ignored))
    {
    }
    vorn::EventManager* hub = vorn::EventManager::Instance();
    for (const sf::Event& event : events)
        hub->PushEvent(event);
    GameManager& game = GameManager::Instance();
    if (window != nullptr && game.GetPreviousState() != GameManager::Loading)
        window->clear(sf::Color::Black);
    game.Update(render->GetFrameDelta());
    if (window != nullptr)
        window->display();
    hub->ClearFrameEvents();
    FrameCost cost;
    cost.cpuMs = LoopThreadCpuMs() - cpuStarted;
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (std::getenv("SOAK_DEBUG") != nullptr && cost.cpuMs > 40.0)
        std::printf("frame of %.1f ms cpu in state %d (entered %d) at %.2f s\n", cost.cpuMs, game.GetState(),
                    game.GetPreviousState(), game.GetElapsedTime());
    return cost;
}

std::string SummaryTable(const std::vector<GameRecord>& games)
{
    std::map<int, std::vector<const GameRecord*>> byLevel;
    for (const GameRecord& game : games)
        byLevel[game.level].push_back(&game);

    std::ostringstream table;
    table << "| level | games | median score | best score | median survival | best survival | ended by |\n"
          << "|---|---|---|---|---|---|---|\n";
    for (const auto& entry : byLevel)
    {
        std::vector<int> scores;
        std::vector<float> times;
        std::map<std::string, int> ends;
        for (const GameRecord* game : entry.second)
        {
            scores.push_back(game->finalScore);
            times.push_back(game->survivalSeconds);
            ++ends[GameEndName(game->end)];
        }
        std::string ended;
        for (const auto& end : ends)
            ended += (ended.empty() ? "" : ", ") + end.first + " " + std::to_string(end.second);
        table << "| " << LevelName(entry.first) << " | " << entry.second.size() << " | " << Median(scores) << " | "
              << *std::max_element(scores.begin(), scores.end()) << " | " << ClockText(Median(times)) << " | "
              << ClockText(*std::max_element(times.begin(), times.end())) << " | " << ended << " |\n";
    }
    return table.str();
}
