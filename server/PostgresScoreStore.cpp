/*
 * Keeps scores, replayed games and moderation data in PostgreSQL through one libpq connection,
 * m_conn, which the methods share and the store closes. Open, or Reconnect after a break, must
 * succeed first: it ends in PrepareSession, which creates absent tables and prepares the
 * statements that AppendAll and ReadAfter run by name. Append wraps a batch in one transaction,
 * takes the write lock and hands the rows to AppendAll or AppendOneByOne, so a batch is stored
 * whole or not at all. Results are freed by a smart pointer, and failed libpq calls end in Fail,
 * which fills the error text and returns false.
 */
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

// PrepareSession runs this text only when kSchemaPresent finds a table absent, so a table added
// here must be added there too, or existing databases won't get it. IF NOT EXISTS leaves a present
// table as it is: changing a column here alters nothing in a database that already has it. scores
// comes first because games, replay_hashes and held reference it.
const char* const kSchema = "CREATE TABLE IF NOT EXISTS scores ("
                            " id bigserial PRIMARY KEY,"
                            " score integer NOT NULL CHECK (score >= 0),"
                            " name text NOT NULL CHECK (length(name) <= 20));"
                            // What the operator did (greatgulp-server admin), in order, and its result.
                            "CREATE TABLE IF NOT EXISTS moderation ("
                            " seq bigserial PRIMARY KEY,"
                            " action text NOT NULL,"
                            " score_id bigint,"
                            " name text,"
                            " operator text NOT NULL,"
                            " at timestamptz NOT NULL DEFAULT now());"
                            "CREATE TABLE IF NOT EXISTS hidden (score_id bigint PRIMARY KEY);"
                            "CREATE TABLE IF NOT EXISTS banned (name text PRIMARY KEY);"
                            // The games the server played again: their level, the nonce of the token
                            // they were started with (taken once) and, for the best, the replay.
                            "CREATE TABLE IF NOT EXISTS games ("
                            " score_id bigint PRIMARY KEY REFERENCES scores(id),"
                            " level integer NOT NULL,"
                            " nonce bytea NOT NULL UNIQUE,"
                            " replay bytea);"
                            "CREATE INDEX IF NOT EXISTS games_level ON games(level);"
                            // The hash of each stored game's replay, which outlives the replay: the
                            // same game sent again under its token is told its rank again.
                            "CREATE TABLE IF NOT EXISTS replay_hashes ("
                            " score_id bigint PRIMARY KEY REFERENCES scores(id),"
                            " hash bytea NOT NULL);"
                            // The tokens of games played again and refused: each buys one play.
                            "CREATE TABLE IF NOT EXISTS spent ("
                            " nonce bytea PRIMARY KEY,"
                            " at timestamptz NOT NULL DEFAULT now());"
                            // The games held for review (hidden until approved) and their hands.
                            "CREATE TABLE IF NOT EXISTS held ("
                            " score_id bigint PRIMARY KEY REFERENCES scores(id),"
                            " peak_speed real NOT NULL,"
                            " p99_speed real NOT NULL,"
                            " fastest_reaction real NOT NULL,"
                            " first_step_share real NOT NULL,"
                            " quick_share real NOT NULL,"
                            " takes integer NOT NULL,"
                            " reason text NOT NULL,"
                            " at timestamptz NOT NULL DEFAULT now())";
// Whether every table is there: a server whose role may only read and insert never creates any.
const char* const kSchemaPresent = "SELECT to_regclass('scores') IS NOT NULL AND to_regclass('moderation') IS NOT NULL"
                                   " AND to_regclass('hidden') IS NOT NULL AND to_regclass('banned') IS NOT NULL"
                                   " AND to_regclass('games') IS NOT NULL AND to_regclass('spent') IS NOT NULL"
                                   " AND to_regclass('held') IS NOT NULL AND to_regclass('replay_hashes') IS NOT NULL";

