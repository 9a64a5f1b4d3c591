/*
 * Checks the encoders of the game messages and their parser against literal bytes and against each
 * other. A test encodes a message, FrameOf splits the bytes into id and payload, and
 * ParseGameRequest turns that frame back into fields. The refused cases build their frames by
 * hand, since the encoders would not produce such sizes. The last test ties the encoded sizes to
 * MaxRequestBody.
 */
#include <gtest/gtest.h>

#include "server/GameMessages.hpp"

using namespace scoreserver;

namespace
{

/// The frame a message's bytes carry (the server's decoder takes these types once it serves them).
Frame FrameOf(const std::vector<std::uint8_t>& wire)
{
    EXPECT_GE(wire.size(), 8u);
    // The length prefix is big-endian, while the id after it is little-endian: 0, 0, 0, 8 reads as
    // 8.
    const std::uint32_t length = static_cast<std::uint32_t>(wire[0]) << 24 | static_cast<std::uint32_t>(wire[1]) << 16
                                 | static_cast<std::uint32_t>(wire[2]) << 8 | static_cast<std::uint32_t>(wire[3]);
    // The length counts the id and the payload but not the prefix: a start request is 12 bytes on
    // the wire and carries the length 8.
    EXPECT_EQ(length, wire.size() - kLengthPrefixSize);
    Frame frame;
    frame.id = ReadInt32LE(wire.data() + 4);
    frame.payload.assign(wire.begin() + 8, wire.end());
    return frame;
}

} // namespace

TEST(GameMessages, RequestsHaveTheDocumentedBytes)
{
    // A start request for a medium game: length 8, id 7, level 3.
    EXPECT_EQ(EncodeStartRequest(3), (std::vector<std::uint8_t>{0, 0, 0, 8, 7, 0, 0, 0, 3, 0, 0, 0}));
    // The second page of the hard table: length 16, id 13, level 4, ranks 11 to 20.
    EXPECT_EQ(EncodeLevelPageRequest(4, 11, 20),
              (std::vector<std::uint8_t>{0, 0, 0, 16, 13, 0, 0, 0, 4, 0, 0, 0, 11, 0, 0, 0, 20, 0, 0, 0}));
    // The verdict for a game ranked 7th with 1520 points: rank, code 0, score, "ranked" and a zero.
    const std::vector<std::uint8_t> verdict = EncodeVerdict(7, Verdict::Ranked, 1520);
    // The length 23 is 4 bytes each for id, rank, code and score, then 7 for "ranked" with its
    // zero. 1520 is 0x05F0, hence 0xF0, 5.
    const std::vector<std::uint8_t> expected = {0, 0, 0,    23, 10, 0, 0,   0,   7,   0,   0,   0,   0, 0,
                                                0, 0, 0xF0, 5,  0,  0, 'r', 'a', 'n', 'k', 'e', 'd', 0};
    EXPECT_EQ(verdict, expected);
}

TEST(GameMessages, EachRequestReadsBackAndWrongSizesAreRefused)
{
    // Arbitrary bytes will do as a token here: parsing splits a submission by size and does not
    // check a signature.
    const std::vector<std::uint8_t> token(kGameTokenSize, 0xAB);
    const std::vector<std::uint8_t> replay = {1, 2, 3};

    GameRequest start = ParseGameRequest(FrameOf(EncodeStartRequest(4)));
    EXPECT_EQ(start.kind, GameRequest::Kind::Start);
    EXPECT_EQ(start.level, 4);
    GameRequest page = ParseGameRequest(FrameOf(EncodeLevelPageRequest(2, 1, 10)));
    EXPECT_EQ(page.kind, GameRequest::Kind::LevelPage);
    EXPECT_EQ(page.lastRank, 10);
    GameRequest fetch = ParseGameRequest(FrameOf(EncodeReplayRequest(3, 5)));
    EXPECT_EQ(fetch.kind, GameRequest::Kind::Replay);
    EXPECT_EQ(fetch.rank, 5);
    GameRequest submit = ParseGameRequest(FrameOf(EncodeSubmitGame(token, replay)));
    // The token and the replay mean something only in a submission, so the test stops here if the
    // kind is wrong.
    ASSERT_EQ(submit.kind, GameRequest::Kind::Submit);
    EXPECT_EQ(submit.token, token);
    EXPECT_EQ(submit.replay, replay);

    struct Case
    {
        const char* what;
        Frame frame;
    };
    // Each frame is an id and a payload of the wrong size for it. A page request needs three ints,
    // so 8 bytes are too few; a token with nothing after it is refused because the replay would be
    // empty.
    const Case refused[] = {
        {"start with two ints", {7, std::vector<std::uint8_t>(8)}},
        {"count with no level", {11, {}}},
        {"page with two ints", {13, std::vector<std::uint8_t>(8)}},
        {"replay request with one int", {15, std::vector<std::uint8_t>(4)}},
        {"submission with a token only", {9, token}},
        {"submission one byte short of a token", {9, std::vector<std::uint8_t>(kGameTokenSize - 1)}},
        {"submission over the replay cap", {9, std::vector<std::uint8_t>(kGameTokenSize + kMaxReplaySize + 1)}},
        {"an answer sent as a request", {8, std::vector<std::uint8_t>(4)}},
    };
    for (const Case& c : refused)
    {
        const GameRequest request = ParseGameRequest(c.frame);
        EXPECT_EQ(request.kind, GameRequest::Kind::Invalid) << c.what;
        EXPECT_NE(request.error, nullptr) << c.what;
    }
}

TEST(GameMessages, EveryRequestFitsItsTypesFrameCap)
{
    const std::vector<std::uint8_t> largest =
        EncodeSubmitGame(std::vector<std::uint8_t>(kGameTokenSize), std::vector<std::uint8_t>(kMaxReplaySize));
    // Equality matters: a smaller cap would refuse the longest legal game, a larger one would let
    // through bodies that no valid request has.
    EXPECT_EQ(largest.size() - kLengthPrefixSize, MaxRequestBody(9));
    EXPECT_EQ(EncodeLevelPageRequest(2, 1, 10).size() - kLengthPrefixSize, MaxRequestBody(13));
    EXPECT_EQ(EncodeReplayRequest(2, 1).size() - kLengthPrefixSize, MaxRequestBody(15));
    // Id 8 is an answer, so no request body is allowed for it.
    EXPECT_EQ(MaxRequestBody(8), 0u);
}
