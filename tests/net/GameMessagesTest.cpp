/*
 * Checks the messages about games, levels and replays from both sides: the bytes of the requests
 * the client builds, and what the readers make of answers. Expected requests are written out as
 * hex. Answers are put together by hand from little-endian fields and passed through Received, so
 * the readers can be tried on malformed bodies without a socket. A reader returns an empty
 * optional for a body it refuses, which is a different thing from a well-formed answer that
 * carries a refusal status. The last test sends requests through a real SessionClient to a
 * scripted server.
 */
#include "ScriptedServer.hpp"

#include "net/GameMessages.hpp"
#include "net/SessionClient.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace
{

/// The packet as the client holds it after receiving `body` (id and payload).
BasicPacket Received(const std::string& body)
{
    BasicPacket packet;
    // Stands for what the packet held before the answer came, since Exchange puts the answer in
    // the packet that carried the request. If receiving added to the old content instead of
    // replacing it, the readers would meet 99 where the message id belongs.
    packet << sf::Int32(99);
    packet.onReceive(body.data(), body.size());
    return packet;
}

// Writes two lower-case digits per byte, high half first, so frames can be compared and printed as
// text: the byte 0x4a becomes "4a".
std::string Hex(const std::vector<char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes)
    {
        // Where char is signed, a byte such as 0xf7 is negative, and shifting it would give a
        // negative index into digits. The cast keeps both indexes between 0 and 15.
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string Seed(std::uint64_t seed)
{
    // The low byte goes first whatever the byte order of the machine: 42 becomes 2a followed by
    // seven zero bytes.
    std::string bytes;
    for (int shift = 0; shift < 64; shift += 8)
        bytes.push_back(static_cast<char>((seed >> shift) & 0xFF));
    return bytes;
}

/// A level record: score, name padded to 20 bytes, flags.
std::string LevelRecordBytes(sf::Int32 score, const std::string& name, sf::Int32 flags)
{
    // A record is 28 bytes long: 4 for the score, 20 for the name and 4 for the flags.
    return PageRecord(score, name) + Int32Bytes(flags);
}

const std::string kToken(GAME_TOKEN_SIZE, '\x7f');

} // namespace

// A frame is a four-byte big-endian length, then the message id and its fields, each
// little-endian. The length does not count itself: a start request has an id and a level, so it
// says 8.
TEST(GameMessages, RequestsAreFramedLikeTheOthers)
{
    struct Case
    {
        BasicPacket packet;
        std::string hex;
    };
    std::vector<Case> cases;
    cases.push_back({MakeStartRequest(3), "00000008"
                                          "07000000"
                                          "03000000"});
    cases.push_back({MakeLevelCountRequest(2), "00000008"
                                               "0b000000"
                                               "02000000"});
    // Pages hold ten ranks and are asked for by first and last rank: page 2 runs from 10 * 2 - 9 =
    // 11 (0b) to 10 * 2 = 20 (14).
    cases.push_back({MakeLevelPageRequest(4, 2), "00000010"
                                                 "0d000000"
                                                 "04000000"
                                                 "0b000000"
                                                 "14000000"});
    // Page 0 is not refused here; the same sum gives -9 (f7ffffff) and 0.
    cases.push_back({MakeLevelPageRequest(3, 0), "00000010"
                                                 "0d000000"
                                                 "03000000"
                                                 "f7ffffff"
                                                 "00000000"});
    // Ten times this page is 3,000,000,000, more than a signed 32-bit field can hold, so both
    // ranks stop at 2147483647 instead of wrapping to negative numbers.
    cases.push_back({MakeLevelPageRequest(3, 300000000), "00000010"
                                                         "0d000000"
                                                         "03000000"
                                                         "ffffff7f"
                                                         "ffffff7f"});
    cases.push_back({MakeReplayRequest(2, 17), "0000000c"
                                               "0f000000"
                                               "02000000"
                                               "11000000"});
    for (Case& c : cases)
        EXPECT_EQ(Hex(c.packet.Frame()), c.hex);

    // A submission: the token as received, then the replay file's bytes, nothing else.
    const std::vector<char> token(kToken.begin(), kToken.end());
    // The explicit length 4 keeps the zero byte and the P after it. Replay files are binary, so a
    // zero must not end the submission.
    BasicPacket submission = MakeGameSubmission(token, std::string("GG\0P", 4));
    const std::vector<char> frame = submission.Frame();
    // Stops the test on a wrong size, because the iterators below use fixed offsets into the
    // frame.
    ASSERT_EQ(frame.size(), 4u + 4u + GAME_TOKEN_SIZE + 4u);
    // 0x4a is 74: 4 bytes of id, 66 of token and 4 of replay.
    EXPECT_EQ(Hex(std::vector<char>(frame.begin(), frame.begin() + 8)), "0000004a"
                                                                        "09000000");
    EXPECT_EQ(std::string(frame.begin() + 8, frame.begin() + 8 + GAME_TOKEN_SIZE), kToken);
    EXPECT_EQ(std::string(frame.end() - 4, frame.end()), std::string("GG\0P", 4));
}

TEST(GameMessages, StartAnswerCarriesExactlyASeedAndAToken)
{
    // The eight bytes of this seed all differ, so a reader that took them in the wrong order would
    // give another number.
    const std::string ok = Int32Bytes(PACKET_START_ANSWER) + Int32Bytes(0) + Seed(0x1122334455667788ull);
    const std::optional<GameStart> start = ReadStartAnswer(Received(ok + kToken));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->status, GAME_STATUS_OK);
    EXPECT_EQ(start->seed, 0x1122334455667788ull);
    EXPECT_EQ(std::string(start->token.begin(), start->token.end()), kToken);

    // A status other than 0 ends the message: no seed or token follows, and the token stays empty.
    const std::optional<GameStart> busy = ReadStartAnswer(Received(Int32Bytes(PACKET_START_ANSWER) + Int32Bytes(1)));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, GAME_STATUS_BUSY);
    EXPECT_TRUE(busy->token.empty());

    const std::vector<std::string> refused = {
        ok + kToken.substr(1),                                         // token cut short
        ok + kToken + "x",                                             // one byte too many
        ok,                                                            // no token at all
        Int32Bytes(PACKET_START_ANSWER) + Int32Bytes(2) + "x",         // a refusal with bytes after it
        Int32Bytes(PACKET_START_ANSWER) + "\x00\x00",                  // no whole status
        Int32Bytes(PACKET_VERDICT) + Int32Bytes(0) + Seed(1) + kToken, // another message
    };
    for (const std::string& body : refused)
        EXPECT_FALSE(ReadStartAnswer(Received(body))) << Hex(std::vector<char>(body.begin(), body.end()));
}

