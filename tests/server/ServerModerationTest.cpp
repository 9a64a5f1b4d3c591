// The operator's moderation (greatgulp-server admin) while servers run, on SQLite and on
// PostgreSQL: every server drops a hidden entry within a second.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "PostgresCluster.hpp"
#include "ServerProcess.hpp"
#include "SubmissionStream.hpp"
#include "TestClient.hpp"

using namespace std::chrono_literals;

namespace
{

using Entries = std::vector<std::pair<std::int32_t, std::string>>;

Entries TableOf(std::uint16_t port)
{
    TestClient client;
    EXPECT_TRUE(client.Connect(port));
    return client.FetchAll().value_or(Entries{});
}

/// Whether every server's table becomes `expected` within a second.
bool AllShowWithinASecond(const std::vector<std::uint16_t>& ports, const Entries& expected)
{
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    for (const std::uint16_t port : ports)
        while (TableOf(port) != expected)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
    return true;
}

/// Plays the operator's session against servers on `db`: hide by rank, name and id, show
/// again, ban a name; checks every server's table after each step.
void ModerateWhileServing(const TemporaryFolder& folder, const std::string& db, const std::vector<std::uint16_t>& ports)
{
    TestClient player;
    ASSERT_TRUE(player.Connect(ports.front()));
    for (const auto& [score, name] : Entries{{100, "Forged"}, {90, "Rude"}, {80, "Fair"}, {70, "Rude"}, {60, "Good"}})
        ASSERT_GT(player.Submit(score, name).value_or(0), 0);
    std::string output;

    const struct
    {
        const char* args;
        Entries expected;
    } steps[] = {
        {"hide rank 1", {{90, "Rude"}, {80, "Fair"}, {70, "Rude"}, {60, "Good"}}},
        {"hide name Rude", {{80, "Fair"}, {60, "Good"}}},
        {"unhide id 2", {{90, "Rude"}, {80, "Fair"}, {60, "Good"}}},
        {"ban Good", {{90, "Rude"}, {80, "Fair"}}},
    };
    for (const auto& step : steps)
    {
        ASSERT_EQ(RunAdmin(folder, db, step.args, output), 0) << step.args << ": " << output;
        EXPECT_TRUE(AllShowWithinASecond(ports, step.expected)) << step.args;
    }
    // The banned name is refused (rank 0, "No Rank received"), on every server.
    for (const std::uint16_t port : ports)
    {
        TestClient client;
        ASSERT_TRUE(client.Connect(port));
        EXPECT_EQ(client.Submit(500, "Good"), 0);
        EXPECT_GT(client.Submit(5, "Other").value_or(0), 0);
    }

    // The operator sees the table, what is hidden, and who did what.
    ASSERT_EQ(RunAdmin(folder, db, "list 1 2", output), 0) << output;
    EXPECT_NE(output.find("Rude"), std::string::npos) << output;
    EXPECT_EQ(output.find("Forged"), std::string::npos) << output;
    ASSERT_EQ(RunAdmin(folder, db, "hidden", output), 0) << output;
    EXPECT_NE(output.find("Forged"), std::string::npos) << output;
    ASSERT_EQ(RunAdmin(folder, db, "log", output), 0) << output;
    for (const char* action : {"hide 1", "unhide 2", "ban Good"})
        EXPECT_NE(output.find(action), std::string::npos) << action << " in " << output;

    // Mistakes are told and change nothing.
    for (const char* bad : {"hide rank 0", "hide id x", "hide name Bad!Name", "ban", "frobnicate"})
        EXPECT_EQ(RunAdmin(folder, db, bad, output), 2) << bad << ": " << output;
}

} // namespace

TEST(ServerModeration, SqliteEntriesHiddenWhileTheServerRunsLeaveItsTableAndStayHiddenAfterARestart)
{
    TemporaryFolder folder;
    const std::string db = folder.File("scores.db");
    auto server = std::make_unique<ServerProcess>(db, std::vector<std::string>{"--raise-limits-for", "127.0.0.1"});
    ASSERT_TRUE(server->Start()) << server->Log();
    ModerateWhileServing(folder, db, {server->Port()});
    const Entries before = TableOf(server->Port());
    EXPECT_EQ(server->Stop(), 0);

    ASSERT_TRUE(server->Start()) << server->Log();
    EXPECT_EQ(TableOf(server->Port()), before);
    TestClient client;
    ASSERT_TRUE(client.Connect(server->Port()));
    EXPECT_EQ(client.Submit(500, "Good"), 0);

    std::string output;
    EXPECT_EQ(RunAdmin(folder, folder.File("missing.db"), "list", output), 1) << output;
}

TEST(ServerModeration, AnEntryHiddenOnAPostgresDatabaseLeavesEveryServerWithinASecond)
{
    PostgresCluster cluster;
    std::string error;
    ASSERT_TRUE(cluster.Start(error)) << error;
    const std::vector<std::string> args = {"--raise-limits-for", "127.0.0.1"};
    ServerProcess first(cluster.ConnectionString(), args);
    ServerProcess second(cluster.ConnectionString(), args);
    ASSERT_TRUE(first.Start()) << first.Log();
    ASSERT_TRUE(second.Start()) << second.Log();
    TemporaryFolder folder;
    ModerateWhileServing(folder, cluster.ConnectionString(), {first.Port(), second.Port()});
}
