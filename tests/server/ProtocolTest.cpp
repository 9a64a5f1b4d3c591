/*
 * Checks the wire format byte by byte and the two steps that read it: FrameDecoder cuts a stream
 * into frames, and ParseRequest turns a frame into a request or a reason to refuse it. A frame is
 * a 4-byte length, high byte first, then a 4-byte id and the payload, whose numbers have the low
 * byte first. The length counts the id and the payload but not itself. Bytes go in through Append,
 * and Next is called until it answers NeedMore, because one chunk can complete several frames.
 * Each test makes its own decoders, so none depends on another.
 */
#include <gtest/gtest.h>

#include <climits>

#include "server/FrameDecoder.hpp"
#include "server/Protocol.hpp"
#include "server/Request.hpp"

using namespace scoreserver;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Joins the parts of a message, so that the expected bytes can be written field by field.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Gives the characters without a closing zero; where the format has one, the tests add {0}
// themselves.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace

// The length of a page request is 12: 4 for the id and 4 for each rank, here 11 (0x0B) and 20
// (0x14). The submission has 16: id, score, seven letters and the zero. Its score 1520 is 0x05F0,
// sent as F0 05 00 00.
TEST(Protocol, RequestsAreEncodedAsTheGameSendsThem)
{
    EXPECT_EQ(EncodePageRequest(11, 20), (Bytes{0, 0, 0, 0x0C, 1, 0, 0, 0, 0x0B, 0, 0, 0, 0x14, 0, 0, 0}));
    EXPECT_EQ(EncodeSubmitScore(1520, "Player1"),
              Concat({{0, 0, 0, 0x10, 5, 0, 0, 0, 0xF0, 0x05, 0, 0}, Text("Player1"), {0}}));
    EXPECT_EQ(EncodeCountRequest(), (Bytes{0, 0, 0, 8, 3, 0, 0, 0, 1, 0, 0, 0}));
}