TEST(GameMessages, VerdictReasonIsCleanedAndShownInWords)
{
    // The score is fixed at 90 in these verdicts, so a case that needs another value has to build
    // its own body.
    const auto verdict = [](sf::Int32 rank, sf::Int32 code, const std::string& reason)
    {
        return ReadVerdict(
            Received(Int32Bytes(PACKET_VERDICT) + Int32Bytes(rank) + Int32Bytes(code) + Int32Bytes(90) + reason));
    };

    const std::optional<GameVerdict> ranked = verdict(7, VERDICT_RANKED, std::string("ranked\0", 7));
    ASSERT_TRUE(ranked);
    EXPECT_EQ(ranked->score, 90);
    EXPECT_EQ(VerdictMessage(*ranked), "Rank: 7");
    // Rank 1 has a line of its own instead of the number, and a reason made of a lone zero byte
    // does not disturb it.
    EXPECT_EQ(VerdictMessage(*verdict(1, VERDICT_RANKED, std::string("\0", 1))), "You are the best! For now...");
    // A busy verdict's score field is the seconds to wait.
    EXPECT_EQ(VerdictMessage(*verdict(0, VERDICT_BUSY, "whatever it says")),
              "The score server is busy: try again in 90 s");
    // With 0 in the seconds field there is no wait to name, so the message says "later".
    const auto busyWithoutSeconds = ReadVerdict(
        Received(Int32Bytes(PACKET_VERDICT) + Int32Bytes(0) + Int32Bytes(VERDICT_BUSY) + Int32Bytes(0) + "busy"));
    ASSERT_TRUE(busyWithoutSeconds);
    EXPECT_EQ(VerdictMessage(*busyWithoutSeconds), "The score server is busy: try again later");
    // A held game is stored; the line says so, whatever reason the server gives.
    EXPECT_EQ(VerdictMessage(*verdict(0, VERDICT_HELD, std::string("it is waiting for review\0", 25))),
              "Your game is waiting for review");
    // A game not stored in time is no refusal: it may be ranked yet, and a try again says so.
    EXPECT_EQ(VerdictMessage(*verdict(0, VERDICT_UNAVAILABLE, "the score server cannot store it now")),
              "The score server couldn't store your game yet: try again later");

    // Pairs of the reason as sent and as shown. The text ends at the first zero byte, or at the
    // end of the body if there is none. Control characters and bytes outside ASCII are dropped
    // while the spaces around them stay, hence the two spaces before "dropped". Long text is cut
    // to MAX_REASON_SHOWN, and an empty one gets a stock phrase.
    const std::vector<std::pair<std::string, std::string>> reasons = {
        {std::string("it was already submitted\0", 25), "it was already submitted"},
        {std::string("cut\0after the zero", 19), "cut"},
        {"no zero byte at the end", "no zero byte at the end"},
        {"bell\a, tab\t and \xC3\xA9 dropped\n", "bell, tab and  dropped"},
        {std::string(200, 'w'), std::string(MAX_REASON_SHOWN, 'w')},
        {"", "no reason given"},
    };
    for (const auto& [sent, shown] : reasons)
    {
        const std::optional<GameVerdict> refused = verdict(0, 9, sent);
        ASSERT_TRUE(refused);
        EXPECT_EQ(VerdictMessage(*refused), "This game could not be verified: " + shown);
    }

    // One byte stands where the four-byte score belongs, so the body is too short.
    EXPECT_FALSE(ReadVerdict(Received(Int32Bytes(PACKET_VERDICT) + Int32Bytes(1) + Int32Bytes(0) + "\x05")));
    // The length would do for a verdict, but the id belongs to another message.
    EXPECT_FALSE(ReadVerdict(Received(Int32Bytes(PACKET_RANK_ANSWER) + Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(0))));
}

