// Several servers on one PostgreSQL database, against a private cluster started by the test.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "PostgresCluster.hpp"
#include "ServerProcess.hpp"
#include "SubmissionStream.hpp"
#include "TestClient.hpp"
#include "server/ScoreTable.hpp"

using namespace std::chrono_literals;
using scoreserver::StoredScore;

namespace
{

using Entries = std::vector<std::pair<std::int32_t, std::string>>;

} // namespace

// Gives each test a PostgreSQL cluster of its own and the helpers to compare three views of the
// scores: what clients were told, what the database holds and what a server shows.
class ServerPostgres : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_cluster.Start(error)) << error;
    }

    std::unique_ptr<ServerProcess> StartServer()
    {
        auto server = std::make_unique<ServerProcess>(m_cluster.ConnectionString(),
                                                      std::vector<std::string>{"--raise-limits-for", "127.0.0.1"});
        // A function that returns a value cannot use ASSERT, so a failed start is recorded here
        // and the test goes on with a server that does not listen.
        EXPECT_TRUE(server->Start()) << server->Log();
        return server;
    }

    /// The stored rows, read from the database itself.
    std::vector<StoredScore> StoredRows()
    {
        std::vector<StoredScore> rows;
        std::string error;
        EXPECT_TRUE(m_cluster.ReadScores(rows, error)) << error;
        return rows;
    }

    /// Waits until the server's table holds `count` scores.
    static bool CaughtUp(ServerProcess& server, std::size_t count)
    {
        // One connection is kept for the whole wait, and only the count is polled. The count must
        // match exactly, so a server holding too many scores fails as well.
        TestClient client;
        if (!client.Connect(server.Port()))
            return false;
        return SubmissionStream::WaitFor([&] { return client.Count() == static_cast<std::int32_t>(count); }, 10s);
    }

    static Entries TableOf(ServerProcess& server)
    {
        TestClient client;
        EXPECT_TRUE(client.Connect(server.Port()));
        return client.FetchAll().value_or(Entries{});
    }

    /// Every acknowledged score is stored, with its score.
    static void ExpectAllAcknowledgedStored(const std::vector<Answer>& answers, const std::vector<StoredScore>& rows)
    {
        // Rows are looked up by name, which works only while each submitted name is unique: a
        // second row with the same name would replace the first.
        std::map<std::string, std::int32_t> stored;
        for (const StoredScore& row : rows)
            stored[scoreserver::NameFromField(row.name)] = row.score;
        for (const Answer& answer : answers)
        {
            // Rank 0 means the score was not accepted, so nothing was promised about it and it may
            // be absent.
            if (answer.rank == 0)
                continue;
            const auto found = stored.find(answer.name);
            // A failing ASSERT leaves only this helper, and the calling test continues with its
            // next statement.
            ASSERT_NE(found, stored.end()) << answer.name << " was acknowledged but is not stored";
            EXPECT_EQ(found->second, answer.score) << answer.name;
        }
    }

    // As a fixture member the cluster outlives the servers that are local to a test body, so they
    // are stopped before it goes away.
    PostgresCluster m_cluster;
};

TEST_F(ServerPostgres, TwoServersOnOneDatabaseAnswerLikeOneServer)
{
    auto first = StartServer();
    auto second = StartServer();
    SubmissionStream stream({first->Port(), second->Port()}, 4, 50);
    stream.Join();
    const std::vector<Answer> answers = stream.Answers();
    // The arguments 4 and 50 make 200 submissions in all, shared between the two servers.
    ASSERT_EQ(answers.size(), 200u);
    EXPECT_EQ(stream.ZeroRanks(), 0);

    // The reference: one table fed the stored rows in commit (id) order, as a single server would
    // have seen them. Every answered rank counts exactly the scores committed before it.
    const std::vector<StoredScore> rows = StoredRows();
    // Equal sizes rule out a score that was stored twice or left out, before the ranks are
    // compared one by one.
    ASSERT_EQ(rows.size(), answers.size());
    // Add returns the rank at the moment of insertion, not the final one. Rows scoring 50, 70 and
    // 60 in id order give 1, 1 and 2, although the first ends up third.
    scoreserver::ScoreTable reference;
    std::map<std::string, std::int64_t> referenceRanks;
    for (const StoredScore& row : rows)
        referenceRanks[scoreserver::NameFromField(row.name)] = reference.Add(row);
    // A name without a stored row gets a new map entry of 0 here, which fails the comparison
    // because no answer had rank 0.
    for (const Answer& answer : answers)
        EXPECT_EQ(answer.rank, referenceRanks[answer.name]) << answer.name;

    // Asking for ranks 1 to Count() fetches the whole table in one call. The first rank found has
    // to be received but is not used.
    std::int64_t firstFound = 0;
    Entries expected;
    for (const auto& record : reference.Page(1, reference.Count(), reference.Count(), firstFound))
        expected.emplace_back(record.score, scoreserver::NameFromField(record.name));
    // Each server may still be taking in rows that the other one stored, so both must reach the
    // full count before their tables can be compared.
    ASSERT_TRUE(CaughtUp(*first, rows.size()));
    ASSERT_TRUE(CaughtUp(*second, rows.size()));
    EXPECT_EQ(TableOf(*first), expected);
    EXPECT_EQ(TableOf(*second), expected);
}