// The rows of one batch go in their order (WITH ORDINALITY ... ORDER BY), each taking the next id.
const char* const kInsert = "INSERT INTO scores (score, name)"
                            " SELECT s, n FROM unnest($1::integer[], $2::text[]) WITH ORDINALITY AS t(s, n, o)"
                            " ORDER BY o RETURNING id";
// Hidden rows are dropped inside the query, so they neither use up the limit nor count as skipped.
// A row unhidden later keeps its old id, so a caller that has already read past that id won't meet
// it again. A score without a games row comes out as level 0.
const char* const kSelect = "SELECT s.id, s.score, s.name, coalesce(g.level, 0)"
                            " FROM scores s LEFT JOIN games g ON g.score_id = s.id WHERE s.id > $1"
                            " AND NOT EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = s.id)"
                            " ORDER BY s.id LIMIT $2";
const char* const kInsertOne = "INSERT INTO scores (score, name) VALUES ($1, $2) RETURNING id";
// A nonce counts as used when it stands in either table: games for stored games, spent for tokens
// used up without a stored one. One returned row is enough to refuse it.
const char* const kNonceLookup = "SELECT 1 FROM games WHERE nonce = $1 UNION ALL SELECT 1 FROM spent WHERE nonce = $1";
const char* const kSpend = "INSERT INTO spent (nonce) VALUES ($1)";
const char* const kInsertGame = "INSERT INTO games (score_id, level, nonce, replay) VALUES ($1, $2, $3, $4)";
const char* const kInsertHash = "INSERT INTO replay_hashes (score_id, hash) VALUES ($1, $2)";
// Text results: the flag comes as "t" or "f".
const char* const kFindGame =
    "SELECT s.id, s.score, s.name, g.level, EXISTS (SELECT 1 FROM held WHERE held.score_id = s.id)"
    " AND EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = s.id)"
    " FROM games g JOIN replay_hashes h ON h.score_id = g.score_id JOIN scores s ON s.id = g.score_id"
    " WHERE g.nonce = $1 AND h.hash = $2";
const char* const kHold = "INSERT INTO hidden (score_id) VALUES ($1)";
// The parameter order is matched by position in Hold's handParams, so a column added here needs
// its value at the same place there.
const char* const kHoldHand = "INSERT INTO held (score_id, peak_speed, p99_speed, fastest_reaction, first_step_share,"
                              " quick_share, takes, reason) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";
// The replays of games held for review stay until the operator has seen them.
const char* const kDropReplays =
    "UPDATE games SET replay = NULL WHERE level = $1 AND replay IS NOT NULL"
    " AND score_id NOT IN (SELECT score_id FROM held) AND score_id NOT IN"
    " (SELECT g.score_id FROM games g JOIN scores s ON s.id = g.score_id WHERE g.level = $1"
    " ORDER BY s.score DESC, s.id LIMIT $2)";
// Binary results: the id comes as its digits, the replay as its bytes.
const char* const kSelectReplays = "SELECT score_id::text, replay FROM games"
                                   " WHERE score_id = ANY($1::bigint[]) AND replay IS NOT NULL";

