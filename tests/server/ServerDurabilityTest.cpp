// Answered scores survive a restart and a killed process.
#include "ServerFixture.hpp"
#include "SubmissionStream.hpp"

#include <map>
#include <set>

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
    SubmissionStream stream({Server().Port()}, kClients, 100000);
    // Kill the process while the submissions stream in.
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= 400; }, 20s));
    Server().Kill();
    stream.Join(); // every client stops once its server is gone
    const std::vector<Answer> answered = stream.Answers();
    ASSERT_EQ(stream.ZeroRanks(), 0);

    StartServer();
    auto reader = Connect();
    const Entries stored = FetchAll(*reader);
    std::map<std::string, std::int32_t> storedScores;
    for (const auto& entry : stored)
        storedScores[entry.second] = entry.first;
    for (const Answer& answer : answered)
    {
        const auto found = storedScores.find(answer.name);
        ASSERT_NE(found, storedScores.end()) << answer.name << " was answered but is lost";
        EXPECT_EQ(found->second, answer.score) << answer.name;
    }
    // At most the one submission in flight per client was stored without its answer.
    EXPECT_LE(stored.size(), answered.size() + kClients);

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
