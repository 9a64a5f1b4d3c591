// Backups an operator takes while the server runs, and restores from them.
#include "PostgresCluster.hpp"
#include "ServerFixture.hpp"
#include "SubmissionStream.hpp"

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace std::chrono_literals;

// Takes a backup with the database's own tool while a SubmissionStream keeps submitting, restores
// it and starts a second server on the result, once for SQLite and once for PostgreSQL. Both tests
// copy the acknowledged answers before the backup command starts, and that order makes the check
// fair: an answer given while the tool runs may or may not be in the backup, but an earlier one
// has to be. The restored table is then read through a client and compared by name and score.
class ServerBackup : public ServerFixture
{
};

TEST_F(ServerBackup, AnOnlineSqliteBackupUnderLoadRestoresEveryScoreAcknowledgedBeforeIt)
{
    StartServer();
    SubmissionStream stream({Server().Port()}, 4, 100000);
    // With at least 200 answers the copy taken next can't be empty, so the loop over it at the end
    // really checks something.
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= 200; }, 20s));
    const std::vector<Answer> beforeBackup = stream.Answers();

    // The command of the README, while the submissions keep streaming in.
    const std::string backup = m_folder.File("backup.db");
    // The timeout makes sqlite3 wait up to 10 seconds for a lock the busy server holds instead of
    // failing at once. VACUUM INTO copies one consistent state of the database into a new file.
    const std::string command =
        "sqlite3 -cmd '.timeout 10000' '" + DatabasePath() + "' \"VACUUM INTO '" + backup + "'\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const int atBackup = stream.Acknowledged();
    // Shows that the server still stores scores after the backup, and gives the size check at the
    // end its margin: with 300 acknowledged here, the stream ends with at least 400.
    EXPECT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= atBackup + 100; }, 20s));
    stream.Stop();
    EXPECT_EQ(stream.ZeroRanks(), 0);
    EXPECT_EQ(Server().Stop(), 0);

    // The restore of the README: the server stopped, its file and log replaced by the backup.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(DatabasePath() + suffix);
    // The old files have to be gone first: copy_file throws when its target exists, and a leftover
    // -wal belongs to the replaced database, not to this copy.
    std::filesystem::copy_file(backup, DatabasePath());
    StartServer();
    const auto restored = Connect()->FetchAll();
    ASSERT_TRUE(restored);
    std::map<std::string, std::int32_t> stored;
    for (const auto& entry : *restored)
        stored[entry.second] = entry.first;
    for (const Answer& answer : beforeBackup)
    {
        const auto found = stored.find(answer.name);
        ASSERT_NE(found, stored.end()) << answer.name << " was acknowledged before the backup but is missing";
        EXPECT_EQ(found->second, answer.score);
    }
    // Nothing acknowledged after the backup had finished is in it.
    EXPECT_LT(restored->size(), stream.Answers().size());
}

TEST(ServerPostgresBackup, APgDumpUnderLoadRestoresEveryScoreAcknowledgedBeforeItAndWhatWasHidden)
{
    PostgresCluster cluster;
    std::string error;
    ASSERT_TRUE(cluster.Start(error)) << error;
    TemporaryFolder folder;
    // Started without the fixture, so the limits for the tests' own address have to be raised
    // here; at the default burst the stream would soon get rank 0.
    ServerProcess server(cluster.ConnectionString(), {"--raise-limits-for", "127.0.0.1"});
    ASSERT_TRUE(server.Start()) << server.Log();
    {
        TestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        ASSERT_EQ(client.Submit(1000000, "Forged"), 1);
    }
    const std::string admin =
        std::string(GREATGULP_SERVER_BINARY) + " admin --db '" + cluster.ConnectionString() + "' ";
    // Hidden before the dump starts, so the dump has to carry that state along with the scores.
    ASSERT_EQ(std::system((admin + "hide name Forged 2>/dev/null").c_str()), 0);

    SubmissionStream stream({server.Port()}, 4, 100000);
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= 200; }, 20s));
    const std::vector<Answer> beforeBackup = stream.Answers();
    // The command of the README, while the submissions keep streaming in.
    const std::string dump = folder.File("greatgulp.dump");
    const std::string command = "pg_dump --format=custom --table=scores --table=moderation --table=hidden"
                                " --table=banned --file='"
                                + dump + "' '" + cluster.ConnectionString() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    stream.Stop();
    EXPECT_EQ(stream.ZeroRanks(), 0);
    EXPECT_EQ(server.Stop(), 0);

    // The restore of the README, into an empty database, then a server on it.
    PGconn* owner = PQconnectdb(cluster.ConnectionString().c_str());
    // pg_restore connects to the database it is given and doesn't create it here, so it has to
    // exist first.
    PQclear(PQexec(owner, "CREATE DATABASE restored"));
    PQfinish(owner);
    std::string restoredDb = cluster.ConnectionString();
    // Swaps only the last "/postgres", the database name, so the same text earlier in the string
    // stays. If it were absent, rfind would give npos and replace would throw.
    restoredDb.replace(restoredDb.rfind("/postgres"), std::string("/postgres").size(), "/restored");
    const std::string restore = "pg_restore --dbname='" + restoredDb + "' '" + dump + "'";
    ASSERT_EQ(std::system(restore.c_str()), 0) << restore;
    ServerProcess restored(restoredDb, {"--raise-limits-for", "127.0.0.1"});
    ASSERT_TRUE(restored.Start()) << restored.Log();
    TestClient client;
    ASSERT_TRUE(client.Connect(restored.Port()));
    const auto table = client.FetchAll();
    ASSERT_TRUE(table);
    std::map<std::string, std::int32_t> stored;
    for (const auto& entry : *table)
        stored[entry.second] = entry.first;
    for (const Answer& answer : beforeBackup)
    {
        const auto found = stored.find(answer.name);
        ASSERT_NE(found, stored.end()) << answer.name << " was acknowledged before the backup but is missing";
        EXPECT_EQ(found->second, answer.score);
    }
    EXPECT_EQ(stored.count("Forged"), 0u) << "a hidden entry stays hidden";
    // New scores take ids after the restored ones.
    EXPECT_GT(client.Submit(1, "AfterRestore").value_or(0), 0) << restored.Log();
}
