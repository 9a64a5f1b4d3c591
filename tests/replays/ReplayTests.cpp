// Replays: the file format, the same game at any frame rate, and the verifier's verdict on
// tampered files. Everything here plays real games of the built media tree without a window.

#include "app/ProgramEntry.hpp"
#include "engine/MediaRoot.hpp"
#include "engine/SFMLManager.hpp"
#include "game/GameManager.hpp"
#include "game/Replay.hpp"
#include "game/ReplayVerifier.hpp"
#include "game/RulesVersion.hpp"
#include "gui/Gui_Manager.hpp"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// GREATGULP_TEST_DATA_DIR is tests/data.
const fs::path GoldenFolder = fs::path(GREATGULP_TEST_DATA_DIR).parent_path() / "replays" / "golden";
// A golden replay as the first format wrote it, before replays held the media's fingerprint.
const fs::path FirstFormatReplay =
    fs::path(GREATGULP_TEST_DATA_DIR).parent_path() / "replays" / "format1" / "hard-wrong-rider.ggr";

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Replay Golden(const std::string& name)
{
    Replay replay;
    std::string error;
    EXPECT_TRUE(Replay::Load((GoldenFolder / name).string(), replay, error)) << name << ": " << error;
    return replay;
}

class ReplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        vorn::MediaRoot::Set(GREATGULP_MEDIA_DIR);
        std::ostringstream err;
        ASSERT_TRUE(GameManager::PrepareHeadless(err)) << err.str();
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ReplayEnvironment);
} // namespace

TEST(ReplayFormat, RoundTripsEveryKindOfInputChange)
{
    Replay replay;
    replay.rulesVersion = RulesVersion;
    replay.rulesFingerprint = 0x8877665544332211ULL;
    replay.level = 3;
    replay.seed = 0x0123456789abcdefULL;
    replay.player = "Zoë";
    // Small steady moves, a jump across the field, the far corners, a long pause, a let-go.
    const std::vector<std::pair<std::uint32_t, PlayInput>> inputs = {
        {0, {401, 300, PlayInput::Up}},      {2, {405, 302, PlayInput::Up}},    {4, {409, 304, PlayInput::Down}},
        {5, {-4000, 4000, PlayInput::Down}}, {6, {4000, -4000, PlayInput::Up}}, {40000, {12, 7, PlayInput::Down}},
        {40001, {12, 7, PlayInput::LetGo}},  {40017, {13, 7, PlayInput::Up}}};
    for (const auto& input : inputs)
        replay.changes.push_back(Replay::Change{input.first, input.second});
    replay.result.steps = 40020;
    replay.checkpoints.assign(replay.result.steps / Replay::CheckpointSteps, 0x5555aaaa5555aaaaULL);
    replay.result.score = 77;
    replay.result.finalScore = 912;
    replay.result.cause = GameOverCause::WrongRider;
    replay.result.creatureColour = 2;
    replay.result.eaterColour = 4;
    replay.result.finalHash = 0xfeedfacecafebeefULL;

    Replay read;
    std::string error;
    ASSERT_TRUE(Replay::Decode(replay.Encode(), read, error)) << error;
    EXPECT_EQ(read.rulesVersion, replay.rulesVersion);
    EXPECT_EQ(read.rulesFingerprint, replay.rulesFingerprint);
    EXPECT_EQ(read.level, 3);
    EXPECT_EQ(read.seed, replay.seed);
    EXPECT_EQ(read.player, "Zoë");
    EXPECT_EQ(read.checkpoints, replay.checkpoints);
    EXPECT_EQ(read.result, replay.result);
    ASSERT_EQ(read.changes.size(), replay.changes.size());
    for (std::size_t i = 0; i < read.changes.size(); ++i)
    {
        EXPECT_EQ(read.changes[i].step, replay.changes[i].step) << i;
        EXPECT_EQ(read.changes[i].input, replay.changes[i].input) << i;
    }

    // The input of each step is the last change at or before it.
    ReplayInputs steps(read);
    std::vector<PlayInput> seen;
    while (steps.HasNext())
        seen.push_back(steps.Next());
    ASSERT_EQ(seen.size(), 40020u);
    EXPECT_EQ(seen[1], (PlayInput{401, 300, PlayInput::Up}));
    EXPECT_EQ(seen[39999], (PlayInput{4000, -4000, PlayInput::Up}));
    EXPECT_EQ(seen[40016], (PlayInput{12, 7, PlayInput::LetGo}));
    EXPECT_EQ(seen[40019], (PlayInput{13, 7, PlayInput::Up}));
}

