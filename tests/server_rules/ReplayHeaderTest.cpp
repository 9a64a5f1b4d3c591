// The server refuses a submission by its replay's header before it plays the game: the header it
// reads must be the one the game wrote, in every format the game reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Replay.hpp"
#include "server/ReplayHeader.hpp"

using scoreserver::ReplayHeader;

namespace
{

// Each test takes the bytes of one replay, has both Replay::Decode and ReplayHeader::Read parse
// them, and compares the results field by field. The game's decoder serves as the reference, so a
// test need not list the expected header itself. The bytes come from Replay::Encode, from a stored
// file, or from an encoding whose version was changed.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void ExpectSameHeader(const Replay& game, std::uint16_t format, const ReplayHeader& server)
{
    EXPECT_EQ(format, server.formatVersion);
    EXPECT_TRUE(server.KnownFormat());
    EXPECT_EQ(game.rulesVersion, server.rulesVersion);
    EXPECT_EQ(game.rulesFingerprint, server.rulesFingerprint);
    EXPECT_EQ(game.level, server.level);
    EXPECT_EQ(game.seed, server.seed);
    EXPECT_EQ(game.player, server.name);
    EXPECT_EQ(game.result.steps, server.steps);
    EXPECT_EQ(game.result.finalScore, server.finalScore);
    // PlaySeconds counts 120 steps to the second: 1200 steps must read as 10 s.
    EXPECT_DOUBLE_EQ(static_cast<double>(game.result.steps) / 120.0, server.PlaySeconds());
}

TEST(ReplayHeader, ReadsWhatTheGameWrites)
{
    Replay replay;
    // The bytes within each of these numbers differ, so a swapped byte order shows: 0x0203 would
    // come back as 0x0302.
    replay.rulesVersion = 0x0203;
    replay.rulesFingerprint = 0x1122334455667788ull;
    replay.level = 4;
    replay.seed = 0x8877665544332211ull;
    replay.player = "Zoe42";
    // Three full checkpoint intervals match the three checkpoints below; the 7 steps left over
    // have none.
    replay.result.steps = Replay::CheckpointSteps * 3 + 7;
    replay.result.score = 1234;
    replay.result.finalScore = 0x01020304;
    replay.checkpoints.assign(3, 0xabcdefull);
    const std::string bytes = replay.Encode();

    Replay decoded;
    std::string error;
    ASSERT_TRUE(Replay::Decode(bytes, decoded, error)) << error;
    ReplayHeader header;
    ASSERT_TRUE(ReplayHeader::Read(Bytes(bytes), header));
    ExpectSameHeader(decoded, Replay::FormatVersion, header);
    // The comparison above uses the decoded replay; this one uses the value set before encoding,
    // so a fingerprint lost on the way is noticed.
    EXPECT_EQ(replay.rulesFingerprint, header.rulesFingerprint);
}

TEST(ReplayHeader, ReadsAFileOfTheFirstFormatAsTheGameDoes)
{
    const std::filesystem::path file =
        std::filesystem::path(GREATGULP_GOLDEN_REPLAYS_DIR).parent_path() / "format1" / "hard-wrong-rider.ggr";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Replay decoded;
    std::string error;
    ASSERT_TRUE(Replay::Decode(bytes, decoded, error)) << error;
    ReplayHeader header;
    ASSERT_TRUE(ReplayHeader::Read(Bytes(bytes), header));
    ExpectSameHeader(decoded, Replay::FirstFormatVersion, header);
    EXPECT_EQ(0u, header.rulesFingerprint) << "the first format recorded no fingerprint";
}

TEST(ReplayHeader, AFormatNeitherKnowsIsReadNoFurtherThanItsVersion)
{
    Replay replay;
    replay.result.steps = Replay::CheckpointSteps;
    replay.checkpoints.assign(1, 1);
    std::string bytes = replay.Encode();
    // The version's low byte is at offset 4. Nothing else changes, so only the version can cause
    // the refusal.
    bytes[4] = static_cast<char>(Replay::FormatVersion + 1);

    Replay decoded;
    std::string error;
    EXPECT_FALSE(Replay::Decode(bytes, decoded, error));
    EXPECT_NE(std::string::npos, error.find("replay format")) << error;
    ReplayHeader header;
    // Read succeeds even for an unknown version, so a caller must also ask KnownFormat.
    ASSERT_TRUE(ReplayHeader::Read(Bytes(bytes), header));
    EXPECT_EQ(Replay::FormatVersion + 1, header.formatVersion);
    EXPECT_FALSE(header.KnownFormat());
    EXPECT_EQ(0, header.level);
}

} // namespace