TEST_F(ServerPostgres, KillingOneServerMidStreamLosesNoAcknowledgedScore)
{
    auto doomed = StartServer();
    auto survivor = StartServer();
    SubmissionStream stream({doomed->Port(), survivor->Port()}, 4, 100000);
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= 150; }, 20s));
    doomed->Kill();
    // Taken after Kill has reaped the process, so another 100 acknowledgements show that the
    // survivor goes on serving.
    const int atKill = stream.Acknowledged();
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= atKill + 100; }, 20s));
    // The stream is ended before answers and rows are read, so that both are compared at rest.
    stream.Stop();
    // Proves that the kill really cut a connection in use; without it the test could pass with
    // nothing interrupted.
    EXPECT_GE(stream.LostConnections(), 1);

    const std::vector<Answer> answers = stream.Answers();
    const std::vector<StoredScore> rows = StoredRows();
    ExpectAllAcknowledgedStored(answers, rows);
    // The count comes from the database, so the survivor must also hold the rows that the killed
    // server committed, including those whose answer never reached a client.
    ASSERT_TRUE(CaughtUp(*survivor, rows.size()));
    // A server started afterwards loads the same table.
    auto restarted = StartServer();
    EXPECT_EQ(TableOf(*restarted), TableOf(*survivor));
}

TEST_F(ServerPostgres, ADatabaseStoppedUnderLoadAcknowledgesNothingUnstoredAndServiceResumes)
{
    auto server = StartServer();
    SubmissionStream stream({server->Port()}, 3, 100000);
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= 100; }, 20s));

    // The server and its clients keep running; only the database goes away.
    ASSERT_TRUE(m_cluster.Stop());
    // Meanwhile submissions are answered with rank 0, on connections that stay open.
    EXPECT_TRUE(SubmissionStream::WaitFor([&] { return stream.ZeroRanks() >= 20; }, 10s)) << server->Log();
    std::string error;
    ASSERT_TRUE(m_cluster.Start(error)) << error;
    // Counted once the database is up again, so the next wait needs 50 new acknowledgements and
    // cannot be met by those from before the stop.
    const int atRestart = stream.Acknowledged();
    EXPECT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= atRestart + 50; }, 20s))
        << server->Log();
    stream.Stop();
    // The outage may show only as rank 0 answers: a single dropped connection fails the test.
    EXPECT_EQ(stream.LostConnections(), 0);

    const std::vector<StoredScore> rows = StoredRows();
    ExpectAllAcknowledgedStored(stream.Answers(), rows);
    // Rows whose commit went through but whose answer was lost join the table too.
    EXPECT_TRUE(CaughtUp(*server, rows.size()));
    EXPECT_GE(server->CountLogLines("lost the connection"), 1) << server->Log();
    EXPECT_GE(server->CountLogLines("connected again"), 1) << server->Log();
}