// Lets a PGresult be freed on every return path, early failures included. Values from PQgetvalue
// point into the result, so they must be copied before it goes out of scope.
struct ResultDeleter
{
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

/// An array literal of quoted elements ("{"a","b"}"), with quotes and backslashes escaped.
std::string TextArray(const std::vector<NewScore>& scores)
{
    // The opening brace makes the size 1, which is how the loop recognises the first element and
    // leaves out its comma. An empty batch gives "{}", a valid empty array.
    std::string array = "{";
    for (const NewScore& entry : scores)
    {
        // Each name is quoted even when it is plain: without quotes an empty name would be
        // malformed and a player called NULL would be read as an SQL null, which the name column
        // refuses.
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

// Builds the unquoted counterpart of TextArray: scores 120 and 75 become {120,75}. Both arrays
// must come from the same vector in the same order, because kInsert pairs their elements by
// position.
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
    // PQfinish accepts a null pointer, so a store that was never opened can be destroyed too. It
    // also frees a connection object whose connection attempt failed.
    PQfinish(m_conn);
}

bool PostgresScoreStore::Open(std::string& error)
{
    // Our defaults come first: whatever the connection string says overrides them. A database
    // that stops answering is noticed: unacknowledged data for 10 s (tcp_user_timeout), a silent
    // idle connection after 30 + 3 x 10 s (keepalives), a statement or lock wait past 10 s.
    const char* const keywords[] = {"connect_timeout",  "keepalives_idle",  "keepalives_interval",
                                    "keepalives_count", "tcp_user_timeout", "options",
                                    "application_name", "dbname",           nullptr};
    // Runs parallel to the keywords: each value belongs to the keyword at the same index, and both
    // lists end with a null pointer. An entry added to one must be added to the other at the same
    // place.
    const char* const values[] = {"5",
                                  "30",
                                  "10",
                                  "3",
                                  "10000",
                                  "-c statement_timeout=10000 -c lock_timeout=10000",
                                  "greatgulp-server",
                                  m_connection.c_str(),
                                  nullptr};
    // The last argument, 1, lets libpq expand dbname as a full connection string; with 0 it would
    // be taken as a plain database name. After a failed attempt m_conn is usually not null but
    // holds the failed connection, so Reconnect then resets it instead of calling Open.
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK)
        return Fail(error);
    return PrepareSession(error);
}

// Runs for each new session, after Open and again after Reconnect, because settings and prepared
// statements live in the server's session and are lost with it. The tables have to be there before
// the statements are prepared, since the server resolves table names while preparing.
bool PostgresScoreStore::PrepareSession(std::string& error)
{
    if (!Command("SET synchronous_commit = on", error))
        return false;
    QueryRows present;
    if (!Query(kSchemaPresent, {}, present, error))
        return false;
    // Two servers starting at once must not both try to create the tables.
    if (present.empty() || present[0][0] != "t")
    {
        // The lock is taken inside the transaction and released by its end. A second server waits
        // here, then finds the tables made and passes over them through IF NOT EXISTS. Writers
        // take the same lock, so tables are not created in the middle of a batch.
        if (!Command("BEGIN", error) || !Command(kTakeWriteLock, error) || !Command(kSchema, error)
            || !Command("COMMIT", error))
        {
            // The session has to leave the failed transaction before it can run anything else. The
            // error text was already copied by Command, so the rollback cannot overwrite it.
            RollBack();
            error += " (creating the tables needs the database owner's role, once)";
            return false;
        }
    }
    // The two parameters are the score array and the name array; their types come from the casts
    // in the statement, so no type list is passed.
    Result insert(PQprepare(m_conn, "insert_scores", kInsert, 2, nullptr));
    if (PQresultStatus(insert.get()) != PGRES_COMMAND_OK)
        return Fail(error);
    Result select(PQprepare(m_conn, "read_scores", kSelect, 2, nullptr));
    if (PQresultStatus(select.get()) != PGRES_COMMAND_OK)
        return Fail(error);
    return true;
}

// On success ids holds one value per entry, in the order of scores: a row id, or kNonceTaken or
// kNonceFree for a verified game that added no row. On failure ids is empty. The advisory lock is
// held from before the first insert until the transaction ends, so a long batch makes other
// writers wait.
bool PostgresScoreStore::Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error)
{
    ids.clear();
    if (!Command("BEGIN", error) || !Command(kTakeWriteLock, error))
    {
        RollBack();
        return false;
    }
    // The single statement of AppendAll writes only score and name. One verified game is therefore
    // enough to send the whole batch, bare scores included, down the row by row path.
    const bool anyGame =
        std::any_of(scores.begin(), scores.end(), [](const NewScore& entry) { return entry.IsVerifiedGame(); });
    if (!(anyGame ? AppendOneByOne(scores, ids, error) : AppendAll(scores, ids, error)))
    {
        // The row by row path may have collected ids before it failed. The rollback undoes those
        // rows, so their ids must not reach the caller.
        ids.clear();
        RollBack();
        return false;
    }

    // Sent directly and not through Command, because the status alone is not enough: the command
    // tag is needed to tell a real commit from a rollback, and both report PGRES_COMMAND_OK.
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

// Sends the batch as two array parameters that the server unfolds into rows, so the number of
// parameters stays at two whatever the batch size. Must run inside Append's transaction, which
// undoes the insert when this returns false.
bool PostgresScoreStore::AppendAll(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids,
                                   std::string& error)
{
    const std::string integers = IntegerArray(scores);
    const std::string names = TextArray(scores);
    const char* const params[] = {integers.c_str(), names.c_str()};
    Result inserted(PQexecPrepared(m_conn, "insert_scores", 2, params, nullptr, nullptr, 0));
    // The statement returns one id per inserted row, so a different count would leave ids out of
    // step with the batch and is treated as a failure.
    if (PQresultStatus(inserted.get()) != PGRES_TUPLES_OK
        || PQntuples(inserted.get()) != static_cast<int>(scores.size()))
        return Fail(error);
    for (int row = 0; row < PQntuples(inserted.get()); ++row)
        ids.push_back(std::strtoll(PQgetvalue(inserted.get(), row, 0), nullptr, 10));
    // Ids follow the batch's order; RETURNING need not list them in it.
    std::sort(ids.begin(), ids.end());
    return true;
}

// Every entry that gets through the loop adds exactly one value to ids, whichever branch it takes,
// so ids[i] answers scores[i]. A false return leaves partial work behind; Append rolls it back.
bool PostgresScoreStore::AppendOneByOne(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids,
                                        std::string& error)
{
    std::vector<std::int32_t> levelsWithGames;
    for (const NewScore& entry : scores)
    {
        if (entry.IsVerifiedGame())
        {
            // The nonce is sent in binary format, so its bytes need no escaping and may include
            // zeros; the explicit length, not a terminator, marks its end.
            const char* const nonce[] = {reinterpret_cast<const char*>(entry.nonce.data())};
            const int nonceLength[] = {static_cast<int>(entry.nonce.size())};
            const int binary[] = {1};
            // The lookup sees rows written earlier in the same transaction. If two entries of a
            // batch carry the same nonce and the first is stored as id 41, ids becomes 41,
            // kNonceTaken. The write lock keeps other servers from using the nonce between this
            // lookup and the insert.
            Result taken(PQexecParams(m_conn, kNonceLookup, 1, nullptr, nonce, nonceLength, binary, 0));
            if (PQresultStatus(taken.get()) != PGRES_TUPLES_OK)
                return Fail(error);
            if (PQntuples(taken.get()) > 0)
            {
                ids.push_back(kNonceTaken);
                continue;
            }
            // The token is spent in the batch's transaction, so if a later entry fails, the
            // rollback frees it again.
            if (entry.use == NewScore::TokenUse::Spend)
            {
                Result spent(PQexecParams(m_conn, kSpend, 1, nullptr, nonce, nonceLength, binary, 0));
                if (PQresultStatus(spent.get()) != PGRES_COMMAND_OK)
                    return Fail(error);
            }
            // A verified game that adds no row ends here. kNonceFree says that the nonce was
            // unused when this entry was reached, also when the entry itself has just spent it.
            if (!entry.AddsRow())
            {
                ids.push_back(kNonceFree);
                continue;
            }
        }
        const std::string score = std::to_string(entry.score);
        const char* const row[] = {score.c_str(), entry.name.c_str()};
        Result inserted(PQexecParams(m_conn, kInsertOne, 2, nullptr, row, nullptr, nullptr, 0));
        if (PQresultStatus(inserted.get()) != PGRES_TUPLES_OK || PQntuples(inserted.get()) != 1)
            return Fail(error);
        ids.push_back(std::strtoll(PQgetvalue(inserted.get(), 0, 0), nullptr, 10));
        // A bare score is complete with its scores row. Having no games row, it is read back by
        // kSelect as level 0.
        if (!entry.IsVerifiedGame())
            continue;
        const std::string id = std::to_string(ids.back());
        const std::string level = std::to_string(entry.level);
        // A null pointer stands for SQL NULL, so a game without a replay is stored with an empty
        // replay column. The id ties the games row to the scores row inserted just above.
        const char* const game[] = {id.c_str(), level.c_str(), reinterpret_cast<const char*>(entry.nonce.data()),
                                    entry.replay ? reinterpret_cast<const char*>(entry.replay->data()) : nullptr};
        // libpq ignores lengths for text parameters, which end at their zero byte, hence the zeros
        // for id and level. The two binary parameters need their real sizes.
        const int lengths[] = {0, 0, static_cast<int>(entry.nonce.size()),
                               entry.replay ? static_cast<int>(entry.replay->size()) : 0};
        const int formats[] = {0, 0, 1, 1};
        Result stored(PQexecParams(m_conn, kInsertGame, 4, nullptr, game, lengths, formats, 0));
        if (PQresultStatus(stored.get()) != PGRES_COMMAND_OK)
            return Fail(error);
        // A game stored without a hash cannot be found by FindGame, whose query joins
        // replay_hashes.
        if (!entry.replayHash.empty())
        {
            const char* const hash[] = {id.c_str(), reinterpret_cast<const char*>(entry.replayHash.data())};
            const int hashLengths[] = {0, static_cast<int>(entry.replayHash.size())};
            const int hashFormats[] = {0, 1};
            Result hashed(PQexecParams(m_conn, kInsertHash, 2, nullptr, hash, hashLengths, hashFormats, 0));
            if (PQresultStatus(hashed.get()) != PGRES_COMMAND_OK)
                return Fail(error);
        }
        // Hiding happens in the same transaction as the insert, so no other session ever sees the
        // held score unhidden.
        if (entry.held && !Hold(id, entry, error))
            return false;
        // Each level is noted once, and only when a game of it was stored, so the clean-up below
        // runs one time per level however many games the batch holds.
        if (std::find(levelsWithGames.begin(), levelsWithGames.end(), entry.level) == levelsWithGames.end())
            levelsWithGames.push_back(entry.level);
    }
    // Replays are dropped only after the whole batch is in, so the ranking takes all its games
    // into account.
    for (const std::int32_t level : levelsWithGames)
    {
        const std::string levelText = std::to_string(level);
        const std::string kept = std::to_string(kReplaysKept);
        const char* const params[] = {levelText.c_str(), kept.c_str()};
        // Keeps the replays of the level's best games and clears the others, leaving their games
        // rows and hashes in place. Equal scores rank by lower id: with a limit of 2 and scores 50
        // (id 1), 40 (id 2) and 40 (id 3), the replay of id 3 goes. Games in held keep theirs
        // whatever their rank.
        Result dropped(PQexecParams(m_conn, kDropReplays, 2, nullptr, params, nullptr, nullptr, 0));
        if (PQresultStatus(dropped.get()) != PGRES_COMMAND_OK)
            return Fail(error);
    }
    return true;
}

// Works through two rows: the one in hidden keeps the score out of ReadAfter, the one in held
// keeps the figures and the reason. FindGame reports a game as held only while both exist, so
// removing the hidden row is enough to end that state. Must run inside Append's transaction, after
// the scores row exists, because held references it.
bool PostgresScoreStore::Hold(const std::string& id, const NewScore& entry, std::string& error)
{
    const char* const hideParams[] = {id.c_str()};
    Result hidden(PQexecParams(m_conn, kHold, 1, nullptr, hideParams, nullptr, nullptr, 0));
    if (PQresultStatus(hidden.get()) != PGRES_COMMAND_OK)
        return Fail(error);
    const std::string peak = std::to_string(entry.hand.peakSpeed);
    const std::string p99 = std::to_string(entry.hand.p99Speed);
    const std::string fastest = std::to_string(entry.hand.fastestReaction);
    const std::string share = std::to_string(entry.hand.firstStepShare);
    const std::string quick = std::to_string(entry.hand.quickShare);
    const std::string takes = std::to_string(entry.hand.presses);
    const char* const handParams[] = {id.c_str(),    peak.c_str(),  p99.c_str(),   fastest.c_str(),
                                      share.c_str(), quick.c_str(), takes.c_str(), entry.heldReason.c_str()};
    Result hand(PQexecParams(m_conn, kHoldHand, 8, nullptr, handParams, nullptr, nullptr, 0));
    if (PQresultStatus(hand.get()) != PGRES_COMMAND_OK)
        return Fail(error);
    return true;
}

// Nonce and replay hash must both match, so a known token with a different replay finds nothing.
// The return value tells only whether the query worked: true with found false means there is no
// such game, and game is to be used only when found is true.
bool PostgresScoreStore::FindGame(const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& replayHash,
                                  bool& found, FoundGame& game, std::string& error)
{
    found = false;
    const char* const params[] = {reinterpret_cast<const char*>(nonce.data()),
                                  reinterpret_cast<const char*>(replayHash.data())};
    const int lengths[] = {static_cast<int>(nonce.size()), static_cast<int>(replayHash.size())};
    const int formats[] = {1, 1};
    Result result(PQexecParams(m_conn, kFindGame, 2, nullptr, params, lengths, formats, 0));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return Fail(error);
    if (PQntuples(result.get()) == 0)
        return true;
    const char* name = PQgetvalue(result.get(), 0, 2);
    const auto length = static_cast<std::size_t>(PQgetlength(result.get(), 0, 2));
    // A row that does not pass CheckStoredRow is treated as not found rather than as an error, in
    // line with ReadAfter, which leaves such rows out.
    if (!CheckStoredRow(std::strtoll(PQgetvalue(result.get(), 0, 0), nullptr, 10),
                        std::strtoll(PQgetvalue(result.get(), 0, 1), nullptr, 10), name, length, game.entry))
        return true;
    game.entry.level = static_cast<std::int32_t>(std::strtol(PQgetvalue(result.get(), 0, 3), nullptr, 10));
    game.held = PQgetvalue(result.get(), 0, 4)[0] == 't';
    found = true;
    return true;
}

// Ids without a stored replay are simply absent from the answer, and the query sets no order, so
// callers must match replays by their id and not by position.
bool PostgresScoreStore::ReadReplays(const std::vector<std::int64_t>& ids, std::vector<StoredReplay>& replays,
                                     std::string& error)
{
    replays.clear();
    if (ids.empty())
        return true;
    std::string array = "{";
    for (const std::int64_t id : ids)
        array += (array.size() > 1 ? "," : "") + std::to_string(id);
    array += "}";
    const char* const params[] = {array.c_str()};
    // The final 1 asks for binary results, which gives the replay's raw bytes instead of
    // hexadecimal text. The format applies to all columns, which is why the query casts the id to
    // text.
    Result result(PQexecParams(m_conn, kSelectReplays, 1, nullptr, params, nullptr, nullptr, 1));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return Fail(error);
    for (int row = 0; row < PQntuples(result.get()); ++row)
    {
        const std::string id(PQgetvalue(result.get(), row, 0),
                             static_cast<std::size_t>(PQgetlength(result.get(), row, 0)));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result.get(), row, 1));
        // A replay may contain zero bytes, so its size has to come from PQgetlength.
        const auto size = static_cast<std::size_t>(PQgetlength(result.get(), row, 1));
        replays.push_back(
            StoredReplay{std::strtoll(id.c_str(), nullptr, 10), std::vector<std::uint8_t>(bytes, bytes + size)});
    }
    return true;
}

