#include "server/SqliteScoreStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace scoreserver
{
namespace
{

const char* const kSchema = "CREATE TABLE IF NOT EXISTS scores ("
                            " id INTEGER PRIMARY KEY,"
                            " score INTEGER NOT NULL CHECK (score >= 0),"
                            " name TEXT NOT NULL CHECK (length(name) <= 20));"
                            // What the operator did (greatgulp-server admin), in order, and its result.
                            "CREATE TABLE IF NOT EXISTS moderation ("
                            " seq INTEGER PRIMARY KEY,"
                            " action TEXT NOT NULL,"
                            " score_id INTEGER,"
                            " name TEXT,"
                            " operator TEXT NOT NULL,"
                            " at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                            "CREATE TABLE IF NOT EXISTS hidden (score_id INTEGER PRIMARY KEY);"
                            "CREATE TABLE IF NOT EXISTS banned (name TEXT PRIMARY KEY)";

} // namespace

SqliteScoreStore::SqliteScoreStore(std::string path, bool asServer)
    : m_path(std::move(path))
    , m_asServer(asServer)
{
}

SqliteScoreStore::~SqliteScoreStore()
{
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_select);
    sqlite3_close(m_db);
    // Only now: closing any descriptor of the file would drop SQLite's own locks on it.
    if (m_guard >= 0)
        close(m_guard);
}

bool SqliteScoreStore::Open(std::string& error)
{
    // One server per file, but other processes may read it (an online backup) and write to it
    // briefly (moderation): the guard is a lock of its own on the file, which SQLite's locks
    // never touch, rather than SQLite's exclusive locking mode, which shuts everybody else out.
    if (m_asServer)
        m_guard = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_asServer && m_guard < 0)
    {
        error = m_path + ": " + std::strerror(errno);
        return false;
    }
    if (m_asServer && flock(m_guard, LOCK_EX | LOCK_NB) != 0)
    {
        error = m_path + ": " + (errno == EWOULDBLOCK ? "used by another score server" : std::strerror(errno));
        return false;
    }
    // The operator's commands work on an existing file only: a mistyped path creates nothing.
    const int create = m_asServer ? SQLITE_OPEN_CREATE : 0;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | create | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return Fail(error);
    // A backup or an operator's command holds the file for moments only: wait for them.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (!Execute("PRAGMA journal_mode=WAL", error) || !Execute("PRAGMA synchronous=FULL", error)
        || !Execute(kSchema, error))
        return false;

    if (sqlite3_prepare_v2(m_db, "INSERT INTO scores (score, name) VALUES (?1, ?2)", -1, &m_insert, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(m_db,
                              "SELECT id, score, name FROM scores WHERE id > ?1"
                              " AND NOT EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = scores.id)"
                              " ORDER BY id LIMIT ?2",
                              -1, &m_select, nullptr)
               != SQLITE_OK)
        return Fail(error);
    return true;
}

bool SqliteScoreStore::ReadAfter(std::int64_t after, std::size_t limit, std::vector<StoredScore>& rows,
                                 std::int64_t& skipped, std::string& error)
{
    rows.clear();
    sqlite3_bind_int64(m_select, 1, after);
    sqlite3_bind_int64(m_select, 2, static_cast<sqlite3_int64>(limit));
    int step;
    while ((step = sqlite3_step(m_select)) == SQLITE_ROW)
    {
        StoredScore entry;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 2));
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(m_select, 2));
        if (CheckStoredRow(sqlite3_column_int64(m_select, 0), sqlite3_column_int64(m_select, 1), name, length, entry))
            rows.push_back(entry);
        else
            ++skipped;
    }
    const bool done = step == SQLITE_DONE;
    if (!done)
        Fail(error);
    sqlite3_reset(m_select);
    return done;
}

bool SqliteScoreStore::Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error)
{
    ids.clear();
    if (!Execute("BEGIN IMMEDIATE", error))
        return false;
    for (const NewScore& entry : scores)
    {
        sqlite3_bind_int(m_insert, 1, entry.score);
        sqlite3_bind_text(m_insert, 2, entry.name.data(), static_cast<int>(entry.name.size()), SQLITE_STATIC);
        const int step = sqlite3_step(m_insert);
        if (step != SQLITE_DONE)
            Fail(error);
        sqlite3_reset(m_insert);
        if (step != SQLITE_DONE)
        {
            std::string ignored;
            Execute("ROLLBACK", ignored);
            ids.clear();
            return false;
        }
        ids.push_back(sqlite3_last_insert_rowid(m_db));
    }
    if (!Execute("COMMIT", error))
    {
        std::string ignored;
        Execute("ROLLBACK", ignored);
        ids.clear();
        return false;
    }
    return true;
}

bool SqliteScoreStore::Query(const std::string& sql, const std::vector<std::string>& params, QueryRows& rows,
                             std::string& error)
{
    rows.clear();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return Fail(error);
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        const int index = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i + 1)).c_str());
        if (index > 0)
            sqlite3_bind_text(statement, index, params[i].data(), static_cast<int>(params[i].size()), SQLITE_STATIC);
    }
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
    {
        std::vector<std::string> row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row.emplace_back(text ? text : "");
        }
        rows.push_back(std::move(row));
    }
    const bool done = step == SQLITE_DONE;
    if (!done)
        Fail(error);
    sqlite3_finalize(statement);
    return done;
}

bool SqliteScoreStore::Execute(const char* sql, std::string& error)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(error);
    return true;
}

bool SqliteScoreStore::Fail(std::string& error)
{
    error = m_path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
    return false;
}

} // namespace scoreserver
