// The score server against the protocol's byte table, which the game's score client's tests check
// too.
#include "tests/protocol/WireFrameTable.hpp"

#include "server/FrameDecoder.hpp"
#include "server/GameMessages.hpp"
#include "server/Protocol.hpp"
#include "server/Request.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scoreserver;

namespace
{

/// A row of the table as the server's decoder cuts it from the stream.
Frame Received(const char* row)
{
    // The row's text becomes raw bytes and goes to the decoder in one piece, so a whole frame must
    // be ready at the first Next.
    const std::vector<std::uint8_t> bytes = wireframes::Bytes(row);
    FrameDecoder decoder;
    decoder.Append(bytes.data(), bytes.size());
    Frame frame;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. On a failure the test goes on with whatever the frame then holds, and the
    // row is printed to tell which one it was.
    EXPECT_EQ(decoder.Next(frame), FrameDecoder::Status::FrameReady) << row;
    return frame;
}

// A record in the form the page encoder takes: its name is the field made by MakeNameField, not a
// plain string.
ScoreRecord Record(std::int32_t score, const std::string& name)
{
    ScoreRecord record;
    record.score = score;
    record.name = MakeNameField(name);
    return record;
}

} // namespace

// The encoding direction: known values go through each encoder and the result must equal the row
// byte for byte, length included. The values here and the rows of the table belong together, so a
// change to one needs the same change to the other.
TEST(WireFrames, EveryFrameTheServerEncodesIsTheTables)
{
    // Shared by the level page and the daily page cases, so both rows must hold this score, name
    // and replay flag.
    LevelRecord kept;
    kept.score = 900;
    kept.name = MakeNameField("Cy");
    kept.hasReplay = true;
    DailyStart daily;
    // The daily page answer below is encoded with the same day number.
    daily.day = 20821;
    daily.level = 3;
    daily.secondsLeft = 3600;
    // All eight bytes differ, so a swapped byte order or a cut-off half can't go unnoticed.
    daily.seed = 0x0102030405060708u;
    daily.token = wireframes::Token();
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> encoded;
        const char* row;
    };
    // Every frame is encoded while this array is built, before the first comparison.
    const Case cases[] = {
        // Answers, as the server sends them.
        {"page answer", EncodePageAnswer(11, {Record(500, "Ann")}), wireframes::kPageAnswer},
        {"count answer", EncodeCountAnswer(42), wireframes::kCountAnswer},
        {"rank answer", EncodeRankAnswer(7), wireframes::kRankAnswer},
        {"busy", EncodeServerBusy(30), wireframes::kServerBusy},
        {"start answer", EncodeStartAnswer(GameStatus::Ok, 0x0102030405060708u, wireframes::Token()),
         wireframes::kStartAnswer},
        {"busy start answer", EncodeStartAnswer(GameStatus::Busy, 0, {}), wireframes::kStartAnswerBusy},
        {"ranked verdict", EncodeVerdict(3, Verdict::Ranked, 900), wireframes::kVerdictRanked},
        {"refusal", EncodeVerdict(0, Verdict::Mismatch, 120), wireframes::kVerdictMismatch},
        {"level count answer", EncodeLevelCountAnswer(4, 17), wireframes::kLevelCountAnswer},
        {"level page answer", EncodeLevelPageAnswer(2, 1, {kept}), wireframes::kLevelPageAnswer},
        {"replay answer", EncodeReplayAnswer(GameStatus::Ok, {'a', 'b', 'c'}), wireframes::kReplayAnswer},
        {"daily start answer", EncodeDailyStartAnswer(GameStatus::Ok, daily), wireframes::kDailyStartAnswer},
        {"daily page answer", EncodeDailyPageAnswer(20821, 42, 1, {kept}), wireframes::kDailyPageAnswer},
        // Requests, as the tests and the load tool send them.
        {"page request", EncodePageRequest(11, 20), wireframes::kPageRequest},
        {"count request", EncodeCountRequest(), wireframes::kCountRequest},
        {"bare score", EncodeSubmitScore(1234, "Bob"), wireframes::kSubmitScore},
        {"start request", EncodeStartRequest(3), wireframes::kStartRequest},
        {"submitted game", EncodeSubmitGame(wireframes::Token(), {'G', 'G', 'R', '!'}), wireframes::kSubmitGame},
        {"level count request", EncodeLevelCountRequest(4), wireframes::kLevelCountRequest},
        {"level page request", EncodeLevelPageRequest(2, 1, 10), wireframes::kLevelPageRequest},
        {"replay request", EncodeReplayRequest(3, 2), wireframes::kReplayRequest},
        {"daily start request", EncodeDailyStartRequest(), wireframes::kDailyStartRequest},
        {"daily page request", EncodeDailyPageRequest(0, 11, 20), wireframes::kDailyPageRequest},
        {"daily replay request", EncodeDailyReplayRequest(-1, 1), wireframes::kDailyReplayRequest},
    };
    // EXPECT lets the loop go on after a mismatch, so one run names every frame that differs.
    for (const Case& c : cases)
        EXPECT_EQ(c.encoded, wireframes::Bytes(c.row)) << c.what;
}

