// Writes the game's complete media tree: every picture, animation folder, sound and music piece,
// all made here from shapes, noise and synthesis. Usage: mediagen <media folder> [<preview.png>]
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/Preview.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Picks the first path that exists. When none does, it still returns the first candidate, so the
// caller has to test the result itself. The list must not be empty, because front() needs an
// element.
std::string FirstExisting(const std::vector<std::string>& candidates)
{
    for (const std::string& c : candidates)
        if (std::filesystem::exists(c))
            return c;
    return candidates.front();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("usage: mediagen <media folder> [<preview.png>]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string root = argv[1];
    // The regular face prefers the copy in the media folder, while the bold one prefers the system
    // font and falls back to the regular face from the media folder.
    const mediagen::Fonts fonts{
        FirstExisting({root + "/fonts/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}),
        FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", root + "/fonts/DejaVuSans.ttf"})};
    for (const std::string* font : {&fonts.regular, &fonts.bold})
        if (!std::filesystem::exists(*font))
        {
            std::printf("mediagen: the font %s is missing; the menus cannot be lettered\n", font->c_str());
            return 1;
        }
    mediagen::MediaWriter out(root);

    // The slowest jobs first, so that two cores finish together.
    struct Job
    {
        std::string name;
        std::function<void()> run;
        double seconds = 0.0;
    };
    std::vector<Job> jobs;
    jobs.push_back({"backgrounds", [&out] { mediagen::WriteBackgrounds(out); }});
    jobs.push_back({"eaters", [&out] { mediagen::WriteEaters(out); }});
    jobs.push_back({"menus", [&out, &fonts] { mediagen::WriteMenus(out, fonts); }});
    // Each piece is a job of its own, so several can be made at once. The number i is captured by
    // value because the loop changes it before the job runs.
    for (int i = 0; i < mediagen::kMusicCount; ++i)
        jobs.push_back({"music " + std::to_string(i), [&out, i] { mediagen::WriteMusic(out, i); }});
    jobs.push_back({"creatures", [&out] { mediagen::WriteCreatures(out); }});
    jobs.push_back({"in-game", [&out, &fonts] { mediagen::WriteInGame(out, fonts); }});
    jobs.push_back({"sound effects", [&out] { mediagen::WriteSoundEffects(out); }});
    jobs.push_back({"icons", [&out] { mediagen::WriteIcons(out); }});

    // Shared by the workers as a queue: each next++ hands out a different index, so no job runs
    // twice and each seconds field has a single writer. The jobs vector must not grow once the
    // threads have started.
    std::atomic<std::size_t> next{0};
    // hardware_concurrency() may return 0 when the count is unknown, which gives 2 workers here;
    // 16 cores give 4.
    const unsigned workers = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back(
            [&]
            {
                for (std::size_t j = next++; j < jobs.size(); j = next++)
                {
                    const auto begin = std::chrono::steady_clock::now();
                    jobs[j].run();
                    jobs[j].seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                }
            });
    // The times and the writer's results are read only after this join, when no job is still
    // running.
    for (std::thread& t : threads)
        t.join();
    if (std::getenv("MEDIAGEN_TIMES"))
        for (const Job& job : jobs)
            std::printf("mediagen: %-14s %5.2f s\n", job.name.c_str(), job.seconds);

    bool ok = !out.Failed();
    // The call stands left of && so that the preview is attempted even after a failed write, while
    // ok still stays false.
    if (argc >= 3)
        ok = mediagen::WritePreview(out, fonts, argv[2]) && ok;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("mediagen: %zu files and folders written to %s in %.1f s\n", out.Written().size(), root.c_str(),
                seconds);
    return ok ? 0 : 1;
}