// The frame loop runs as many fixed steps as the frames' times hold: whatever the display does,
// the same replay gives the same game, step for step.
TEST(FixedSteps, AnyFrameRateGivesTheRecordedGame)
{
    for (const char* name : {"easy-warrior-to-wrong-eater.ggr", "hard-eater-killed.ggr"})
    {
        const auto replay = std::make_shared<const Replay>(Golden(name));
        std::mt19937 jitter(7);
        std::uniform_real_distribution<float> anyFrame(0.001f, 0.06f);
        const std::vector<std::pair<const char*, std::function<float()>>> rates = {
            {"30 Hz", [] { return 1.f / 30.f; }},
            {"60 Hz", [] { return 1.f / 60.f; }},
            {"144 Hz", [] { return 1.f / 144.f; }},
            {"jitter", [&] { return anyFrame(jitter); }},
            {"stalls", [] { return 0.5f; }}};
        for (const auto& rate : rates)
        {
            GameManager& game = GameManager::Instance();
            game.WatchHeadless(replay);
            for (int frame = 0; frame < 200000 && game.GetState() == GameManager::Play; ++frame)
                game.Update(rate.second());
            EXPECT_EQ(game.CurrentResult(), replay->result) << name << " at " << rate.first;
            // Watching ends where the game ended: on the replay's last step.
            ASSERT_NE(game.GetWatchedInputs(), nullptr);
            EXPECT_EQ(game.GetWatchedInputs()->StepsDone(), game.GetWatchedInputs()->LastStep()) << rate.first;
            game.EndHeadlessGame();
        }
    }
}

// Drawing only shows play: a game watched in windows of other sizes and frame rates, each frame
// drawn, gives the state hash it gives without a window (the pictures are not loaded here, but
// every draw call runs, and would move anything that advanced on drawing).
TEST(FixedSteps, WindowsOfAnySizeAndFrameRateDrawTheSameGame)
{
    const auto replay = std::make_shared<const Replay>(Golden("hard-wrong-rider.ggr"));
    struct Display
    {
        const char* name;
        sf::Vector2u window;
        float frame;
    };
    const Display displays[] = {{"no window", {0, 0}, 1.f / 60.f},
                                {"800x600 at 60 Hz", {800, 600}, 1.f / 60.f},
                                {"1280x720 at 144 Hz", {1280, 720}, 1.f / 144.f},
                                {"500x700 at 30 Hz", {500, 700}, 1.f / 30.f}};
    for (const Display& display : displays)
    {
        vorn::SFMLManager* render = vorn::SFMLManager::Instance();
        if (display.window.x > 0)
        {
            render->CreateWindow();
            sf::RenderWindow* window = render->GetWindow();
            // Frames as fast as they come: the frame time each one claims is what is tested.
            window->setFramerateLimit(0);
            window->setSize(display.window);
            for (int i = 0; i < 50 && window->getSize() != display.window; ++i)
            {
                sf::Event event;
                while (window->pollEvent(event))
                {
                }
                sf::sleep(sf::milliseconds(20));
            }
            render->FitView();
        }
        GameManager& game = GameManager::Instance();
        game.WatchHeadless(replay);
        for (int frame = 0; frame < 400000 && game.GetState() == GameManager::Play; ++frame)
        {
            game.Update(display.frame);
            if (sf::RenderWindow* window = render->GetWindow())
                window->display();
        }
        EXPECT_EQ(game.CurrentResult(), replay->result) << display.name;
        game.EndHeadlessGame();
        // The next display starts without a window.
        vorn::SFMLManager::Destroy();
    }
}

