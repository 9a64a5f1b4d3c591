// A store that stops answering: clients waiting on it are answered in time, and those that hang
// up give their places back at once.
#include "ServerFixture.hpp"

#include <sqlite3.h>

#include <thread>

#include "server/Protocol.hpp"

using namespace std::chrono_literals;

class ServerStalledStorage : public ServerFixture
{
};

TEST_F(ServerStalledStorage, HungUpClientsFreeTheirPlacesAndWaitingOnesGetRankZeroInTime)
{
    StartServer({"--max-connections", "4", "--storage-timeout", "2"});
    ASSERT_EQ(Connect()->Submit(10, "Before"), 1);

    // Another process holds the write lock: the server's commits wait behind it.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Every place taken by a player whose submission waits, then hangs up.
    const auto hungUpAt = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
    {
        TestClient player;
        ASSERT_TRUE(player.Connect(Server().Port(), "127.0.0.2"));
        ASSERT_TRUE(player.Send(scoreserver::EncodeSubmitScore(20 + i, "Gone" + std::to_string(i))));
    }
    // Their places are free long before storage answers or their deadline comes.
    bool served = false;
    while (!served && std::chrono::steady_clock::now() - hungUpAt < 1s)
    {
        TestClient newcomer;
        served = newcomer.Connect(Server().Port(), "127.0.0.3") && newcomer.Count() == 1;
    }
    EXPECT_TRUE(served) << Server().Log();

    // One who waits is answered at the deadline with rank 0, and keeps the connection.
    auto waiting = Connect("127.0.0.4");
    const auto submittedAt = std::chrono::steady_clock::now();
    EXPECT_EQ(waiting->Submit(30, "Waits"), 0);
    const auto waited = std::chrono::steady_clock::now() - submittedAt;
    EXPECT_GE(waited, 1900ms);
    EXPECT_LT(waited, 3500ms);
    EXPECT_EQ(waiting->Count(), 1);
    EXPECT_TRUE(Server().WaitForLogLines("storage did not answer within 2 s", 1)) << Server().Log();

    // Once storage answers again, so does the server.
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    EXPECT_GT(waiting->Submit(40, "After").value_or(0), 0) << Server().Log();
}
