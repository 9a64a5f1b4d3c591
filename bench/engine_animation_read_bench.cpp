// What reading the media tree's animations costs a program that only plays: every animation folder
// decoded (pictures and all, as the game reads them) against its timing read from the frame tables.
#include "engine/Animation.hpp"
#include "engine/AnimationTimingFile.hpp"
#include "engine/MediaRoot.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

/// The tree's animation folders, named as the game names them ("../media/...").
std::vector<std::string> AnimationFolders()
{
    vorn::MediaRoot::Set(GREATGULP_MEDIA_DIR);
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GREATGULP_MEDIA_DIR))
        if (entry.is_regular_file() && entry.path().filename() == "infoAnim")
            folders.push_back(
                vorn::MediaRoot::NamePrefix
                + std::filesystem::relative(entry.path().parent_path(), GREATGULP_MEDIA_DIR).generic_string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

void BM_DecodeEveryAnimation(benchmark::State& state)
{
    const std::vector<std::string> folders = AnimationFolders();
    for (auto _ : state)
        for (const std::string& folder : folders)
        {
            const vorn::Animation animation(folder);
            benchmark::DoNotOptimize(animation.GetLoadedFrameCount());
        }
    state.counters["folders"] = static_cast<double>(folders.size());
}
BENCHMARK(BM_DecodeEveryAnimation)->Unit(benchmark::kMillisecond);

void BM_ReadEveryTimingTable(benchmark::State& state)
{
    const std::vector<std::string> folders = AnimationFolders();
    std::string error;
    for (auto _ : state)
        for (const std::string& folder : folders)
        {
            const vorn::AnimationTiming timing = vorn::ReadAnimationTiming(folder, error);
            if (!error.empty())
                state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(timing.GetLoadedFrameCount());
        }
    state.counters["folders"] = static_cast<double>(folders.size());
}
BENCHMARK(BM_ReadEveryTimingTable)->Unit(benchmark::kMillisecond);

} // namespace