// Returns rows with ids above after, in ascending order. The limit applies before the rows are
// checked: with a limit of 100 and two rows that fail CheckStoredRow, rows holds 98 although more
// may follow. skipped is added to and never reset here, so it can serve as a running total across
// calls.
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
        {
            entry.level = static_cast<std::int32_t>(std::strtol(PQgetvalue(result.get(), row, 3), nullptr, 10));
            rows.push_back(entry);
        }
        else
            ++skipped;
    }
    return true;
}

// Reports the state libpq last recorded and sends nothing to the server. A connection that has
// died quietly still counts as connected until a command fails on it.
bool PostgresScoreStore::Connected() const
{
    return m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK;
}

bool PostgresScoreStore::Reconnect(std::string& error)
{
    if (m_conn == nullptr)
        return Open(error);
    // PQreset closes the old connection and opens a new one with the same parameters. Any open
    // transaction is gone, and the new session starts without the settings and prepared
    // statements, so PrepareSession must follow.
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        return Fail(error);
    return PrepareSession(error);
}

// Built from the parts libpq reports and not from m_connection, which may hold a password.
std::string PostgresScoreStore::Describe() const
{
    if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK)
        return "PostgreSQL database";
    return std::string("PostgreSQL database ") + PQdb(m_conn) + " on " + PQhost(m_conn) + ":" + PQport(m_conn);
}

