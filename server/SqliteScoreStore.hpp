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
/// The file is opened with an exclusive lock: a second server on the same file refuses to start
/// rather than rank from a table that another process changes behind its back.
class SqliteScoreStore : public ScoreStore
{
public:
    explicit SqliteScoreStore(std::string path);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    bool Open(std::string& error) override;
    bool Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error) override;
    bool ReadAfter(std::int64_t after, std::size_t limit, std::vector<StoredScore>& rows, std::int64_t& skipped,
                   std::string& error) override;
    /// A local file does not go away.
    bool Connected() const override { return true; }
    bool Reconnect(std::string&) override { return true; }
    std::string Describe() const override { return "SQLite file " + m_path; }

private:
    bool Execute(const char* sql, std::string& error);
    bool Fail(std::string& error);

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

} // namespace scoreserver

#endif // SCORESERVER_SQLITESCORESTORE_HPP