// A record takes 24 bytes, 4 for the score and 20 for the name, so two of them make the 48 in the
// length, next to the id and the first rank.
TEST(Protocol, PageAnswerCarriesTheFirstRankThenZeroPaddedRecords)
{
    const std::vector<ScoreRecord> records = {{1520, MakeNameField("Player1")},
                                              {-2, MakeNameField("ABCDEFGHIJKLMNOPQRST")}};
    // "Player1" has 7 letters and is filled up with 13 zeros. The second name uses all 20 bytes
    // and has no zero behind it. Its score -2 goes out in two's complement as FE FF FF FF.
    const Bytes expected = Concat({{0, 0, 0, 4 + 4 + 48, 2, 0, 0, 0, 7, 0, 0, 0},
                                   {0xF0, 0x05, 0, 0},
                                   Text("Player1"),
                                   Bytes(13, 0),
                                   {0xFE, 0xFF, 0xFF, 0xFF},
                                   Text("ABCDEFGHIJKLMNOPQRST")});
    EXPECT_EQ(EncodePageAnswer(7, records), expected);
    // An empty page still carries its first rank, 0, so the length is 8.
    EXPECT_EQ(EncodePageAnswer(0, {}), (Bytes{0, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Protocol, NamesAreLettersAndDigitsUpToTwentyBytes)
{
    EXPECT_TRUE(IsValidName(""));
    EXPECT_TRUE(IsValidName("Player1"));
    // Exactly 20 characters, the longest name allowed; the next line has one more.
    EXPECT_TRUE(IsValidName("abcdefghijKLMNOPQR90"));
    EXPECT_FALSE(IsValidName("abcdefghijKLMNOPQR901"));
    // The last string is built with its length of 3. Without it the text would end at the embedded
    // zero and leave "a", which is a valid name.
    for (const std::string& bad :
         std::vector<std::string>{"a b", "a_b", "\xC3\xA9t\xC3\xA9", "a\nb", "a-b", std::string("a\0b", 3)})
        EXPECT_FALSE(IsValidName(bad)) << bad;
    // A name of 20 bytes leaves no room for a zero in the field, so reading it back has to stop at
    // the end of the field.
    EXPECT_EQ(NameFromField(MakeNameField("ABCDEFGHIJKLMNOPQRST")), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(NameFromField(MakeNameField("")), "");
}

// Feeds the same three frames, 12 + 15 + 16 = 43 bytes, in pieces of 1, 3 and 7 bytes and in one
// go. Small pieces split even the length, and the single piece completes three frames at once.
TEST(FrameDecoder, FramesArriveWholeWhateverTheChunks)
{
    const Bytes stream = Concat({EncodeCountRequest(), EncodeSubmitScore(5, "ab"), EncodePageRequest(1, 10)});
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()})
    {
        FrameDecoder decoder;
        std::vector<Frame> frames;
        for (std::size_t at = 0; at < stream.size(); at += chunk)
        {
            // The last piece may be shorter: with 7 bytes each, the seventh holds just the one
            // byte left of 43.
            decoder.Append(stream.data() + at, std::min(chunk, stream.size() - at));
            Frame frame;
            while (decoder.Next(frame) == FrameDecoder::Status::FrameReady)
                frames.push_back(frame);
        }
        ASSERT_EQ(frames.size(), 3u) << "chunk " << chunk;
        EXPECT_EQ(frames[0].id, 3);
        EXPECT_EQ(frames[1].id, 5);
        // The payload starts after the id; neither the length nor the id is part of it.
        EXPECT_EQ(frames[1].payload, Concat({{5, 0, 0, 0}, Text("ab"), {0}}));
        EXPECT_EQ(frames[2].id, 1);
        EXPECT_EQ(decoder.Buffered(), 0u);
    }
}

// A bad length is reported as soon as the first bytes show it, without waiting for a body that may
// never come.
TEST(FrameDecoder, LengthsOutsideTheLimitsAreReportedFromThePrefixAndTheId)
{
    struct Case
    {
        Bytes prefix;
        FrameDecoder::Status status;
    };
    // 00 01 00 01 is 65537, one more than the 64 KiB allowed; there the id decides between
    // TooLarge and OversizedSubmission. 00 10 00 01 is one past 1 MiB and is refused without an
    // id. FF FF FF FF has to be read as unsigned, not as -1. A length below 4 cannot even hold the
    // id.
    const Case cases[] = {
        {{0, 1, 0, 1, 1, 0, 0, 0}, FrameDecoder::Status::TooLarge}, // 65537, a page request
        // A game one byte too long is skipped, not taken for an attack; past 1 MiB it is one.
        {{0, 1, 0, 1, 9, 0, 0, 0}, FrameDecoder::Status::OversizedSubmission},
        {{0, 0x10, 0, 1}, FrameDecoder::Status::TooLarge},
        {{0xFF, 0xFF, 0xFF, 0xFF}, FrameDecoder::Status::TooLarge},
        {{0, 0, 0, 3}, FrameDecoder::Status::TooSmall},
        {{0, 0, 0, 0}, FrameDecoder::Status::TooSmall},
        {{0, 1, 0, 0}, FrameDecoder::Status::NeedMore}, // exactly 64 KiB is allowed
    };
    for (const Case& c : cases)
    {
        FrameDecoder decoder;
        decoder.Append(c.prefix.data(), c.prefix.size());
        Frame frame;
        EXPECT_EQ(decoder.Next(frame), c.status);
    }
}

TEST(FrameDecoder, EachRequestTypeHasItsOwnCapSeenFromTheIdAlone)
{
    struct Case
    {
        Bytes start; ///< the prefix and the id, nothing of the payload
        FrameDecoder::Status status;
    };
    // The lengths include the id: 4 + 8 for a page request, 4 + 4 for a count request, and 4 + 4 +
    // 20 + 1 = 29 for a submission. NeedMore means that the length was accepted and the payload is
    // still awaited.
    const Case cases[] = {
        {{0, 0, 0, 12, 1, 0, 0, 0}, FrameDecoder::Status::NeedMore},        // a page request
        {{0, 0, 0, 13, 1, 0, 0, 0}, FrameDecoder::Status::TooLargeForType}, // one byte more
        {{0, 0, 0, 8, 3, 0, 0, 0}, FrameDecoder::Status::NeedMore},         // a count request
        {{0, 0, 0, 9, 3, 0, 0, 0}, FrameDecoder::Status::TooLargeForType},
        {{0, 0, 0, 29, 5, 0, 0, 0}, FrameDecoder::Status::NeedMore}, // a submission with a 20-letter name
        {{0, 0, 0, 30, 5, 0, 0, 0}, FrameDecoder::Status::TooLargeForType},
        {{0, 1, 0, 0, 5, 0, 0, 0}, FrameDecoder::Status::TooLargeForType},
        {{0, 0, 0, 8, 6, 0, 0, 0}, FrameDecoder::Status::UnknownType}, // an answer is no request
        {{0, 0, 0, 8, 7, 0, 0, 0}, FrameDecoder::Status::NeedMore},    // the start of a verified game
        {{0, 0, 0, 9, 7, 0, 0, 0}, FrameDecoder::Status::TooLargeForType},
        {{0, 0, 0, 8, 42, 0, 0, 0}, FrameDecoder::Status::UnknownType},
        {{0, 0, 0, 8, 17, 0, 0, 0}, FrameDecoder::Status::TooLargeForType}, // a daily start carries nothing
    };
    for (const Case& c : cases)
    {
        FrameDecoder decoder;
        decoder.Append(c.start.data(), c.start.size());
        Frame frame;
        // The casts to int make gtest print numbers; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(decoder.Next(frame), c.status) << int(c.start[3]) << " bytes, id " << int(c.start[4]);
    }
    // The longest submission a client can send fits its cap.
    const Bytes longest = EncodeSubmitScore(INT32_MAX, "ABCDEFGHIJKLMNOPQRST");
    FrameDecoder decoder;
    decoder.Append(longest.data(), longest.size());
    Frame frame;
    // The id, the score, 20 letters and the zero make 29, exactly the cap.
    EXPECT_EQ(decoder.Next(frame), FrameDecoder::Status::FrameReady);
}

TEST(Request, ValidRequestsAreRead)
{
    // F7 FF FF FF is -9. Ranks are signed, and ParseRequest accepts a range that lies wholly
    // before the first rank; ScoreTable::Page answers such a range with no records.
    const Request page = ParseRequest(Frame{1, {0xF7, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}});
    EXPECT_EQ(page.kind, Request::Kind::Page);
    EXPECT_EQ(page.firstRank, -9);
    EXPECT_EQ(page.lastRank, 0);

    EXPECT_EQ(ParseRequest(Frame{3, {1, 0, 0, 0}}).kind, Request::Kind::Count);

    const Request submit = ParseRequest(Frame{5, Concat({{0xF0, 0x05, 0, 0}, Text("Player1"), {0}})});
    EXPECT_EQ(submit.kind, Request::Kind::Submit);
    EXPECT_EQ(submit.score, 1520);
    EXPECT_EQ(submit.name, "Player1");

    // The shortest submission: a score of 0 and the zero that ends an empty name, 5 bytes.
    const Request unnamed = ParseRequest(Frame{5, {0, 0, 0, 0, 0}});
    EXPECT_EQ(unnamed.kind, Request::Kind::Submit);
    EXPECT_EQ(unnamed.name, "");
}

// Calls ParseRequest directly, so it also meets payloads that the decoder's caps would have
// stopped, such as the 12-byte page request or the 21-byte name.
TEST(Request, EverythingElseIsRefusedWithItsReason)
{
    struct Case
    {
        const char* what;
        Frame frame;
        Request::Error error;
    };
    // For a submission, fewer than 5 bytes or a last byte that is not zero is a wrong size; what
    // stands before that zero is then judged as a name. "ab", 0, "c", 0 therefore ends properly
    // but fails as a name, because of the zero inside.
    const Case cases[] = {
        {"unknown id", {9, {1, 0, 0, 0}}, Request::Error::UnknownId},
        {"answer id sent to the server", {6, {1, 0, 0, 0}}, Request::Error::UnknownId},
        {"short page request", {1, {1, 0, 0, 0}}, Request::Error::BadPayloadSize},
        {"long page request", {1, Bytes(12, 0)}, Request::Error::BadPayloadSize},
        {"empty count request", {3, {}}, Request::Error::BadPayloadSize},
        {"submission without name", {5, {1, 0, 0, 0}}, Request::Error::BadPayloadSize},
        {"name without zero", {5, Concat({{1, 0, 0, 0}, Text("abc")})}, Request::Error::BadPayloadSize},
        {"bytes after the name", {5, Concat({{1, 0, 0, 0}, Text("ab"), {0}, Text("c"), {0}})}, Request::Error::BadName},
        {"space in the name", {5, Concat({{1, 0, 0, 0}, Text("a b"), {0}})}, Request::Error::BadName},
        {"non-ASCII name", {5, Concat({{1, 0, 0, 0}, {0xC3, 0xA9}, {0}})}, Request::Error::BadName},
        {"21-byte name", {5, Concat({{1, 0, 0, 0}, Text("abcdefghijklmnopqrstu"), {0}})}, Request::Error::BadName},
        {"negative score", {5, Concat({{0xFF, 0xFF, 0xFF, 0xFF}, Text("abc"), {0}})}, Request::Error::NegativeScore},
    };
    for (const Case& c : cases)
    {
        const Request request = ParseRequest(c.frame);
        EXPECT_EQ(request.kind, Request::Kind::Invalid) << c.what;
        EXPECT_EQ(request.error, c.error) << c.what;
    }
}

// An oversized game is reported once and its body skipped as it arrives, so the connection stays
// in step and the count request behind it is read as usual.
TEST(FrameDecoder, AnOversizedGameIsSkippedInAnyChunksAndTheNextFrameFollows)
{
    // With the limit of 65536 this is 70536, or 00 01 13 88 as the four bytes below; it is too
    // long for a frame but under 1 MiB.
    const std::uint32_t length = kMaxFrameBody + 5000;
    Bytes stream = {static_cast<std::uint8_t>(length >> 24),
                    static_cast<std::uint8_t>(length >> 16),
                    static_cast<std::uint8_t>(length >> 8),
                    static_cast<std::uint8_t>(length),
                    9,
                    0,
                    0,
                    0};
    // The 4 is for the length itself, which it does not count. The filler is not zero: a decoder
    // that lost its place would read AB AB AB AB as a huge length and report another status.
    stream.resize(4 + length, 0xAB);
    const Bytes count = EncodeCountRequest();
    stream.insert(stream.end(), count.begin(), count.end());

    FrameDecoder decoder;
    Frame frame;
    std::vector<FrameDecoder::Status> seen;
    // The stream has 70552 bytes, so the 24th piece holds the last 1540 bytes of the skipped game
    // and the whole 12-byte count request.
    for (std::size_t at = 0; at < stream.size(); at += 3000)
    {
        decoder.Append(stream.data() + at, std::min<std::size_t>(3000, stream.size() - at));
        for (auto status = decoder.Next(frame); status != FrameDecoder::Status::NeedMore; status = decoder.Next(frame))
            seen.push_back(status);
    }
    // Stops the test here if the number is wrong, since the lines below index into the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], FrameDecoder::Status::OversizedSubmission);
    EXPECT_EQ(seen[1], FrameDecoder::Status::FrameReady);
    EXPECT_EQ(frame.id, 3);
    EXPECT_EQ(decoder.Buffered(), 0u);
}
