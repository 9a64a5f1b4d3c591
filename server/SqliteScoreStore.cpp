#include "server/SqliteScoreStore.hpp"

#include <sqlite3.h>

namespace scoreserver
{
namespace
{

const char* const kSchema = "CREATE TABLE IF NOT EXISTS scores ("
                            " id INTEGER PRIMARY KEY,"
                            " score INTEGER NOT NULL CHECK (score >= 0),"
                            " name TEXT NOT NULL CHECK (length(name) <= 20))";

} // namespace

SqliteScoreStore::SqliteScoreStore(std::string path)
    : m_path(std::move(path))
{
}

SqliteScoreStore::~SqliteScoreStore()
{
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_select);
    sqlite3_close(m_db);
}

bool SqliteScoreStore::Open(std::string& error)
{
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK)
        return Fail(error);
    // The lock is taken by the first transaction below and kept until the file is closed.
    if (!Execute("PRAGMA locking_mode=EXCLUSIVE", error) || !Execute("PRAGMA journal_mode=WAL", error)
        || !Execute("PRAGMA synchronous=FULL", error) || !Execute("BEGIN EXCLUSIVE", error) || !Execute(kSchema, error)
        || !Execute("COMMIT", error))
        return false;

    if (sqlite3_prepare_v2(m_db, "INSERT INTO scores (score, name) VALUES (?1, ?2)", -1, &m_insert, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(m_db, "SELECT id, score, name FROM scores WHERE id > ?1 ORDER BY id LIMIT ?2", -1,
                              &m_select, nullptr)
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
