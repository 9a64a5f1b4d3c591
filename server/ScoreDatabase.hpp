#ifndef SCORESERVER_SCOREDATABASE_HPP
#define SCORESERVER_SCOREDATABASE_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace scoreserver
{

/// A score waiting to be written: already validated (score >= 0, name of letters and digits).
struct NewScore
{
    std::int32_t score = 0;
    std::string name;
};

/// The scores file: one SQLite row per submitted score (id = submission order, score, name).
///
/// The file runs in WAL mode with synchronous=FULL: every commit reaches the disk (fsync of the
/// log) before `AddScores` returns, so an answered score survives a crash of the process and of
/// the machine. NORMAL would survive a killed process but may lose the last commits on power
/// loss. The cost of the fsync is shared by batching many submissions into one transaction.
///
/// The file is opened with an exclusive lock: a second server on the same file refuses to start
/// rather than rank from a table that another process changes behind its back.
class ScoreDatabase
{
public:
    ScoreDatabase();
    ~ScoreDatabase();
    ScoreDatabase(const ScoreDatabase&) = delete;
    ScoreDatabase& operator=(const ScoreDatabase&) = delete;

    /// Opens or creates the file. On failure `error` names the file and the reason.
    bool Open(const std::string& path, std::string& error);

    /// Calls `visit` for every stored score in submission order. Rows that the server could never
    /// have written (negative score, bad name) are skipped and counted in `skipped`.
    bool LoadAll(const std::function<void(std::int32_t score, const std::string& name)>& visit, std::int64_t& skipped,
                 std::string& error);

    /// Writes the scores in one transaction, in order; true once it has committed. On failure
    /// nothing of the batch is stored.
    bool AddScores(const std::vector<NewScore>& scores, std::string& error);

private:
    bool Execute(const char* sql, std::string& error);
    std::string LastError() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    std::string m_path;
};

} // namespace scoreserver

#endif // SCORESERVER_SCOREDATABASE_HPP
