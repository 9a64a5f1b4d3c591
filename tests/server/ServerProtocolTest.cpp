// The server's answers on the wire, byte for byte, against the real binary.
#include "ServerFixture.hpp"

#include "server/Protocol.hpp"

using namespace scoreserver;
using Bytes = std::vector<std::uint8_t>;

class ServerProtocol : public ServerFixture
{
protected:
    void SetUp() override { StartServer(); }
};

TEST_F(ServerProtocol, AnswersAreTheBytesTheGameExpects)
{
    auto client = Connect();
    // An empty table: count 0, and a page without records whose skipped int32 is 0.
    ASSERT_TRUE(client->Send(EncodeCountRequest()));
    // A frame is a big-endian length, here 8, followed by little-endian fields: message id 4 and
    // the count 0.
    EXPECT_EQ(client->ReceiveFrame(), (Bytes{0, 0, 0, 8, 4, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(client->Send(EncodePageRequest(1, 10)));
    EXPECT_EQ(client->ReceiveFrame(), (Bytes{0, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0}));

    // The submission of 1520 for "Player1", exactly as the game frames it.
    const Bytes submit = {0, 0, 0, 0x10, 5, 0, 0, 0, 0xF0, 0x05, 0, 0, 'P', 'l', 'a', 'y', 'e', 'r', '1', 0};
    // The length 0x10 is 16 bytes: 4 for the id, 4 for the score and 8 for the name with its
    // closing zero. The score bytes F0 05 are 0x05F0, which is 1520.
    ASSERT_TRUE(client->Send(submit));
    EXPECT_EQ(client->ReceiveFrame(), (Bytes{0, 0, 0, 8, 6, 0, 0, 0, 1, 0, 0, 0}));
    // An empty name (the game sends one zero byte) and a name of the full 20 bytes.
    ASSERT_TRUE(client->Send({0, 0, 0, 9, 5, 0, 0, 0, 7, 0, 0, 0, 0}));
    // The length 9 is id, score and the single zero byte. A score of 7 ranks behind 1520, hence 2.
    EXPECT_EQ(client->ReceiveFrame(), (Bytes{0, 0, 0, 8, 6, 0, 0, 0, 2, 0, 0, 0}));
    ASSERT_TRUE(client->Send(EncodeSubmitScore(2000, "ABCDEFGHIJKLMNOPQRST")));
    EXPECT_EQ(client->ReceiveFrame(), (Bytes{0, 0, 0, 8, 6, 0, 0, 0, 1, 0, 0, 0}));

    ASSERT_TRUE(client->Send(EncodeCountRequest()));
    EXPECT_EQ(client->ReceiveFrame(), (Bytes{0, 0, 0, 8, 4, 0, 0, 0, 3, 0, 0, 0}));

    // Page 1 of the game: ranks 1 to 10, the example request from the game's own framing.
    ASSERT_TRUE(client->Send({0, 0, 0, 0x0C, 1, 0, 0, 0, 1, 0, 0, 0, 0x0A, 0, 0, 0}));
    // The payload is 80 bytes: the id, the first rank and 72 bytes for three records of 24, each a
    // 4-byte score and a 20-byte name field.
    Bytes page = {0, 0, 0, 4 + 4 + 72, 2, 0, 0, 0, 1, 0, 0, 0};
    const auto record = [&page](std::int32_t score, const std::string& name)
    {
        AppendInt32LE(page, score);
        const NameField field = MakeNameField(name);
        page.insert(page.end(), field.begin(), field.end());
    };
    record(2000, "ABCDEFGHIJKLMNOPQRST");
    record(1520, "Player1");
    record(7, "");
    EXPECT_EQ(client->ReceiveFrame(), page);

    // Page 2 (ranks 11 to 20) lies past the end.
    ASSERT_TRUE(client->Send({0, 0, 0, 0x0C, 1, 0, 0, 0, 0x0B, 0, 0, 0, 0x14, 0, 0, 0}));
    EXPECT_EQ(client->ReceiveFrame(), (Bytes{0, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ServerProtocol, RanksFollowScoreThenSubmissionOrder)
{
    auto first = Connect();
    auto second = Connect();
    // Two clients take turns, so ties are broken across connections too.
    EXPECT_EQ(first->Submit(100, "a"), 1);
    EXPECT_EQ(second->Submit(200, "b"), 1);
    // Equal to "a" but submitted later, so it ranks behind both "b" and "a".
    EXPECT_EQ(first->Submit(100, "c"), 3);
    EXPECT_EQ(second->Submit(300, "d"), 1);
    EXPECT_EQ(first->Submit(100, "e"), 5);
    EXPECT_EQ(second->Submit(0, "f"), 6);
    // Behind 300, 200 and the three earlier scores of 100, this takes rank 6 and pushes "f", which
    // had just been given 6, down to 7.
    EXPECT_EQ(first->Submit(100, "g"), 6);

    const auto page = second->FetchPage(1, 10);
    ASSERT_TRUE(page);
    const std::vector<std::pair<std::int32_t, std::string>> expected = {{300, "d"}, {200, "b"}, {100, "a"}, {100, "c"},
                                                                        {100, "e"}, {100, "g"}, {0, "f"}};
    EXPECT_EQ(page->records, expected);
}

TEST_F(ServerProtocol, PagesHoldAtMostAHundredRecordsOfExistingRanks)
{
    auto client = Connect();
    // Scores fall from 999 to 850, so each new one comes last and gets rank i. The name "p" plus i
    // then tells the rank of any record.
    for (int i = 1; i <= 150; ++i)
        ASSERT_EQ(client->Submit(1000 - i, "p" + std::to_string(i)), i);
    ASSERT_EQ(client->Count(), 150);

    struct Case
    {
        std::int32_t first, last;
        // 0 stands for a page without records.
        std::int32_t expectedFirst;
        std::size_t expectedSize;
    };
    // Ranges are clipped to existing ranks and then cut to 100 records: 141 to 160 leaves 10, and
    // 0 to 3 starts at 1. A reversed range is empty. The widest range would overflow if its length
    // were computed in 32 bits.
    const Case cases[] = {
        {1, 10, 1, 10},      {141, 160, 141, 10}, {151, 160, 0, 0}, {-9, 0, 0, 0},
        {0, 3, 1, 3},        {30, 20, 0, 0},      {1, 150, 1, 100}, {INT32_MIN, INT32_MAX, 1, 100},
        {101, 500, 101, 50},
    };
    for (const Case& c : cases)
    {
        const auto page = client->FetchPage(c.first, c.last);
        ASSERT_TRUE(page) << c.first << ".." << c.last;
        EXPECT_EQ(page->firstRank, c.expectedFirst) << c.first << ".." << c.last;
        ASSERT_EQ(page->records.size(), c.expectedSize) << c.first << ".." << c.last;
        for (std::size_t i = 0; i < page->records.size(); ++i)
            EXPECT_EQ(page->records[i].second, "p" + std::to_string(c.expectedFirst + static_cast<std::int32_t>(i)));
    }
}

TEST_F(ServerProtocol, RequestsSentTogetherAreAnsweredInOrder)
{
    auto client = Connect();
    Bytes burst;
    // The four requests go out as one block of bytes, so the server has to find the frame borders
    // itself.
    for (const Bytes& request :
         {EncodeSubmitScore(50, "x"), EncodeCountRequest(), EncodeSubmitScore(60, "y"), EncodePageRequest(1, 10)})
        burst.insert(burst.end(), request.begin(), request.end());
    ASSERT_TRUE(client->Send(burst));
    const std::int32_t expectedIds[] = {6, 4, 6, 2};
    // In turn: the rank of 50, the count, the rank of 60 and the page's first rank. The count is 1
    // only if it is answered before the second submission is added.
    const std::int32_t expectedValues[] = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        const auto frame = client->ReceiveFrame();
        // Checked before the frame is dereferenced, as a missing answer leaves nothing to read.
        ASSERT_TRUE(frame) << i;
        // Offset 4 skips the length and reaches the message id; the value follows at offset 8.
        EXPECT_EQ(ReadInt32LE(frame->data() + 4), expectedIds[i]);
        EXPECT_EQ(ReadInt32LE(frame->data() + 8), expectedValues[i]);
    }
}