// The opposite direction: rows are cut by the decoder and then parsed. Page, count and bare score
// requests go through ParseRequest, the game requests through ParseGameRequest.
TEST(WireFrames, EveryRequestOfTheTableIsReadToItsValues)
{
    // 11 and 20 are also what EncodePageRequest is given above, so encoder and parser are held to
    // the same row.
    const Request page = ParseRequest(Received(wireframes::kPageRequest));
    EXPECT_EQ(page.kind, Request::Kind::Page);
    EXPECT_EQ(page.firstRank, 11);
    EXPECT_EQ(page.lastRank, 20);
    EXPECT_EQ(ParseRequest(Received(wireframes::kCountRequest)).kind, Request::Kind::Count);
    const Request score = ParseRequest(Received(wireframes::kSubmitScore));
    EXPECT_EQ(score.kind, Request::Kind::Submit);
    EXPECT_EQ(score.score, 1234);
    EXPECT_EQ(score.name, "Bob");

    const GameRequest start = ParseGameRequest(Received(wireframes::kStartRequest));
    EXPECT_EQ(start.kind, GameRequest::Kind::Start);
    EXPECT_EQ(start.level, 3);
    const GameRequest game = ParseGameRequest(Received(wireframes::kSubmitGame));
    EXPECT_EQ(game.kind, GameRequest::Kind::Submit);
    EXPECT_EQ(game.token, wireframes::Token());
    // Comparing whole vectors also catches a byte too many or too few after the token. The outer
    // parentheses keep the commas of the braces from splitting the macro's arguments.
    EXPECT_EQ(game.replay, (std::vector<std::uint8_t>{'G', 'G', 'R', '!'}));
    const GameRequest count = ParseGameRequest(Received(wireframes::kLevelCountRequest));
    EXPECT_EQ(count.kind, GameRequest::Kind::LevelCount);
    EXPECT_EQ(count.level, 4);
    // Level 2 and ranks 1 to 10 are three different numbers, so fields read in the wrong order
    // show up.
    const GameRequest levelPage = ParseGameRequest(Received(wireframes::kLevelPageRequest));
    EXPECT_EQ(levelPage.kind, GameRequest::Kind::LevelPage);
    EXPECT_EQ(levelPage.level, 2);
    EXPECT_EQ(levelPage.firstRank, 1);
    EXPECT_EQ(levelPage.lastRank, 10);
    const GameRequest replay = ParseGameRequest(Received(wireframes::kReplayRequest));
    EXPECT_EQ(replay.kind, GameRequest::Kind::Replay);
    EXPECT_EQ(replay.level, 3);
    EXPECT_EQ(replay.rank, 2);
}

TEST(WireFrames, TheMismatchReasonIsTheOneTheServerGives)
{
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(VerdictReason(Verdict::Mismatch), wireframes::kMismatchReason);
}
