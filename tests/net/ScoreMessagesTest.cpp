/*
 * Checks the functions that turn a score server's answer into a number, a list of records or a
 * line of text, without opening a socket. Received() loads a body into a BasicPacket the way a
 * receive would, the readers run on that packet, and the message functions are compared with fixed
 * texts. The byte strings come from the helpers declared in ScriptedServer.hpp, but no server is
 * started here.
 */
#include "ScriptedServer.hpp"

#include "net/ScoreMessages.hpp"

#include <gtest/gtest.h>

namespace
{

/// The packet as the client holds it after receiving `body` (id and payload).
BasicPacket Received(const std::string& body)
{
    // The packet already holds 99 when the body arrives. A test that expects a value passes only
    // if the reader finds the id from `body` first and not this leftover.
    BasicPacket packet;
    packet << sf::Int32(99);
    packet.onReceive(body.data(), body.size());
    return packet;
}

} // namespace

TEST(ScoreMessages, ValueAnswersNeedTheirIdAndFourBytes)
{
    // The ids are written as plain 4 and 6 here, so these lines also pin the values of the two
    // constants. A negative value passes through unchanged, and bytes after the fourth are
    // ignored.
    EXPECT_EQ(ReadAnswerValue(Received(Int32Bytes(4) + Int32Bytes(-7)), PACKET_COUNT_ANSWER), -7);
    EXPECT_EQ(ReadAnswerValue(Received(Int32Bytes(6) + Int32Bytes(3) + "junk"), PACKET_RANK_ANSWER), 3);
    EXPECT_FALSE(ReadAnswerValue(Received(Int32Bytes(6) + Int32Bytes(3)), PACKET_COUNT_ANSWER));
    EXPECT_FALSE(ReadAnswerValue(Received(Int32Bytes(6) + "\x01\x02\x03"), PACKET_RANK_ANSWER));
    EXPECT_FALSE(ReadAnswerValue(Received(Int32Bytes(4)), PACKET_COUNT_ANSWER));
}

TEST(ScoreMessages, PageAnswerKeepsWholeRecordsOnly)
{
    // A page answer carries one int32 between its id and the records. Without room for it the
    // answer counts as missing, not as an empty page.
    const std::string head = Int32Bytes(PACKET_PAGE_ANSWER) + Int32Bytes(0);
    EXPECT_FALSE(ReadPageAnswer(Received(Int32Bytes(PACKET_PAGE_ANSWER) + "\x01\x02")));
    EXPECT_FALSE(ReadPageAnswer(Received(Int32Bytes(PACKET_RANK_ANSWER) + Int32Bytes(0))));

    for (int count : {0, 3, 10, 15})
    {
        std::string body = head;
        for (int i = 0; i < count; ++i)
            body += PageRecord(100 - i, "n" + std::to_string(i));
        // A tail of 23 bytes is the longest that is still no record. With 3 records and that tail,
        // 95 bytes follow the head, which gives 3 whole records of 24 bytes and a dropped rest.
        for (std::size_t partial : {0, 1, 23})
        {
            const auto records = ReadPageAnswer(Received(body + std::string(partial, 'x')));
            ASSERT_TRUE(records.has_value());
            ASSERT_EQ(records->size(), static_cast<std::size_t>(count)) << partial << " extra bytes";
            if (count > 0)
            {
                EXPECT_EQ(records->back().score, 100 - (count - 1));
                EXPECT_EQ(records->back().name, "n" + std::to_string(count - 1));
            }
        }
    }
}

TEST(ScoreMessages, NamesAreCutAndCleaned)
{
    // A zero byte ends the name, while blanks and control characters inside it are removed. Bytes
    // above 0x7F stay, so the two-byte UTF-8 letter survives.
    const std::pair<std::string, std::string> cases[] = {
        {"Player1", "Player1"},
        {"exactlytwentybytes!!", "exactlytwentybytes!!"},
        {std::string("ab\0cd", 5), "ab"},
        {"two words\tand\nmore", "twowordsandmore"},
        {std::string("\x01\x1F\x7F"
                     "ok",
                     5),
         "ok"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"", ""},
    };
    for (const auto& [field, name] : cases)
        EXPECT_EQ(DecodeScoreRecords(PageRecord(1, field).data(), SCORE_RECORD_SIZE).at(0).name, name);

    // A 20-byte field with no zero byte ends at 20 bytes: the next record's score is not a name.
    const std::string full(20, 'z');
    const std::string two = Int32Bytes(1) + full + PageRecord(2, "next");
    const auto records = DecodeScoreRecords(two.data(), two.size());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, full);
    EXPECT_EQ(records[1].score, 2);
}

TEST(ScoreMessages, RankMessages)
{
    EXPECT_EQ(RankMessage(1), "You are the best! For now...");
    EXPECT_EQ(RankMessage(7), "Rank: 7");
    EXPECT_EQ(RankMessage(2147483647), "Rank: 2147483647");
    EXPECT_EQ(RankMessage(0), "No rank received");
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // direct int literal.
    EXPECT_EQ(RankMessage(-2147483647 - 1), "No rank received");
}

TEST(ScoreMessages, SubmissionMessages)
{
    // The rank counts only after a successful connection. A missing rank and a rank of 0 lead to
    // different texts.
    const std::pair<ScoreSubmission, const char*> cases[] = {
        {{sf::Socket::NotReady, std::nullopt}, "The score server can't be reached"},
        {{sf::Socket::Disconnected, std::nullopt}, "The score server can't be reached"},
        {{sf::Socket::Error, std::nullopt}, "The score server can't be reached"},
        {{sf::Socket::Done, std::nullopt}, "The score server didn't answer"},
        {{sf::Socket::Done, 1}, "You are the best! For now..."},
        {{sf::Socket::Done, 3}, "Rank: 3"},
        {{sf::Socket::Done, 0}, "No rank received"},
    };
    for (const auto& [submission, message] : cases)
        EXPECT_EQ(SubmissionMessage(submission), message) << message;
}
