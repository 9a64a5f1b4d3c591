// Backups an operator takes while the server runs, and restores from them.
#include "ServerFixture.hpp"
#include "SubmissionStream.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace std::chrono_literals;

class ServerBackup : public ServerFixture
{
};

TEST_F(ServerBackup, AnOnlineSqliteBackupUnderLoadRestoresEveryScoreAcknowledgedBeforeIt)
{
    StartServer();
    SubmissionStream stream({Server().Port()}, 4, 100000);
    ASSERT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= 200; }, 20s));
    const std::vector<Answer> beforeBackup = stream.Answers();

    // The command of the README, while the submissions keep streaming in.
    const std::string backup = m_folder.File("backup.db");
    const std::string command =
        "sqlite3 -cmd '.timeout 10000' '" + DatabasePath() + "' \"VACUUM INTO '" + backup + "'\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const int atBackup = stream.Acknowledged();
    EXPECT_TRUE(SubmissionStream::WaitFor([&] { return stream.Acknowledged() >= atBackup + 100; }, 20s));
    stream.Stop();
    EXPECT_EQ(stream.ZeroRanks(), 0);
    EXPECT_EQ(Server().Stop(), 0);

    // The restore of the README: the server stopped, its file and log replaced by the backup.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(DatabasePath() + suffix);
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
