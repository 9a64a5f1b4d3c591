// The score client against the protocol's byte table, which the score server's tests check too.
#include "tests/protocol/WireFrameTable.hpp"

#include "net/GameMessages.hpp"
#include "net/ScoreMessages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Holds the client's message builders and answer readers to the shared byte table, one direction
// per helper. A request is built, framed with its length by Frame() and compared whole with its
// row. An answer goes the other way: its row becomes bytes, loses the four length bytes and enters
// a packet through onReceive, and a reader then turns the packet into values. The readers return
// optionals, so the tests assert that a value is there before looking inside. No connection is
// opened, and the tests share no state.
std::vector<std::uint8_t> Sent(BasicPacket packet)
{
    const std::vector<char> frame = packet.Frame();
    // Frame() gives plain chars, which may be signed. As unsigned bytes, the ff of yesterday's day
    // (-1) compares equal to the table's 255.
    return std::vector<std::uint8_t>(frame.begin(), frame.end());
}

/// The packet the client holds after receiving a row of the table (its body, as the network
/// library hands it over without the length).
BasicPacket Received(const char* row)
{
    const std::vector<std::uint8_t> frame = wireframes::Bytes(row);
    BasicPacket packet;
    // Only the id and payload are handed over: of the 12 bytes of kCountAnswer, the last 8. A row
    // under 4 bytes would make the size wrap round to a huge number.
    packet.onReceive(frame.data() + 4, frame.size() - 4);
    return packet;
}

std::vector<char> TokenChars()
{
    const std::vector<std::uint8_t> token = wireframes::Token();
    return std::vector<char>(token.begin(), token.end());
}

} // namespace

TEST(WireFrames, EveryRequestOfTheClientIsSentAsTheTableWritesIt)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> sent;
        const char* row;
    };
    // Pages hold ten ranks, so page 2 is written as 11 (0b) to 20 (14). The replay bytes follow
    // the token with no terminator, 4 + 66 + 4 = 74 (4a), while the name "Bob" is sent with its
    // closing zero.
    const Case cases[] = {
        {"page 2 of the bare table", Sent(MakePageRequest(2)), wireframes::kPageRequest},
        {"count of the bare table", Sent(MakeCountRequest()), wireframes::kCountRequest},
        {"bare score", Sent(MakeScoreSubmission(1234, "Bob")), wireframes::kSubmitScore},
        {"start", Sent(MakeStartRequest(3)), wireframes::kStartRequest},
        {"submitted game", Sent(MakeGameSubmission(TokenChars(), "GGR!")), wireframes::kSubmitGame},
        {"level count", Sent(MakeLevelCountRequest(4)), wireframes::kLevelCountRequest},
        {"level page 1", Sent(MakeLevelPageRequest(2, 1)), wireframes::kLevelPageRequest},
        {"replay", Sent(MakeReplayRequest(3, 2)), wireframes::kReplayRequest},
        {"daily start", Sent(MakeDailyStartRequest()), wireframes::kDailyStartRequest},
        {"today's daily page 2", Sent(MakeDailyPageRequest(0, 2)), wireframes::kDailyPageRequest},
        {"yesterday's best replay", Sent(MakeDailyReplayRequest(-1, 1)), wireframes::kDailyReplayRequest},
    };
    // EXPECT rather than ASSERT, so one wrong frame does not hide the rows after it.
    for (const Case& c : cases)
        EXPECT_EQ(c.sent, wireframes::Bytes(c.row)) << c.what;
}