// Runs one statement with text parameters, whose types the server infers. A statement that returns
// no rows succeeds with rows empty. An SQL null arrives as an empty string, so callers that must
// tell the two apart have to do so in the SQL.
bool PostgresScoreStore::Query(const std::string& sql, const std::vector<std::string>& params, QueryRows& rows,
                               std::string& error)
{
    rows.clear();
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& param : params)
        values.push_back(param.c_str());
    Result result(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return Fail(error);
    rows.reserve(static_cast<std::size_t>(PQntuples(result.get())));
    for (int row = 0; row < PQntuples(result.get()); ++row)
    {
        std::vector<std::string> columns;
        columns.reserve(static_cast<std::size_t>(PQnfields(result.get())));
        for (int column = 0; column < PQnfields(result.get()); ++column)
            columns.emplace_back(PQgetvalue(result.get(), row, column),
                                 static_cast<std::size_t>(PQgetlength(result.get(), row, column)));
        rows.push_back(std::move(columns));
    }
    return true;
}

// Uses PQexec because it accepts several statements in one string, which kSchema needs and
// PQexecParams refuses. Rows are allowed and thrown away, since taking the advisory lock is a
// SELECT.
bool PostgresScoreStore::Command(const char* sql, std::string& error)
{
    Result result(PQexec(m_conn, sql));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return Fail(error);
    return true;
}

// Returns false so that callers can report and leave in one statement. It reads the connection's
// latest message, so it must be called before another command replaces that message.
bool PostgresScoreStore::Fail(std::string& error)
{
    std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // Server messages often span several lines; joining them keeps the error fit for a one-line
    // log entry.
    std::replace(message.begin(), message.end(), '\n', ' ');
    error = "PostgreSQL: " + message;
    return false;
}

// Does nothing on a lost connection, where the server ends the transaction itself. If no
// transaction is open, for instance because BEGIN failed, ROLLBACK only draws a warning. The
// result is not checked, so the caller's error text stays that of the first failure.
void PostgresScoreStore::RollBack()
{
    if (Connected())
        PQclear(PQexec(m_conn, "ROLLBACK"));
}

} // namespace scoreserver
