#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/Replay.hpp"
#include "game/RulesVersion.hpp"
#include "server/rules/GameRulesVerifier.hpp"

using scoreserver::GameRulesVerifier;
using scoreserver::ReplayVerdict;

namespace
{

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class GameRulesVerifierTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(GameRulesVerifier::Prepare(GREATGULP_MEDIA_DIR, error)) << error;
    }

    /// A golden replay of a hard game whose warrior was fed to the wrong eater.
    static std::vector<std::uint8_t> Golden()
    {
        return ReadBytes(std::filesystem::path(GREATGULP_GOLDEN_REPLAYS_DIR) / "hard-warrior-to-wrong-eater.ggr");
    }
};

} // namespace

TEST_F(GameRulesVerifierTest, EveryGoldenReplayPlaysToItsRecordedScore)
{
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GREATGULP_GOLDEN_REPLAYS_DIR))
    {
        const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
        Replay recorded;
        std::string error;
        ASSERT_TRUE(Replay::Decode(std::string(bytes.begin(), bytes.end()), recorded, error)) << error;

        const ReplayVerdict verdict = GameRulesVerifier::Verify(bytes);
        EXPECT_TRUE(verdict.readable) << entry.path();
        EXPECT_TRUE(verdict.matches) << entry.path();
        EXPECT_EQ(verdict.score, recorded.result.finalScore) << entry.path();
        EXPECT_EQ(verdict.level, recorded.level) << entry.path();
        EXPECT_EQ(verdict.seed, recorded.seed) << entry.path();
        EXPECT_EQ(verdict.rulesVersion, RulesVersion) << entry.path();
        EXPECT_GT(verdict.playSeconds, 0.0) << entry.path();
        ++played;
    }
    EXPECT_GE(played, 9);
}

TEST_F(GameRulesVerifierTest, AnEditedScoreOrInputsDoNotMatchAndTheServerKeepsItsOwnScore)
{
    Replay replay;
    std::string error;
    const std::vector<std::uint8_t> golden = Golden();
    ASSERT_TRUE(Replay::Decode(std::string(golden.begin(), golden.end()), replay, error)) << error;
    const std::int32_t realScore = replay.result.finalScore;

    Replay boasted = replay;
    boasted.result.finalScore = 2147483647;
    const ReplayVerdict forgedScore = GameRulesVerifier::Verify(Bytes(boasted.Encode()));
    EXPECT_TRUE(forgedScore.readable);
    EXPECT_FALSE(forgedScore.matches);
    EXPECT_EQ(forgedScore.score, realScore);

    Replay otherSeed = replay;
    otherSeed.seed ^= 1;
    const ReplayVerdict reseeded = GameRulesVerifier::Verify(Bytes(otherSeed.Encode()));
    EXPECT_TRUE(reseeded.readable);
    EXPECT_FALSE(reseeded.matches);
}

TEST_F(GameRulesVerifierTest, DamagedOrForeignBytesAndOtherRulesAreNotPlayed)
{
    const std::vector<std::uint8_t> golden = Golden();
    const std::vector<std::uint8_t> truncated(golden.begin(), golden.begin() + golden.size() / 2);
    const ReplayVerdict cut = GameRulesVerifier::Verify(truncated);
    EXPECT_FALSE(cut.readable);
    EXPECT_FALSE(cut.error.empty());

    const ReplayVerdict foreign = GameRulesVerifier::Verify(Bytes("GIF89a not a replay at all"));
    EXPECT_FALSE(foreign.readable);

    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::Decode(std::string(golden.begin(), golden.end()), replay, error)) << error;
    replay.rulesVersion = RulesVersion + 1;
    const ReplayVerdict newer = GameRulesVerifier::Verify(Bytes(replay.Encode()));
    EXPECT_TRUE(newer.readable);
    EXPECT_FALSE(newer.matches);
    EXPECT_EQ(newer.rulesVersion, RulesVersion + 1);
}
