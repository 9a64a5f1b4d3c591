// The per-address limits against the real server: a player over a limit is held back, logged
// once, and everybody else is served meanwhile.
#include "ServerFixture.hpp"

#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace
{

const char* const kPlayer = "127.0.0.2";
const char* const kNeighbour = "127.0.0.3";

} // namespace

class ServerAbuseLimits : public ServerFixture
{
public:
    using ServerFixture::Connect;
    using ServerFixture::Server;
    using ServerFixture::StartServer;
};

namespace
{

struct LimitCase
{
    const char* what;
    std::vector<std::string> args;
    const char* logged; ///< the log line the offender leaves, once
    /// Plays the offender from kPlayer and checks how the server holds it back, while the
    /// neighbour (from kNeighbour) keeps being served. Returns the scores stored meanwhile.
    std::function<int(ServerAbuseLimits& test, TestClient& neighbour)> offend;
};

int OverTheConnectionCap(ServerAbuseLimits& test, TestClient& neighbour)
{
    auto first = test.Connect(kPlayer);
    auto second = test.Connect(kPlayer);
    EXPECT_EQ(first->Count(), 0);
    EXPECT_EQ(second->Count(), 0);
    for (int extra = 0; extra < 3; ++extra)
    {
        auto refused = test.Connect(kPlayer);
        EXPECT_TRUE(refused->WaitClosed()) << extra;
        EXPECT_EQ(neighbour.Count(), 0);
    }
    EXPECT_EQ(first->Submit(10, "Kept"), 1); // those inside stay served
    // A place freed is a place to take again.
    second->Close();
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt)
    {
        served = test.Connect(kPlayer)->Count() == 1;
        if (!served)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(served);
    return 1;
}

int OverTheSubmissionBurst(ServerAbuseLimits& test, TestClient& neighbour)
{
    auto player = test.Connect(kPlayer);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(player->Submit(100 + i, "Burst" + std::to_string(i)), 1);
    for (int i = 0; i < 3; ++i)
    {
        // Over the burst: rank 0, the game's "No Rank received", and the connection stays.
        EXPECT_EQ(player->Submit(999, "Flood"), 0);
        EXPECT_EQ(neighbour.Submit(5, "Neighbour" + std::to_string(i)), 4 + i);
    }
    // A second connection from the same address shares the bucket.
    EXPECT_EQ(test.Connect(kPlayer)->Submit(999, "Flood"), 0);
    EXPECT_EQ(player->Count(), 6);
    const auto page = player->FetchPage(1, 10);
    EXPECT_TRUE(page && page->records.front().second == "Burst3");
    return 6;
}

int OverTheLifetime(ServerAbuseLimits& test, TestClient& neighbour)
{
    // Busy connections are closed all the same once their time is up.
    auto busy = test.Connect(kPlayer);
    auto another = test.Connect(kPlayer);
    const auto start = std::chrono::steady_clock::now();
    while (busy->Count() && std::chrono::steady_clock::now() - start < 5s)
        std::this_thread::sleep_for(50ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(another->WaitClosed(3000));
    // The neighbour's connection is as old; a new one from anybody is served.
    (void)neighbour;
    EXPECT_EQ(test.Connect(kPlayer)->Submit(3, "Again"), 1);
    EXPECT_EQ(test.Connect(kNeighbour)->Count(), 1);
    return 1;
}

int OverTheTableSize(ServerAbuseLimits& test, TestClient& neighbour)
{
    auto player = test.Connect(kPlayer);
    EXPECT_EQ(player->Submit(1, "A"), 1);
    EXPECT_EQ(neighbour.Submit(2, "B"), 1);
    EXPECT_EQ(player->Submit(3, "C"), 1);
    EXPECT_EQ(neighbour.Submit(4, "D"), 1);
    EXPECT_EQ(player->Submit(5, "E"), 0);
    EXPECT_EQ(neighbour.Submit(6, "F"), 0);
    EXPECT_EQ(player->Count(), 4);
    return 4;
}

int LinesWithBoth(const std::string& log, const std::string& a, const std::string& b)
{
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(a) != std::string::npos && line.find(b) != std::string::npos ? 1 : 0;
    return count;
}

} // namespace

TEST_F(ServerAbuseLimits, EachLimitHoldsBackOneAddressAndServesTheOthers)
{
    const LimitCase cases[] = {
        {"over the connections per address",
         {"--max-per-address", "2"},
         "2 connections from this address already",
         OverTheConnectionCap},
        {"over the submission burst",
         {"--submit-burst", "3", "--submit-interval", "60"},
         "too many submissions from this address",
         OverTheSubmissionBurst},
        {"over the lifetime", {"--max-lifetime", "0.6"}, "connected for longer than", OverTheLifetime},
        {"over the table's size", {"--max-scores", "4"}, "the table is full", OverTheTableSize},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((DatabasePath() + suffix).c_str());
        StartServer(c.args);
        {
            auto neighbour = Connect(kNeighbour);
            const int stored = c.offend(*this, *neighbour);
            EXPECT_EQ(Connect()->Count(), stored);
        }
        // Once for the offender, however often it went over.
        EXPECT_TRUE(Server().WaitForLogLines(c.logged, 1)) << Server().Log();
        EXPECT_EQ(LinesWithBoth(Server().Log(), c.logged, kPlayer), 1) << Server().Log();
        EXPECT_EQ(Server().Stop(), 0);
    }
}
