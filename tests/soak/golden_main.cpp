// Records the golden replays: for each level, a game that ends in each of the four ways a game ends,
// played by the scripted player without a window (2 steps of play per 60 Hz frame of the hand).
//
//   greatgulp-golden FOLDER
//
// Writes FOLDER/<level>-<cause>.ggr and prints one line per replay. Run it (`make golden-replays`)
// after a change of the rules, together with a bump of RulesVersion (game/RulesVersion.hpp).

#include "ScriptedPlayer.hpp"

#include "app/MediaLocator.hpp"
#include "engine/MediaRoot.hpp"
#include "game/HeadlessRecording.hpp"
#include "game/ReplayVerifier.hpp"
#include "game/RulesMedia.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace
{
struct Plan
{
    const char* name;
    int cause;
    ScriptedPlayer::Skill skill;
};

/// A slow hand that lets the angry warriors through, and two that feed the wrong eater.
std::vector<Plan> Plans()
{
    ScriptedPlayer::Skill slow;
    slow.pointerSpeed = 500.f;
    slow.reactionFrames = 100;
    ScriptedPlayer::Skill wrongWarrior;
    wrongWarrior.mistakeFromMove = 3;
    ScriptedPlayer::Skill wrongAga;
    wrongAga.mistakeFromMove = 1;
    wrongAga.mistakeWithAga = true;
    ScriptedPlayer::Skill mixedStacks;
    mixedStacks.mixedStacks = true;
    return {{"eater-killed", GameOverCause::EaterKilled, slow},
            {"warrior-to-wrong-eater", GameOverCause::WarriorToWrongEater, wrongWarrior},
            {"aga-to-wrong-eater", GameOverCause::AgaToWrongEater, wrongAga},
            {"wrong-rider", GameOverCause::WrongRider, mixedStacks}};
}

/// What play reads of the build's media tree (the rules alone: no window, no sound).
RulesMedia& Media()
{
    static RulesMedia media;
    return media;
}

/// One game; the replay when it ended with the wanted cause within ten minutes.
std::shared_ptr<const Replay> Play(int level, std::uint64_t seed, const Plan& plan)
{
    ScriptedPlayer player(plan.skill);
    player.Reset();
    std::shared_ptr<const Replay> replay = RecordHeadlessGame(
        Media(), level, seed, "Scripted", [&player](HeadlessGame& game) { player.PlayHeadlessFrame(game); }, 60 * 600);
    if (replay && replay->result.cause == plan.cause)
        return replay;
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: greatgulp-golden FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const fs::path media = MediaLocator::ExecutableFolder().parent_path() / "media";
    vorn::MediaRoot::Set(media.string());
    std::string error;
    if (!Media().Load(ReadTimingTables, error))
    {
        std::cerr << error << std::endl;
        return 2;
    }
    int failures = 0;
    for (const int level : {2, 3, 4})
    {
        for (const Plan& plan : Plans())
        {
            std::shared_ptr<const Replay> replay;
            std::uint64_t seed = 1000u * static_cast<std::uint64_t>(level);
            for (int attempt = 0; attempt < 20 && !replay; ++attempt)
                replay = Play(level, ++seed, plan);
            const std::string name = LevelName(level) + "-" + plan.name + ".ggr";
            if (!replay)
            {
                std::fprintf(stderr, "%s: no game ended that way\n", name.c_str());
                ++failures;
                continue;
            }
            const std::string bytes = replay->Encode();
            std::ofstream(folder / name, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            std::printf("%s: seed %llu, score %d, %u steps, %zu bytes\n", name.c_str(),
                        static_cast<unsigned long long>(replay->seed), replay->result.finalScore, replay->result.steps,
                        bytes.size());
        }
    }
    return failures == 0 ? 0 : 1;
}
