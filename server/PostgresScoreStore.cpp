#include "server/PostgresScoreStore.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace scoreserver
{
namespace
{

/// The advisory lock every writer takes (and schema creation): the digits of the game's port.
const char* const kTakeWriteLock = "SELECT pg_advisory_xact_lock(4567)";

const char* const kSchema = "CREATE TABLE IF NOT EXISTS scores ("
                            " id bigserial PRIMARY KEY,"
                            " score integer NOT NULL CHECK (score >= 0),"
                            " name text NOT NULL CHECK (length(name) <= 20))";

// The rows of one batch go in their order (WITH ORDINALITY ... ORDER BY), each taking the next id.
const char* const kInsert = "INSERT INTO scores (score, name)"
                            " SELECT s, n FROM unnest($1::integer[], $2::text[]) WITH ORDINALITY AS t(s, n, o)"
                            " ORDER BY o RETURNING id";
const char* const kSelect = "SELECT id, score, name FROM scores WHERE id > $1 ORDER BY id LIMIT $2";

struct ResultDeleter
{
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

/// An array literal of quoted elements ("{"a","b"}"), with quotes and backslashes escaped.
std::string TextArray(const std::vector<NewScore>& scores)
{
    std::string array = "{";
    for (const NewScore& entry : scores)
    {
        array += array.size() > 1 ? ",\"" : "\"";
        for (const char c : entry.name)
        {
            if (c == '"' || c == '\\')
                array += '\\';
            array += c;
        }
        array += '"';
    }
    return array + "}";
}

std::string IntegerArray(const std::vector<NewScore>& scores)
{
    std::string array = "{";
    for (const NewScore& entry : scores)
        array += (array.size() > 1 ? "," : "") + std::to_string(entry.score);
    return array + "}";
}

} // namespace

PostgresScoreStore::PostgresScoreStore(std::string connection)
    : m_connection(std::move(connection))
{
}

PostgresScoreStore::~PostgresScoreStore()
{
    PQfinish(m_conn);
}

bool PostgresScoreStore::Open(std::string& error)
{
    // Our defaults come first: whatever the connection string says overrides them.
    const char* const keywords[] = {"connect_timeout", "keepalives_idle", "application_name", "dbname", nullptr};
    const char* const values[] = {"5", "30", "greatgulp-server", m_connection.c_str(), nullptr};
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK)
        return Fail(error);
    return PrepareSession(error);
}

bool PostgresScoreStore::PrepareSession(std::string& error)
{
    // Two servers starting at once must not both try to create the table.
    if (!Command("SET synchronous_commit = on", error) || !Command("BEGIN", error) || !Command(kTakeWriteLock, error)
        || !Command(kSchema, error) || !Command("COMMIT", error))
    {
        RollBack();
        return false;
    }
    Result insert(PQprepare(m_conn, "insert_scores", kInsert, 2, nullptr));
    if (PQresultStatus(insert.get()) != PGRES_COMMAND_OK)
        return Fail(error);
    Result select(PQprepare(m_conn, "read_scores", kSelect, 2, nullptr));
    if (PQresultStatus(select.get()) != PGRES_COMMAND_OK)
        return Fail(error);
    return true;
}

bool PostgresScoreStore::Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error)
{
    ids.clear();
    if (!Command("BEGIN", error) || !Command(kTakeWriteLock, error))
    {
        RollBack();
        return false;
    }
    const std::string integers = IntegerArray(scores);
    const std::string names = TextArray(scores);
    const char* const params[] = {integers.c_str(), names.c_str()};
    Result inserted(PQexecPrepared(m_conn, "insert_scores", 2, params, nullptr, nullptr, 0));
    if (PQresultStatus(inserted.get()) != PGRES_TUPLES_OK
        || PQntuples(inserted.get()) != static_cast<int>(scores.size()))
    {
        Fail(error);
        RollBack();
        return false;
    }
    for (int row = 0; row < PQntuples(inserted.get()); ++row)
        ids.push_back(std::strtoll(PQgetvalue(inserted.get(), row, 0), nullptr, 10));
    // Ids follow the batch's order; RETURNING need not list them in it.
    std::sort(ids.begin(), ids.end());

    Result committed(PQexec(m_conn, "COMMIT"));
    // A transaction that failed on the way answers COMMIT with ROLLBACK.
    if (PQresultStatus(committed.get()) != PGRES_COMMAND_OK || std::strcmp(PQcmdStatus(committed.get()), "COMMIT") != 0)
    {
        Fail(error);
        ids.clear();
        return false;
    }
    return true;
}

bool PostgresScoreStore::ReadAfter(std::int64_t after, std::size_t limit, std::vector<StoredScore>& rows,
                                   std::int64_t& skipped, std::string& error)
{
    rows.clear();
    const std::string from = std::to_string(after);
    const std::string count = std::to_string(limit);
    const char* const params[] = {from.c_str(), count.c_str()};
    Result result(PQexecPrepared(m_conn, "read_scores", 2, params, nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return Fail(error);
    const int found = PQntuples(result.get());
    rows.reserve(static_cast<std::size_t>(found));
    for (int row = 0; row < found; ++row)
    {
        StoredScore entry;
        const std::int64_t id = std::strtoll(PQgetvalue(result.get(), row, 0), nullptr, 10);
        const std::int64_t score = std::strtoll(PQgetvalue(result.get(), row, 1), nullptr, 10);
        const char* name = PQgetvalue(result.get(), row, 2);
        if (CheckStoredRow(id, score, name, static_cast<std::size_t>(PQgetlength(result.get(), row, 2)), entry))
            rows.push_back(entry);
        else
            ++skipped;
    }
    return true;
}

bool PostgresScoreStore::Connected() const
{
    return m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK;
}

bool PostgresScoreStore::Reconnect(std::string& error)
{
    if (m_conn == nullptr)
        return Open(error);
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        return Fail(error);
    return PrepareSession(error);
}

std::string PostgresScoreStore::Describe() const
{
    if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK)
        return "PostgreSQL database";
    return std::string("PostgreSQL database ") + PQdb(m_conn) + " on " + PQhost(m_conn) + ":" + PQport(m_conn);
}

bool PostgresScoreStore::Command(const char* sql, std::string& error)
{
    Result result(PQexec(m_conn, sql));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return Fail(error);
    return true;
}

bool PostgresScoreStore::Fail(std::string& error)
{
    std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    std::replace(message.begin(), message.end(), '\n', ' ');
    error = "PostgreSQL: " + message;
    return false;
}

void PostgresScoreStore::RollBack()
{
    if (Connected())
        PQclear(PQexec(m_conn, "ROLLBACK"));
}

} // namespace scoreserver