// Watched through the game flow (loading, play at 4x, its end) from the scores screen: the game
// ends on the recorded result, enters no score, writes no replay, and the scores come back.
TEST(Watching, AWatchedGameEndsWhereItEndedAndRecordsNothing)
{
    const fs::path home = fs::temp_directory_path() / ("gg_watch_tests_" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    auto replay = std::make_shared<Replay>(Golden("hard-eater-killed.ggr"));
    GameManager& game = GameManager::Instance();
    game.GetHighscores().Load();
    const std::size_t entries = game.GetHighscores().GetEntries().size();
    ASSERT_TRUE(game.WatchFrom(replay, Gui_Manager::LocalScoresScreen));
    game.SetWatchSpeed(4);
    bool ended = false;
    for (int frame = 0; frame < 100000 && !ended; ++frame)
    {
        game.Update(1.f / 60.f);
        ended = game.GetState() == GameManager::GameOver;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(replay->result, game.CurrentResult());
    for (int frame = 0; frame < 1000 && game.GetPreviousState() != GameManager::MainMenu; ++frame)
        game.Update(1.f / 60.f);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(Gui_Manager::LocalScoresScreen, Gui_Manager::Instance().GetCurrentScreen());
    EXPECT_EQ(entries, game.GetHighscores().GetEntries().size());
    EXPECT_FALSE(fs::exists(home / "greatgulp" / "replays"));
    game.EndHeadlessGame();
    fs::remove_all(home);
}

// greatgulp --verify on one good replay and on each kind of tampering: the line it writes and the
// exit status.
TEST(Verifier, RefusesOrFlagsEveryTamperedFile)
{
    const fs::path folder = fs::temp_directory_path() / ("gg_replay_tests_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string goldenName = "medium-eater-killed.ggr";
    const std::string bytes = ReadBytes(GoldenFolder / goldenName);
    const Replay golden = Golden(goldenName);

    const auto edited = [&golden](const std::function<void(Replay&)>& edit)
    {
        Replay replay = golden;
        edit(replay);
        return replay.Encode();
    };
    std::string flipped = bytes;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);

    struct Case
    {
        const char* name;
        std::string file;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"untouched", bytes, 0, ", OK"},
        {"inputs edited", edited([](Replay& r) { r.changes.erase(r.changes.begin() + 3, r.changes.end()); }), 1,
         "MISMATCH at checkpoint "},
        {"result edited", edited([](Replay& r) { r.result.finalScore += 100; }), 1, "MISMATCH (recorded score"},
        {"another seed", edited([](Replay& r) { r.seed += 1; }), 1, "MISMATCH at checkpoint 1 "},
        {"another level", edited([](Replay& r) { r.level = 4; }), 1, "MISMATCH at checkpoint 1 "},
        {"newer rules", edited([](Replay& r) { r.rulesVersion = RulesVersion + 1; }), 2,
         "unreadable: recorded with newer rules (version "},
        {"older rules", edited([](Replay& r) { r.rulesVersion = RulesVersion - 1; }), 2,
         "unreadable: recorded with older rules (version "},
        {"other media", edited([](Replay& r) { r.rulesFingerprint ^= 1; }), 2, "unreadable: made with other media"},
        {"first format", ReadBytes(FirstFormatReplay), 0, ", OK"},
        {"format to come", edited([](Replay&) {}).replace(4, 1, 1, '\x03'), 2, "unreadable: replay format 3"},
        {"truncated", bytes.substr(0, bytes.size() / 2), 2, "unreadable: truncated"},
        {"one byte damaged", flipped, 2, "unreadable: damaged"},
        {"foreign", "\x89PNG\r\n\x1a\n not a replay at all", 2, "unreadable: not a replay file"},
        {"empty", "", 2, "unreadable: not a replay file"}};
    for (const Case& c : cases)
    {
        const fs::path file = folder / (std::string(c.name) + ".ggr");
        std::ofstream(file, std::ios::binary) << c.file;
        std::ostringstream out;
        std::ostringstream err;
        const int status = VerifyReplays({file.string()}, out, err);
        const std::string said = out.str();
        EXPECT_EQ(status, c.status) << c.name << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name;
    }
    // With several files the worst verdict decides.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(VerifyReplays({(folder / "untouched.ggr").string(), (folder / "result edited.ggr").string()}, out, err),
              1);
    EXPECT_EQ(VerifyReplays({(folder / "result edited.ggr").string(), (folder / "truncated.ggr").string()}, out, err),
              2);
    fs::remove_all(folder);
}