TEST(GameMessages, LevelAnswersMustBeOfTheLevelAskedAbout)
{
    const std::string count = Int32Bytes(PACKET_LEVEL_COUNT_ANSWER);
    EXPECT_EQ(ReadLevelCountAnswer(Received(count + Int32Bytes(3) + Int32Bytes(25)), 3), 25);
    // A negative count is read as 0 and not refused, so callers get no count below zero.
    EXPECT_EQ(ReadLevelCountAnswer(Received(count + Int32Bytes(3) + Int32Bytes(-4)), 3), 0);
    EXPECT_FALSE(ReadLevelCountAnswer(Received(count + Int32Bytes(2) + Int32Bytes(25)), 3));
    EXPECT_FALSE(ReadLevelCountAnswer(Received(count + Int32Bytes(3) + Int32Bytes(25) + "x"), 3));
    EXPECT_FALSE(ReadLevelCountAnswer(Received(count + Int32Bytes(3)), 3));

    const std::string head = Int32Bytes(PACKET_LEVEL_PAGE_ANSWER) + Int32Bytes(4) + Int32Bytes(11);
    // The flags 1, 2, 3 and 0 try bit 0 with and without another bit set: 3 still means a kept
    // replay, 2 does not. The line break in the last name is dropped when it is read.
    const std::string records = LevelRecordBytes(900, "kept", 1) + LevelRecordBytes(800, "other flag", 2)
                                + LevelRecordBytes(700, std::string(20, 'z'), 3) + LevelRecordBytes(600, "a\nb", 0);
    const std::optional<LevelPage> page = ReadLevelPageAnswer(Received(head + records), 4);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->firstRank, 11);
    ASSERT_EQ(page->records.size(), 4u);
    EXPECT_EQ(page->records[0].name, "kept");
    EXPECT_TRUE(page->records[0].hasReplay);
    EXPECT_FALSE(page->records[1].hasReplay) << "only bit 0 says the replay is kept";
    EXPECT_EQ(page->records[2].name, std::string(20, 'z')) << "a name filling its field";
    EXPECT_TRUE(page->records[2].hasReplay);
    EXPECT_EQ(page->records[3].name, "ab");
    EXPECT_EQ(page->records[3].score, 600);

    // A page without records is a valid answer, distinct from a refused one.
    const std::optional<LevelPage> empty = ReadLevelPageAnswer(Received(head), 4);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->records.empty());
    EXPECT_FALSE(ReadLevelPageAnswer(Received(head + records + "x"), 4)) << "a partial record";
    EXPECT_FALSE(ReadLevelPageAnswer(Received(head + records), 2)) << "another level's page";
    // The body ends after the level, so the first rank is missing.
    EXPECT_FALSE(ReadLevelPageAnswer(Received(Int32Bytes(PACKET_LEVEL_PAGE_ANSWER) + Int32Bytes(4)), 4));
}