TEST(WireFrames, EveryAnswerOfTheTableReadsToItsValues)
{
    const std::optional<std::vector<ScoreRecord>> page = ReadPageAnswer(Received(wireframes::kPageAnswer));
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->size(), 1u);
    EXPECT_EQ((*page)[0].score, 500);
    EXPECT_EQ((*page)[0].name, "Ann");
    EXPECT_EQ(ReadAnswerValue(Received(wireframes::kCountAnswer), PACKET_COUNT_ANSWER), 42);
    EXPECT_EQ(ReadAnswerValue(Received(wireframes::kRankAnswer), PACKET_RANK_ANSWER), 7);
    // The server's "busy" is no answer of the kind asked for.
    EXPECT_EQ(ReadAnswerValue(Received(wireframes::kServerBusy), PACKET_RANK_ANSWER), std::nullopt);

    // The body is id 4, status 4, seed 8 and token 66, 82 bytes (52 hex). The seed is
    // little-endian, so 08 comes first on the wire.
    const std::optional<GameStart> start = ReadStartAnswer(Received(wireframes::kStartAnswer));
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->status, GAME_STATUS_OK);
    EXPECT_EQ(start->seed, 0x0102030405060708u);
    EXPECT_EQ(start->token, TokenChars());
    // A busy answer ends after its status, with no seed or token. It must still read as a value,
    // so that a refusal differs from an unreadable answer.
    const std::optional<GameStart> busy = ReadStartAnswer(Received(wireframes::kStartAnswerBusy));
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(busy->status, GAME_STATUS_BUSY);

    // The wire order is rank, verdict, score, then the reason closed by a zero byte.
    const std::optional<GameVerdict> ranked = ReadVerdict(Received(wireframes::kVerdictRanked));
    ASSERT_TRUE(ranked.has_value());
    EXPECT_EQ(ranked->verdict, VERDICT_RANKED);
    EXPECT_EQ(ranked->rank, 3);
    EXPECT_EQ(ranked->score, 900);
    const std::optional<GameVerdict> refused = ReadVerdict(Received(wireframes::kVerdictMismatch));
    ASSERT_TRUE(refused.has_value());
    // The wire constant is the verdict's number, 9 in the row; the constant of the same name in
    // wireframes is the row itself.
    EXPECT_EQ(refused->verdict, wire::kVerdictMismatch);
    EXPECT_EQ(refused->score, 120);
    EXPECT_EQ(refused->reason, wireframes::kMismatchReason);

    EXPECT_EQ(ReadLevelCountAnswer(Received(wireframes::kLevelCountAnswer), 4), 17);
    // The record here is 28 bytes, the 24 of the bare table and an int32 that tells whether a
    // replay is kept.
    const std::optional<LevelPage> levelPage = ReadLevelPageAnswer(Received(wireframes::kLevelPageAnswer), 2);
    ASSERT_TRUE(levelPage.has_value());
    EXPECT_EQ(levelPage->firstRank, 1);
    ASSERT_EQ(levelPage->records.size(), 1u);
    EXPECT_EQ(levelPage->records[0].score, 900);
    EXPECT_EQ(levelPage->records[0].name, "Cy");
    EXPECT_TRUE(levelPage->records[0].hasReplay);

    // The replay has no length of its own: it is what remains after id and status, 11 - 8 = 3
    // bytes.
    const std::optional<ReplayDownload> replay = ReadReplayAnswer(Received(wireframes::kReplayAnswer));
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->status, GAME_STATUS_OK);
    EXPECT_EQ(replay->bytes, "abc");
}

TEST(WireFrames, TheDailyGamesAnswersReadToTheirValues)
{
    const std::optional<DailyStart> start = ReadDailyStartAnswer(Received(wireframes::kDailyStartAnswer));
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->status, GAME_STATUS_OK);
    EXPECT_EQ(start->day, 20821);
    EXPECT_EQ(start->level, 3);
    EXPECT_EQ(start->secondsLeft, 3600);
    EXPECT_EQ(start->seed, 0x0102030405060708u);
    EXPECT_EQ(start->token, TokenChars());
    const std::optional<DailyPage> page = ReadDailyPageAnswer(Received(wireframes::kDailyPageAnswer));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->day, 20821);
    EXPECT_EQ(page->count, 42);
    EXPECT_EQ(page->firstRank, 1);
    ASSERT_EQ(page->records.size(), 1u);
    EXPECT_EQ(page->records[0].name, "Cy");
    EXPECT_TRUE(page->records[0].hasReplay);

    // Cut short, grown, of another level, or of another type: no answer at all.
    std::vector<std::uint8_t> frame = wireframes::Bytes(wireframes::kDailyStartAnswer);
    // Does for edited bytes what Received does for a row. The length prefix is dropped unread, so
    // the edits below need not correct it.
    const auto receive = [](const std::vector<std::uint8_t>& bytes)
    {
        BasicPacket packet;
        packet.onReceive(bytes.data() + 4, bytes.size() - 4);
        return packet;
    };
    std::vector<std::uint8_t> cut(frame.begin(), frame.end() - 1);
    EXPECT_FALSE(ReadDailyStartAnswer(receive(cut)).has_value());
    std::vector<std::uint8_t> grown = frame;
    grown.push_back(0);
    EXPECT_FALSE(ReadDailyStartAnswer(receive(grown)).has_value());
    std::vector<std::uint8_t> level9 = frame;
    // Byte 16 is the low byte of the level, after length, id, status and day at four bytes each.
    // The reader is not told which level to expect, so it must refuse 9 by itself.
    level9[16] = 9;
    EXPECT_FALSE(ReadDailyStartAnswer(receive(level9)).has_value());
    // The plain start answer has id 8, the daily one 18 (12 hex).
    EXPECT_FALSE(ReadDailyStartAnswer(Received(wireframes::kStartAnswer)).has_value());
    std::vector<std::uint8_t> partial = wireframes::Bytes(wireframes::kDailyPageAnswer);
    // Leaves 27 of the single record's 28 bytes.
    partial.pop_back();
    EXPECT_FALSE(ReadDailyPageAnswer(receive(partial)).has_value());
    EXPECT_FALSE(ReadDailyPageAnswer(Received(wireframes::kLevelPageAnswer)).has_value());
}
