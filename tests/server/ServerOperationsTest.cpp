// Running the server: version, statistics, a clean stop, and tie order past 2^32 submissions.
#include "ServerFixture.hpp"
#include "SubmissionStream.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <thread>

using namespace std::chrono_literals;

class ServerOperations : public ServerFixture
{
};

TEST_F(ServerOperations, VersionNamesTheServerAndItsStorageLibraries)
{
    // The macro is a string literal that joins with the option into one shell command. Only the
    // first line of its output is read, and pclose returns the wait status, so 0 means a normal
    // exit with code 0.
    FILE* output = popen(GREATGULP_SERVER_BINARY " --version", "r");
    ASSERT_NE(output, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, output), nullptr);
    EXPECT_EQ(pclose(output), 0);
    const std::string text = line;
    // A search from the end that may start no later than position 0 can match only there, so this
    // tests the prefix.
    EXPECT_EQ(text.rfind("greatgulp-server ", 0), 0u) << text;
    EXPECT_NE(text.find("SQLite 3."), std::string::npos) << text;
    EXPECT_NE(text.find("libpq "), std::string::npos) << text;
}

TEST_F(ServerOperations, AStatisticsLineComesRegularly)
{
    // Everything below happens well within the first interval.
    StartServer({"--stats-interval", "1.5", "--max-per-address", "1"});
    {
        auto client = Connect();
        ASSERT_EQ(client->Submit(5, "Stat"), 1);
        ASSERT_EQ(client->Count(), 1);
        auto second = Connect("127.0.0.2");
        auto refused = Connect("127.0.0.2");
        ASSERT_TRUE(refused->ToldBusy());
        ASSERT_TRUE(Server().WaitForLogLines("statistics:", 1)) << Server().Log();
    }
    const std::string log = Server().Log();
    const std::size_t at = log.find("statistics:");
    const std::string line = log.substr(at, log.find('\n', at) - at);
    for (const char* part : {"2 connections open", "2 accepted", "2 requests", "1 bare scores stored",
                             "1 connections refused", "scores in the tables: 1 bare, 0 easy, 0 medium, 0 hard"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    // A second line shows that the report repeats; the default wait of 5 s is longer than the 1.5
    // s interval.
    ASSERT_TRUE(Server().WaitForLogLines("statistics:", 2)) << Server().Log();
}

TEST_F(ServerOperations, SigtermAnswersWhatIsInFlightAndExitsCleanly)
{
    StartServer();
    SubmissionStream stream({Server().Port()}, 4, 100000);
    // Waiting for 200 acknowledgements makes SIGTERM arrive while submissions are flowing.
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= 200; }, 20s));
    EXPECT_EQ(Server().Stop(), 0);
    stream.Join();
    EXPECT_EQ(Server().CountLogLines("stopped with"), 1) << Server().Log();

    StartServer();
    const auto all = Connect()->FetchAll();
    ASSERT_TRUE(all);
    std::map<std::string, bool> stored;
    for (const auto& entry : *all)
        stored[entry.second] = true;
    // The check goes one way: each answered name must be stored, while a stored name without an
    // answer is allowed.
    for (const Answer& answer : stream.Answers())
        ASSERT_TRUE(stored.count(answer.name)) << answer.name << " was answered but is lost";
}

TEST_F(ServerOperations, TiesKeepTheirOrderPastThe32BitSubmissionCount)
{
    // A table whose ids already stand just below 2^32.
    const std::int64_t nearLimit = (std::int64_t{1} << 32) - 2;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
        // 'Old' gets id 4294967294. If ids go up by one, Tie2 gets 4294967296, which cut to 32
        // bits is 0 and would sort before 'Old'.
        const std::string sql = "CREATE TABLE scores (id INTEGER PRIMARY KEY, score INTEGER NOT NULL CHECK "
                                "(score >= 0), name TEXT NOT NULL CHECK (length(name) <= 20));"
                                "INSERT INTO scores VALUES ("
                                + std::to_string(nearLimit) + ", 50, 'Old')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    StartServer();
    {
        auto client = Connect();
        // 'Old' holds rank 1, so Tie1 must get rank 2 and Tie4 rank 5.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(client->Submit(50, "Tie" + std::to_string(i)), i + 1);
    }
    EXPECT_EQ(Server().Stop(), 0);

    // After a restart the order can come only from what was stored.
    StartServer();
    auto client = Connect();
    EXPECT_EQ(client->Submit(50, "Tie5"), 6);
    const auto page = client->FetchPage(1, 10);
    ASSERT_TRUE(page);
    const std::vector<std::pair<std::int32_t, std::string>> expected = {{50, "Old"},  {50, "Tie1"}, {50, "Tie2"},
                                                                        {50, "Tie3"}, {50, "Tie4"}, {50, "Tie5"}};
    EXPECT_EQ(page->records, expected);
}