TEST(GameMessages, ReplayAnswerHasTheFileOnlyWhenKept)
{
    const std::string head = Int32Bytes(PACKET_REPLAY_ANSWER);
    // What follows the status is handed over as it came: these bytes are no complete replay, and
    // the reader does not judge them.
    const std::optional<ReplayDownload> kept = ReadReplayAnswer(Received(head + Int32Bytes(0) + "GGRP..."));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, GAME_STATUS_OK);
    EXPECT_EQ(kept->bytes, "GGRP...");
    // Bytes after a refusal are ignored here, whereas ReadStartAnswer turns down a refusal that
    // has any.
    const std::optional<ReplayDownload> gone = ReadReplayAnswer(Received(head + Int32Bytes(2) + "ignored"));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, GAME_STATUS_REFUSED);
    EXPECT_TRUE(gone->bytes.empty());
    EXPECT_FALSE(ReadReplayAnswer(Received(head + "\x00\x00\x00")));
}

TEST(GameMessages, ExchangesOverTheWireWithAScriptedServer)
{
    // The start, then a page whose answer claims a body larger than any answer: the client gives
    // up that answer and the connection, and nothing is read from it.
    ScriptedServer server({
        {WireMessage(Int32Bytes(PACKET_START_ANSWER) + Int32Bytes(0) + Seed(42) + kToken)},
        {std::string("\x7f\xff\xff\xff", 4) + Int32Bytes(PACKET_LEVEL_PAGE_ANSWER), ScriptStep::Stall},
    });
    SessionClient client(server.Address());
    // These limits must stay well above the one second allowed below. The server stalls after its
    // oversized length, so a client that waited for the body would need about two seconds and fail
    // that check.
    client.SetTimeouts(sf::seconds(2), sf::seconds(2));
    ASSERT_EQ(client.Connect(), sf::Socket::Done);
    BasicPacket start = MakeStartRequest(2);
    ASSERT_EQ(client.Exchange(start), sf::Socket::Done);
    // Exchange has replaced the request in start with the answer, so the same packet is read here.
    const std::optional<GameStart> answer = ReadStartAnswer(start);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->seed, 42u);

    BasicPacket page = MakeLevelPageRequest(2, 1);
    const sf::Clock clock;
    client.Exchange(page);
    EXPECT_LT(clock.getElapsedTime(), sf::seconds(1)) << "an oversized answer is refused at its length";
    EXPECT_FALSE(ReadLevelPageAnswer(page, 2));
    // The connection cannot be used again: the unread rest of that answer would be taken for the
    // start of the next one.
    EXPECT_FALSE(client.IsConnected());
    ASSERT_EQ(server.Requests().size(), 2u);
    // Skips the four length bytes and compares the id and the level.
    EXPECT_EQ(server.Requests()[0].substr(4, 8), Int32Bytes(PACKET_START_REQUEST) + Int32Bytes(2));
}