TEST_F(ServerPostgres, AServerStartedBeforeItsDatabaseWaitsForItThenServes)
{
    ASSERT_TRUE(m_cluster.Stop());
    ServerProcess server(m_cluster.ConnectionString());
    bool waited = false;
    bool listenedEarly = true;
    std::string error;
    bool databaseUp = false;
    // Start blocks until the server listens, which cannot happen before the database is up, so a
    // second thread has to watch the log and bring the database back.
    std::thread database(
        [&]
        {
            // Nothing listens while the database is away: the start is tried again, a log line each time.
            waited = server.WaitForLogLines("trying the PostgreSQL database again", 2, 10s);
            // Must be read before the cluster starts, since listening is expected from then on.
            listenedEarly = server.CountLogLines("listening on") > 0;
            databaseUp = m_cluster.Start(error);
        });
    const bool started = server.Start();
    // The join comes before the assertions for two reasons: the thread writes the variables they
    // read, and an ASSERT that returned with the thread still joinable would end the whole test
    // program.
    database.join();
    ASSERT_TRUE(waited) << server.Log();
    EXPECT_FALSE(listenedEarly);
    ASSERT_TRUE(databaseUp) << error;
    ASSERT_TRUE(started) << server.Log();

    TestClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    EXPECT_EQ(client.Submit(1234, "earlybird"), 1) << server.Log();
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ServerPostgres, AServerStillWaitingForItsDatabaseStopsCleanlyOnSigterm)
{
    ASSERT_TRUE(m_cluster.Stop());
    ServerProcess server(m_cluster.ConnectionString());
    // Stays -1 if the awaited log line never appears, so the check for 0 below also covers that
    // case.
    int status = -1;
    std::thread stopper(
        [&]
        {
            if (server.WaitForLogLines("trying the PostgreSQL database again", 1, 10s))
                status = server.Stop();
        });
    // Start returns false as soon as the log closes, which happens when the stopped process exits,
    // so it need not wait out its own time limit.
    EXPECT_FALSE(server.Start());
    stopper.join();
    EXPECT_EQ(status, 0) << server.Log();
    EXPECT_EQ(server.CountLogLines("stopped before the scores database could be reached"), 1) << server.Log();
}

TEST_F(ServerPostgres, TheMinimalRoleOfTheReadmeRunsAServerOnceTheOwnerHasCreatedTheTables)
{
    // The owner creates the tables once; the server's role may then only read, insert and read
    // the moderation tables (the statements of server/README.md).
    const std::string setup =
        std::string(GREATGULP_SERVER_BINARY) + " admin --db '" + m_cluster.ConnectionString() + "' setup";
    // The single quotes keep the connection string one shell word. The tables must exist before
    // the grants below can name them.
    ASSERT_EQ(std::system(setup.c_str()), 0);
    // PQconnectdb hands back an object even when connecting fails, which is why the status is
    // checked separately.
    PGconn* owner = PQconnectdb(m_cluster.ConnectionString().c_str());
    ASSERT_EQ(PQstatus(owner), CONNECTION_OK) << PQerrorMessage(owner);
    for (const char* statement :
         {"CREATE ROLE greatgulp_server LOGIN", "GRANT SELECT, INSERT ON scores TO greatgulp_server",
          "GRANT USAGE ON SEQUENCE scores_id_seq TO greatgulp_server",
          "GRANT SELECT ON moderation, hidden, banned TO greatgulp_server",
          "GRANT SELECT, INSERT, UPDATE (replay) ON games TO greatgulp_server"})
    {
        PGresult* result = PQexec(owner, statement);
        // EXPECT rather than ASSERT, so that the result is cleared and the remaining statements
        // still run after a failure.
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << statement << ": " << PQerrorMessage(owner);
        PQclear(result);
    }
    PQfinish(owner);

    std::string connection = m_cluster.ConnectionString();
    // Only the user changes; host and database stay the same. If the text were not found, replace
    // would throw instead of leaving the owner's role in place unnoticed.
    connection.replace(connection.find("greatgulp@"), std::string("greatgulp@").size(), "greatgulp_server@");
    ServerProcess server(connection);
    ASSERT_TRUE(server.Start()) << server.Log();
    TestClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    EXPECT_EQ(client.Submit(42, "Minimal"), 1) << server.Log();
    EXPECT_EQ(client.Count(), 1);
    // That role cannot moderate: only the operator's can.
    const std::string hide =
        std::string(GREATGULP_SERVER_BINARY) + " admin --db '" + connection + "' hide rank 1 2>/dev/null";
    // The command has to fail, and the unchanged count after it shows that the entry was not
    // hidden.
    EXPECT_NE(std::system(hide.c_str()), 0);
    EXPECT_EQ(client.Count(), 1);
    EXPECT_EQ(server.Stop(), 0);
}
