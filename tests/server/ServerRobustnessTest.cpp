// Bad input never stops the server, never stores anything, and leaves one log line per refusal.
#include "ServerFixture.hpp"

#include <thread>

#include "server/Protocol.hpp"

using namespace scoreserver;
using Bytes = std::vector<std::uint8_t>;

namespace
{

// Puts the body's length in front as four bytes, highest first, not counting those four: the body
// {3, 0, 0, 0} becomes {0, 0, 0, 4, 3, 0, 0, 0}.
Bytes Frame(Bytes body)
{
    const auto length = static_cast<std::uint32_t>(body.size());
    Bytes frame(4 + body.size());
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

// Builds message 5, whose id and score are lowest byte first, unlike the frame length. The score
// comes as raw bytes and the name with its own zero byte, so that a case can get either wrong.
Bytes Submission(const Bytes& score, const std::string& nameBytes)
{
    Bytes body = {5, 0, 0, 0};
    body.insert(body.end(), score.begin(), score.end());
    body.insert(body.end(), nameBytes.begin(), nameBytes.end());
    return Frame(body);
}

struct BadInput
{
    const char* what;
    Bytes bytes;
    const char* logged;  ///< part of the one log line it leaves
    bool closeAfterSend; ///< the client hangs up itself (a half-sent frame)
};

} // namespace

class ServerRobustness : public ServerFixture
{
};

TEST_F(ServerRobustness, BadInputClosesOnlyThatClientStoresNothingAndLogsOneLine)
{
    StartServer();
    auto bystander = Connect();
    ASSERT_EQ(bystander->Submit(10, "Keeper"), 1);

    // The length reads 0x00010001 = 65537, one more than allowed. No body follows beyond the id,
    // so the refusal has to come from the length alone.
    Bytes huge = {0, 1, 0, 1, 1, 0, 0, 0};
    // Names with a zero byte give their size explicitly, because a std::string made from a plain
    // literal would stop at the first zero. "GET " read as a length is 0x47455420, far over 65536,
    // hence the same reason as for the huge frame. The 64 KiB count request announces exactly
    // 65536, which passes the general limit and fails only the one for its type.
    const BadInput cases[] = {
        {"frame over 64 KiB", huge, "frame longer than 65536", false},
        {"frame too short for an id", {0, 0, 0, 2, 5, 0}, "too short", false},
        {"text instead of frames",
         {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n'},
         "frame longer than 65536",
         false},
        {"unknown message id", Frame({42, 0, 0, 0, 1, 0, 0, 0}), "unknown message type", false},
        {"a server answer sent back", Frame({6, 0, 0, 0, 1, 0, 0, 0}), "unknown message type", false},
        {"short count request", Frame({3, 0, 0, 0}), "wrong size", false},
        {"short page request", Frame({1, 0, 0, 0, 1, 0, 0, 0}), "wrong size", false},
        {"submission without its zero byte", Submission({1, 0, 0, 0}, "Sneaky"), "wrong size", false},
        {"name with a space", Submission({1, 0, 0, 0}, std::string("Bad Name\0", 9)), "player name", false},
        {"name with non-ASCII bytes", Submission({1, 0, 0, 0}, std::string("Caf\xC3\xA9\0", 6)), "player name", false},
        {"name with a line break", Submission({1, 0, 0, 0}, std::string("Evil\nLine\0", 10)), "player name", false},
        {"name of 21 bytes", Submission({1, 0, 0, 0}, std::string("ABCDEFGHIJKLMNOPQRSTU\0", 22)),
         "longer than its message type allows", false},
        {"count request of 64 KiB", {0, 1, 0, 0, 3, 0, 0, 0}, "longer than its message type allows", false},
        {"bytes after the name", Submission({1, 0, 0, 0}, std::string("ab\0cd\0", 6)), "player name", false},
        {"negative score", Submission({0xFF, 0xFF, 0xFF, 0xFF}, std::string("Minus\0", 6)), "negative score", false},
        {"half-sent frame", {0, 0, 0, 0x10, 5, 0, 0}, "middle of a frame", true},
    };

    int refusals = 0;
    for (const BadInput& c : cases)
    {
        // Several cases share a reason, such as "wrong size", so the count is compared with its
        // value before the case, not with 1.
        const int sameReasonBefore = Server().CountLogLines(c.logged);
        TestClient client;
        ASSERT_TRUE(client.Connect(Server().Port())) << c.what;
        ASSERT_TRUE(client.Send(c.bytes)) << c.what;
        // The half-sent frame is no error while more bytes could still come; only the client's
        // hanging up makes it one.
        if (c.closeAfterSend)
            client.Close();
        else
            EXPECT_TRUE(client.WaitClosed()) << c.what;
        ++refusals;
        // The client may see the close before the log line has come through the pipe, so this
        // waits for it. The reason stands in the same line, so the next check needs no wait of its
        // own.
        EXPECT_TRUE(Server().WaitForLogLines("closed 127.0.0.1:", refusals)) << c.what << "\n" << Server().Log();
        EXPECT_EQ(Server().CountLogLines(c.logged), sameReasonBefore + 1) << c.what << "\n" << Server().Log();
        // The server keeps serving the others, and nothing was stored.
        EXPECT_EQ(bystander->Count(), 1) << c.what;
    }
    // The waits above prove only "at least"; this proves that no case left a second line.
    EXPECT_EQ(Server().CountLogLines("closed 127.0.0.1:"), refusals);

    // The log never repeats what a client sent.
    const std::string log = Server().Log();
    for (const char* sent : {"Sneaky", "Bad Name", "Caf", "Evil", "Line", "ABCDEFGHIJ", "Minus", "GET"})
        EXPECT_EQ(log.find(sent), std::string::npos) << sent;

    // The count alone would miss a changed entry, so the whole table is compared.
    const auto page = bystander->FetchPage(1, 100);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->records, (std::vector<std::pair<std::int32_t, std::string>>{{10, "Keeper"}}));
}

TEST_F(ServerRobustness, SilentAndStalledClientsAreClosedAfterTheIdleTimeout)
{
    StartServer({"--idle-timeout", "0.5"});
    TestClient silent;
    TestClient stalled;
    TestClient busy;
    ASSERT_TRUE(silent.Connect(Server().Port()));
    ASSERT_TRUE(stalled.Connect(Server().Port()));
    ASSERT_TRUE(busy.Connect(Server().Port()));
    // Announces 16 bytes and sends two, so the frame stays incomplete.
    ASSERT_TRUE(stalled.Send({0, 0, 0, 0x10, 5, 0})); // then nothing more: a frame that never ends

    // A client with a whole request every 0.2 s outlives several timeouts.
    for (int i = 0; i < 8; ++i)
    {
        // Eight rounds of 0.2 s make 1.6 s, more than three timeouts of 0.5 s, so a limit on the
        // connection's whole life would fail here.
        ASSERT_EQ(busy.Count(), 0) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The timeout passed during the loop, so a short wait is enough for both.
    EXPECT_TRUE(silent.WaitClosed(100));
    EXPECT_TRUE(stalled.WaitClosed(100));
    // Exactly two lines: the busy client must not be among them.
    EXPECT_EQ(Server().CountLogLines("idle"), 2) << Server().Log();
    EXPECT_EQ(busy.Count(), 0);
}

TEST_F(ServerRobustness, ClientsOverTheLimitAreRefusedAndTheOthersServed)
{
    StartServer({"--max-connections", "2"});
    auto first = Connect();
    auto second = Connect();
    // A connect can succeed before the server has accepted it. An answered request shows that both
    // clients hold their places before the third one tries.
    ASSERT_EQ(first->Count(), 0);
    ASSERT_EQ(second->Count(), 0);

    TestClient third;
    ASSERT_TRUE(third.Connect(Server().Port()));
    EXPECT_TRUE(third.ToldBusy());
    EXPECT_TRUE(Server().WaitForLogLines("2 clients already connected", 1)) << Server().Log();
    EXPECT_EQ(first->Submit(5, "One"), 1);
    EXPECT_EQ(second->Count(), 1);

    // A freed place can be taken again.
    first->Close();
    // The server learns of the hang-up in its own time, so newcomers may still be refused at
    // first. Up to 50 tries with 20 ms between them allow it about a second, and the count of 1 is
    // the score stored above.
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt)
    {
        TestClient next;
        ASSERT_TRUE(next.Connect(Server().Port()));
        served = next.Count() == 1;
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(served);
}

TEST_F(ServerRobustness, ASecondServerOnTheSameDatabaseRefusesToStart)
{
    StartServer();
    // Uses the same database file while the first server is running. RunToExit has no time limit,
    // so a second server that did start would hang the test here.
    ServerProcess intruder(DatabasePath());
    EXPECT_NE(intruder.RunToExit(), 0);
    EXPECT_NE(intruder.Log().find("cannot open the scores database"), std::string::npos) << intruder.Log();
    // The first server must still be able to write after the failed start; rank 1 also shows that
    // the table was empty.
    auto client = Connect();
    EXPECT_EQ(client->Submit(1, "Still"), 1);
}
