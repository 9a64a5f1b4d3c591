// The level table that the game, its menus, the score client and the server share, and the FNV-1a
// hash the game and the server both compute: what each promises its readers.

#include "net/protocol/Fnv1a64.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

TEST(PlayLevels, TheThreeLevelsOfTheGameWithWhatTheyChange)
{
    // Number, name, eaters, stack limit, combo cap, time bonus factor, spawn start and growth: the
    // game's own numbers (files, replays and the wire say them), which a change of play alone moves.
    struct Row
    {
        std::int32_t number;
        std::string name;
        int eaters, stack, combo;
        double k;
        int spawnStart, spawnGrowth;
    };
    const Row rows[] = {
        {2, "easy", 2, 4, 8, 10.0, 4, 2}, {3, "medium", 3, 6, 12, 100.0, 6, 3}, {4, "hard", 4, 8, 16, 500.0, 8, 4}};
    ASSERT_EQ(3, wire::kLevelCount);
    for (const Row& row : rows)
    {
        const wire::LevelInfo* level = wire::FindLevel(row.number);
        ASSERT_NE(nullptr, level) << row.name;
        EXPECT_EQ(row.name, level->name);
        EXPECT_EQ(row.eaters, level->bigEaters) << row.name;
        EXPECT_EQ(row.stack, level->stackLimit) << row.name;
        EXPECT_EQ(row.combo, level->comboCap) << row.name;
        EXPECT_EQ(row.k, level->timeBonusFactor) << row.name;
        EXPECT_EQ(row.spawnStart, level->spawnStart) << row.name;
        EXPECT_EQ(row.spawnGrowth, level->spawnGrowth) << row.name;
    }
}

TEST(PlayLevels, OnlyTheTablesNumbersAreLevelsAndPlayTreatsAnyOtherAsTheEasiest)
{
    // 0 is the bare table on the wire and in the highscore file, 1 the daily games' statistics.
    for (const std::int32_t other : {-1, 0, 1, wire::kLastLevel + 1, 66})
    {
        EXPECT_FALSE(wire::IsPlayLevel(other)) << other;
        EXPECT_EQ(nullptr, wire::FindLevel(other)) << other;
        EXPECT_EQ(-1, wire::LevelIndex(other)) << other;
        EXPECT_EQ(&wire::kLevels[0], &wire::LevelOf(other)) << other;
    }
    for (int i = 0; i < wire::kLevelCount; ++i)
    {
        const std::int32_t number = wire::kLevels[i].number;
        EXPECT_TRUE(wire::IsPlayLevel(number));
        EXPECT_EQ(i, wire::LevelIndex(number));
        EXPECT_EQ(&wire::kLevels[i], &wire::LevelOf(number));
    }
    EXPECT_EQ(2, wire::kFirstLevel);
    EXPECT_EQ(4, wire::kLastLevel);
}

std::uint64_t HashOf(const std::string& text)
{
    wire::Fnv1a64 hash;
    hash.Bytes(text.data(), text.size());
    return hash.Value();
}

TEST(Fnv1a64, GivesTheReferenceValues)
{
    // The published FNV-1a 64 test vectors.
    EXPECT_EQ(0xcbf29ce484222325ull, HashOf(""));
    EXPECT_EQ(0xaf63dc4c8601ec8cull, HashOf("a"));
    EXPECT_EQ(0x85944171f73967e8ull, HashOf("foobar"));
}

TEST(Fnv1a64, FeedsIntegersLowByteFirstAndFloatsAsTheirBits)
{
    const unsigned char bytes[] = {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3f, 0xff, 0xff, 0x01};
    wire::Fnv1a64 expected;
    expected.Bytes(bytes, sizeof bytes);

    wire::Fnv1a64 fed;
    fed.U32(0x01020304u);
    fed.F32(1.0f);
    fed.U16(0xffffu);
    fed.Bool(true);
    EXPECT_EQ(expected.Value(), fed.Value());

    wire::Fnv1a64 wide;
    wide.I64(-1);
    wire::Fnv1a64 eightBytes;
    for (int i = 0; i < 8; ++i)
        eightBytes.U8(0xff);
    EXPECT_EQ(eightBytes.Value(), wide.Value());
}

TEST(Fnv1a64, ATextCountsItsLengthSoSplitsDiffer)
{
    wire::Fnv1a64 first;
    first.Text("ab");
    first.Text("c");
    wire::Fnv1a64 second;
    second.Text("a");
    second.Text("bc");
    EXPECT_NE(first.Value(), second.Value());

    wire::Fnv1a64 byHand;
    byHand.I64(2);
    byHand.U8('a');
    byHand.U8('b');
    wire::Fnv1a64 text;
    text.Text("ab");
    EXPECT_EQ(byHand.Value(), text.Value());
}

} // namespace
