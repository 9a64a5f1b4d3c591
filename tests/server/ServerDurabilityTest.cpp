// Answered scores survive a restart and a killed process.
#include "ServerFixture.hpp"

#include <atomic>
#include <map>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace
{

using Entries = std::vector<std::pair<std::int32_t, std::string>>;

/// The whole table, page by page.
Entries FetchAll(TestClient& client)
{
    auto all = client.FetchAll();
    EXPECT_TRUE(all);
    return all.value_or(Entries{});
}

} // namespace

class ServerDurability : public ServerFixture
{
};

TEST_F(ServerDurability, TheTableIsTheSameAfterARestart)
{
    StartServer();
    Entries before;
    {
        auto client = Connect();
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(client->Submit((i * 37) % 11, "n" + std::to_string(i)));
        before = FetchAll(*client);
    }
    EXPECT_EQ(Server().Stop(), 0);

    StartServer();
    auto client = Connect();
    EXPECT_EQ(FetchAll(*client), before);
    EXPECT_NE(Server().Log().find("loaded 30 scores"), std::string::npos);
    // Submission order survives too: a new score equal to stored ones ranks after all of them.
    const std::int32_t tied = before.front().first;
    std::int32_t alreadyTied = 0;
    for (const auto& entry : before)
        alreadyTied += entry.first == tied ? 1 : 0;
    EXPECT_EQ(client->Submit(tied, "late"), alreadyTied + 1);
}

TEST_F(ServerDurability, EveryAnsweredScoreSurvivesAKill9)
{
    StartServer();
    constexpr int kClients = 4;
    std::atomic<int> answeredTotal{0};
    std::vector<std::vector<std::pair<std::int32_t, std::string>>> answered(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
    {
        clients.emplace_back(
            [&, c]
            {
                TestClient client;
                if (!client.Connect(Server().Port()))
                    return;
                for (int i = 0; i < 100000; ++i)
                {
                    const std::int32_t score = (i * 7 + c) % 25; // many ties
                    const std::string name = "c" + std::to_string(c) + "n" + std::to_string(i);
                    if (!client.Submit(score, name))
                        return; // the server is gone
                    answered[static_cast<std::size_t>(c)].emplace_back(score, name);
                    ++answeredTotal;
                }
            });
    }
    // Kill the process while the submissions stream in.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (answeredTotal < 400 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    Server().Kill();
    for (std::thread& client : clients)
        client.join();
    ASSERT_GE(answeredTotal.load(), 400);

    StartServer();
    auto reader = Connect();
    const Entries stored = FetchAll(*reader);
    std::map<std::string, std::int32_t> storedScores;
    for (const auto& entry : stored)
        storedScores[entry.second] = entry.first;
    for (const auto& mine : answered)
        for (const auto& [score, name] : mine)
        {
            const auto found = storedScores.find(name);
            ASSERT_NE(found, storedScores.end()) << name << " was answered but is lost";
            EXPECT_EQ(found->second, score) << name;
        }
    // At most the one submission in flight per client was stored without its answer.
    EXPECT_LE(stored.size(), static_cast<std::size_t>(answeredTotal.load() + kClients));

    // Ranks after the restart: scores descending, and each client's ties in its submission order.
    std::map<std::pair<int, std::int32_t>, int> lastIndex;
    for (std::size_t i = 0; i < stored.size(); ++i)
    {
        if (i > 0)
        {
            ASSERT_GE(stored[i - 1].first, stored[i].first);
        }
        const std::string& name = stored[i].second;
        const int client = std::stoi(name.substr(1));
        const int index = std::stoi(name.substr(name.find('n') + 1));
        auto key = std::make_pair(client, stored[i].first);
        auto previous = lastIndex.find(key);
        if (previous != lastIndex.end())
        {
            ASSERT_LT(previous->second, index) << name;
        }
        lastIndex[key] = index;
    }
}
