// The per-address limits against the real server: a player over a limit is held back, logged
// once, and everybody else is served meanwhile.
#include "ServerFixture.hpp"

#include <algorithm>
#include <atomic>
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
        EXPECT_TRUE(refused->ToldBusy()) << extra;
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

TEST_F(ServerAbuseLimits, SixtyFourAddressesAtTheirCapLeaveRoomForANewcomer)
{
    // The defaults: every one of 64 addresses holds all the connections it may.
    StartServer();
    constexpr int kAddresses = 64;
    constexpr int kPerAddress = 16;
    std::vector<std::unique_ptr<TestClient>> held;
    for (int a = 1; a <= kAddresses; ++a)
    {
        const std::string source = "127.0.1." + std::to_string(a);
        for (int c = 0; c < kPerAddress; ++c)
        {
            held.push_back(Connect(source.c_str()));
            ASSERT_EQ(held.back()->Count(), 0) << source << " #" << c;
        }
        if (a == 1)
        {
            EXPECT_TRUE(Connect(source.c_str())->ToldBusy()) << "one more from " << source;
        }
    }
    auto newcomer = Connect("127.0.2.1");
    EXPECT_EQ(newcomer->Count(), 0);
    EXPECT_EQ(newcomer->Submit(77, "Newcomer"), 1);
    EXPECT_EQ(held.front()->Count(), 1);
}

namespace
{

/// The median time of a player's count requests, one every millisecond for `duration`, in
/// microseconds.
double MedianCountLatency(TestClient& client, std::chrono::milliseconds duration)
{
    std::vector<double> micros;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(client.Count());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(1ms);
    }
    std::sort(micros.begin(), micros.end());
    return micros[micros.size() / 2];
}

} // namespace

TEST_F(ServerAbuseLimits, APageFloodFromOneAddressIsHeldToItsRateAndLeavesTheOthersServed)
{
    StartServer({"--read-burst", "20", "--read-rate", "50"});
    // Another player, measured from the tests' own address, which has no read budget to run out of.
    auto neighbour = Connect();
    ASSERT_EQ(neighbour->Submit(5, "Before"), 1);
    const double alone = MedianCountLatency(*neighbour, 1500ms);

    std::atomic<bool> stop{false};
    std::atomic<int> pages{0};
    std::vector<std::thread> flood;
    for (int c = 0; c < 4; ++c)
        flood.emplace_back(
            [&]
            {
                TestClient flooder;
                if (!flooder.Connect(Server().Port(), kPlayer))
                    return;
                while (!stop && flooder.FetchPage(1, 10))
                    ++pages;
            });
    std::this_thread::sleep_for(200ms);
    const auto floodStart = std::chrono::steady_clock::now();
    const int pagesAtStart = pages;
    const double flooded = MedianCountLatency(*neighbour, 1500ms);
    // A new score shows on the top page at once: the page kept for the flood is rebuilt.
    ASSERT_EQ(neighbour->Submit(9, "During"), 1);
    const auto top = neighbour->FetchPage(1, 10);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->records.front().second, "During");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
    const int served = pages - pagesAtStart;
    stop = true;
    for (std::thread& thread : flood)
        thread.join();

    // 50 a second for the whole address, however many connections it opens.
    EXPECT_LE(served, static_cast<int>(50 * seconds) + 5) << served << " pages in " << seconds << " s";
    EXPECT_GE(served, static_cast<int>(50 * seconds) / 2) << "the flood is slowed down, not shut out";
    // Within twice the latency alone (with a floor for the scheduling noise of a shared machine).
    EXPECT_LT(flooded, std::max(2 * alone, alone + 500)) << "alone " << alone << " us, flooded " << flooded << " us";
    std::printf("count latency alone %.0f us, during a page flood %.0f us; %d pages in %.2f s\n", alone, flooded,
                served, seconds);
}
