// The soak: whole games of the real game played by the scripted player, with the checks that a
// long session must pass: no frame longer than 100 ms outside loading, and memory flat from the
// second game on (resident size growing by less than 5 %). Sanitizer reports end the run by
// themselves. Prints every game and, at the end, the per-level table.
//
//   greatgulp-soak [--minutes M] [--games-per-level N] [--levels 2,3,4] [--longest-game S]
//                  [--pointer-speed PX] [--reaction FRAMES]
//
// --games-per-level 0 plays until the minutes are spent. Run it from anywhere under a display
// (xvfb-run works); it finds the media tree beside its own folder. SOAK_DEBUG=1 in the environment
// names every frame that costs more than 40 ms.

#include "SoakRun.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace
{

constexpr double LongestFrameMs = 100.0;
constexpr double LargestGrowth = 0.05;

std::vector<int> ParseLevels(const std::string& text)
{
    std::vector<int> levels;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        levels.push_back(std::atoi(item.c_str()));
    return levels;
}

bool ParseArguments(int argc, char** argv, SoakSettings& settings)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "greatgulp-soak: %s needs a value\n", option.c_str());
            return false;
        }
        const char* value = argv[++i];
        if (option == "--minutes")
            settings.budgetSeconds = std::atof(value) * 60.0;
        else if (option == "--games-per-level")
            settings.gamesPerLevel = std::atoi(value);
        else if (option == "--levels")
            settings.levels = ParseLevels(value);
        else if (option == "--longest-game")
            settings.longestGameSeconds = static_cast<float>(std::atof(value));
        else if (option == "--pointer-speed")
            settings.skill.pointerSpeed = static_cast<float>(std::atof(value));
        else if (option == "--reaction")
            settings.skill.reactionFrames = std::atoi(value);
        else
        {
            std::fprintf(stderr, "greatgulp-soak: unknown option %s\n", option.c_str());
            return false;
        }
    }
    for (const int level : settings.levels)
        if (level < 2 || level > 4)
        {
            std::fprintf(stderr, "greatgulp-soak: levels are 2, 3 and 4\n");
            return false;
        }
    return !settings.levels.empty();
}

} // namespace

int main(int argc, char** argv)
{
    SoakSettings settings;
    if (!ParseArguments(argc, argv, settings))
        return 2;

    std::vector<GameRecord> games;
    {
        SoakRun run(settings);
        games = run.Play();
    }
    std::printf("\n%s\n", SummaryTable(games).c_str());

    int failures = 0;
    if (games.empty())
    {
        std::printf("FAIL: no game was played\n");
        ++failures;
    }
    for (std::size_t i = 0; i < games.size(); ++i)
    {
        if (games[i].longestFrameMs > LongestFrameMs)
        {
            std::printf("FAIL: game %zu had a frame of %.1f ms %s\n", i + 1, games[i].longestFrameMs,
                        LongestFrameWhen(games[i]).c_str());
            ++failures;
        }
        if (games[i].end == GameEnd::WrongEater)
            std::printf("note: game %zu ended by a creature served to the wrong eater\n", i + 1);
    }
    if (games.size() >= 3)
    {
        const double second = static_cast<double>(games[1].residentKiB);
        const double last = static_cast<double>(games.back().residentKiB);
        const double growth = (last - second) / second;
        std::printf("resident size: %.0f KiB after game 2, %.0f KiB after game %zu (%+.1f %%)\n", second, last,
                    games.size(), growth * 100.0);
        if (growth >= LargestGrowth)
        {
            std::printf("FAIL: memory grew by %.1f %% from the second game on\n", growth * 100.0);
            ++failures;
        }
    }
    std::printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
    return failures == 0 ? 0 : 1;
}
