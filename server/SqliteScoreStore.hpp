#ifndef SCORESERVER_SQLITESCORESTORE_HPP
#define SCORESERVER_SQLITESCORESTORE_HPP

#include <string>

#include "server/ScoreStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace scoreserver
{

/// The embedded store: an SQLite file, one row per submitted score (id = submission order).
///
/// The file runs in WAL mode with synchronous=FULL: every commit reaches the disk (fsync of the
/// log) before `Append` returns, so an answered score survives a crash of the process and of
/// the machine. NORMAL would survive a killed process but may lose the last commits on power
/// loss. The cost of the fsync is shared by batching many submissions into one transaction.
///
/// A second server on the same file refuses to start rather than rank from a table that another
/// process fills behind its back (an advisory lock on the file, held while the store is open).
/// Other processes may still read the file while the server runs, so an online backup works:
///     sqlite3 -cmd ".timeout 10000" scores.db "VACUUM INTO 'backup.db'"
class SqliteScoreStore : public ScoreStore
{
public:
    /// `asServer`: take the one-server guard. The operator's commands run beside the server.
    explicit SqliteScoreStore(std::string path, bool asServer = true);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    bool Open(std::string& error) override;
    bool Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error) override;
    bool ReadAfter(std::int64_t after, std::size_t limit, std::vector<StoredScore>& rows, std::int64_t& skipped,
                   std::string& error) override;
    bool ReadReplays(const std::vector<std::int64_t>& ids, std::vector<StoredReplay>& replays,
                     std::string& error) override;
    bool FindGame(const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& replayHash, bool& found,
                  FoundGame& game, std::string& error) override;
    /// A local file does not go away.
    bool Connected() const override { return true; }
    bool Reconnect(std::string&) override { return true; }
    std::string Describe() const override { return "SQLite file " + m_path; }
    bool Query(const std::string& sql, const std::vector<std::string>& params, QueryRows& rows,
               std::string& error) override;

private:
    bool Execute(const char* sql, std::string& error);
    bool Fail(std::string& error);
    bool NonceTaken(const std::vector<std::uint8_t>& nonce, bool& taken, std::string& error);
    bool Spend(const std::vector<std::uint8_t>& nonce, std::string& error);
    bool InsertGame(std::int64_t id, const NewScore& entry, std::string& error);
    /// Hides a game held for review and keeps its hand's statistics.
    bool Hold(std::int64_t id, const NewScore& entry, std::string& error);
    /// Ends a failed transaction: nothing of it is acknowledged. Always false.
    bool RollBack(std::vector<std::int64_t>& ids);

    /// How long a write waits for another process's transaction before it fails.
    static constexpr int kBusyTimeoutMs = 10000;

    std::string m_path;
    bool m_asServer;
    int m_guard = -1;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

} // namespace scoreserver

#endif // SCORESERVER_SQLITESCORESTORE_HPP
