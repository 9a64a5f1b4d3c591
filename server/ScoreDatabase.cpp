/*
 * Keeps submitted scores in an SQLite file held under an exclusive lock. Open must succeed before
 * the other calls: it creates the table and prepares the one insert that AddScores reuses for
 * every row. LoadAll replays the stored rows in id order through a callback. The connection is
 * opened without SQLite's mutex, so two threads must not use it at once.
 */
#include "server/ScoreDatabase.hpp"

#include <sqlite3.h>

#include "server/Protocol.hpp"

namespace scoreserver
{
namespace
{

const char* const kSchema = "CREATE TABLE IF NOT EXISTS scores ("
                            " id INTEGER PRIMARY KEY,"
                            " score INTEGER NOT NULL CHECK (score >= 0),"
                            " name TEXT NOT NULL CHECK (length(name) <= 20))";

/// Finalizes a statement when leaving scope.
struct StatementGuard
{
    sqlite3_stmt* statement = nullptr;
    ~StatementGuard() { sqlite3_finalize(statement); }
};

} // namespace

ScoreDatabase::ScoreDatabase() = default;

ScoreDatabase::~ScoreDatabase()
{
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Both calls accept null, so an object that was never opened is fine too.
    sqlite3_finalize(m_insert);
    sqlite3_close(m_db);
}

bool ScoreDatabase::Open(const std::string& path, std::string& error)
{
    m_path = path;
    // SQLite usually sets the handle even when opening fails, which lets LastError read the reason
    // and leaves the destructor to close it.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
    {
        error = "cannot open " + path + ": " + LastError();
        return false;
    }
    // The lock is taken by the first transaction below and kept until the file is closed.
    if (!Execute("PRAGMA locking_mode=EXCLUSIVE", error) || !Execute("PRAGMA journal_mode=WAL", error)
        || !Execute("PRAGMA synchronous=FULL", error) || !Execute("BEGIN EXCLUSIVE", error) || !Execute(kSchema, error)
        || !Execute("COMMIT", error))
        return false;

    const char* insert = "INSERT INTO scores (score, name) VALUES (?1, ?2)";
    if (sqlite3_prepare_v2(m_db, insert, -1, &m_insert, nullptr) != SQLITE_OK)
    {
        error = m_path + ": " + LastError();
        return false;
    }
    return true;
}

// Rows are visited as they are read, so a false return may come after some have already been
// delivered.
bool ScoreDatabase::LoadAll(const std::function<void(std::int32_t, const std::string&)>& visit, std::int64_t& skipped,
                            std::string& error)
{
    skipped = 0;
    StatementGuard select;
    if (sqlite3_prepare_v2(m_db, "SELECT score, name FROM scores ORDER BY id", -1, &select.statement, nullptr)
        != SQLITE_OK)
    {
        error = m_path + ": " + LastError();
        return false;
    }
    int step;
    while ((step = sqlite3_step(select.statement)) == SQLITE_ROW)
    {
        // Read as 64 bits so that a score beyond INT32_MAX is seen and skipped instead of being
        // truncated into range.
        const sqlite3_int64 score = sqlite3_column_int64(select.statement, 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.statement, 1));
        const int length = sqlite3_column_bytes(select.statement, 1);
        const std::string name = text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
        if (score < 0 || score > INT32_MAX || !IsValidName(name))
        {
            ++skipped;
            continue;
        }
        visit(static_cast<std::int32_t>(score), name);
    }
    if (step != SQLITE_DONE)
    {
        error = m_path + ": " + LastError();
        return false;
    }
    return true;
}

// Stores the whole batch or nothing: one failed row rolls back those before it.
bool ScoreDatabase::AddScores(const std::vector<NewScore>& scores, std::string& error)
{
    if (!Execute("BEGIN IMMEDIATE", error))
        return false;
    for (const NewScore& entry : scores)
    {
        sqlite3_bind_int(m_insert, 1, entry.score);
        // SQLITE_STATIC makes no copy of the name; `entry` outlives the step below, and the next
        // row binds anew before stepping.
        sqlite3_bind_text(m_insert, 2, entry.name.data(), static_cast<int>(entry.name.size()), SQLITE_STATIC);
        const int step = sqlite3_step(m_insert);
        if (step != SQLITE_DONE)
            error = m_path + ": " + LastError();
        // Without the reset the next bind would be refused. The error text is taken before it,
        // while it still describes the failed step.
        sqlite3_reset(m_insert);
        if (step != SQLITE_DONE)
        {
            std::string ignored;
            Execute("ROLLBACK", ignored);
            return false;
        }
    }
    if (!Execute("COMMIT", error))
    {
        // A failed commit can leave the transaction open, and the next BEGIN would then fail. The
        // rollback's own error is dropped to keep the first one.
        std::string ignored;
        Execute("ROLLBACK", ignored);
        return false;
    }
    return true;
}

bool ScoreDatabase::Execute(const char* sql, std::string& error)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        error = m_path + ": " + LastError();
        return false;
    }
    return true;
}

std::string ScoreDatabase::LastError() const
{
    // The handle is null only when SQLite could not allocate it.
    return m_db ? sqlite3_errmsg(m_db) : "out of memory";
}

} // namespace scoreserver
