/*
 * Keeps scores, the games behind them and their replays in one SQLite file over a single
 * connection. Open has to succeed before anything else is called, since it creates the tables and
 * prepares the two statements that live as long as the store. Append writes a whole batch in one
 * transaction, and its private helpers (NonceTaken, Spend, InsertGame, Hold) run inside it, so a
 * failure in one undoes the batch. The readers page through visible rows, fetch replays by id, or
 * find a game by token and replay hash. Errors are reported through Fail, as false plus a message
 * that starts with the path.
 */
#include "server/SqliteScoreStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace scoreserver
{
namespace
{

// Run at each Open, so each statement has to be harmless on a file that already has its tables. An
// INTEGER PRIMARY KEY is SQLite's own row id: an insert into scores that names no id gets one
// above the largest present, which is what makes ids follow submission order.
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
                            "CREATE TABLE IF NOT EXISTS banned (name TEXT PRIMARY KEY);"
                            // The games the server played again: their level, the nonce of the token
                            // they were started with (taken once) and, for the best, the replay.
                            "CREATE TABLE IF NOT EXISTS games ("
                            " score_id INTEGER PRIMARY KEY REFERENCES scores(id),"
                            " level INTEGER NOT NULL,"
                            " nonce BLOB NOT NULL UNIQUE,"
                            " replay BLOB);"
                            "CREATE INDEX IF NOT EXISTS games_level ON games(level);"
                            // The hash of each stored game's replay, which outlives the replay: the
                            // same game sent again under its token is told its rank again.
                            "CREATE TABLE IF NOT EXISTS replay_hashes ("
                            " score_id INTEGER PRIMARY KEY REFERENCES scores(id),"
                            " hash BLOB NOT NULL);"
                            // The tokens of games played again and refused: each buys one play.
                            "CREATE TABLE IF NOT EXISTS spent ("
                            " nonce BLOB PRIMARY KEY,"
                            " at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                            // The games held for review (hidden until approved) and their hands.
                            "CREATE TABLE IF NOT EXISTS held ("
                            " score_id INTEGER PRIMARY KEY REFERENCES scores(id),"
                            " peak_speed REAL NOT NULL,"
                            " p99_speed REAL NOT NULL,"
                            " fastest_reaction REAL NOT NULL,"
                            " first_step_share REAL NOT NULL,"
                            " quick_share REAL NOT NULL,"
                            " takes INTEGER NOT NULL,"
                            " reason TEXT NOT NULL,"
                            " at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)";

// The numbered ?1 stands in both halves, so one bind serves both tables. Any row at all means the
// nonce was used.
const char* const kNonceLookup = "SELECT 1 FROM games WHERE nonce = ?1 UNION ALL SELECT 1 FROM spent WHERE nonce = ?1";
const char* const kSpend = "INSERT INTO spent (nonce) VALUES (?1)";
const char* const kInsertGame = "INSERT INTO games (score_id, level, nonce, replay) VALUES (?1, ?2, ?3, ?4)";
const char* const kInsertHash = "INSERT INTO replay_hashes (score_id, hash) VALUES (?1, ?2)";
// The last column is 1 only while the game is both held and hidden; once its hidden row is gone it
// reads 0, though the held row remains. The inner joins leave out a game stored without a hash.
const char* const kFindGame =
    "SELECT s.id, s.score, s.name, g.level, EXISTS (SELECT 1 FROM held WHERE held.score_id = s.id)"
    " AND EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = s.id)"
    " FROM games g JOIN replay_hashes h ON h.score_id = g.score_id JOIN scores s ON s.id = g.score_id"
    " WHERE g.nonce = ?1 AND h.hash = ?2";
// Hold runs this and the next statement as a pair: the first hides the score, the second keeps the
// figures and the reason.
const char* const kHold = "INSERT INTO hidden (score_id) VALUES (?1)";
const char* const kHoldHand = "INSERT INTO held (score_id, peak_speed, p99_speed, fastest_reaction, first_step_share,"
                              " quick_share, takes, reason) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// The replays of games held for review stay until the operator has seen them.
const char* const kDropReplays =
    "UPDATE games SET replay = NULL WHERE level = ?1 AND replay IS NOT NULL"
    " AND score_id NOT IN (SELECT score_id FROM held) AND score_id NOT IN"
    " (SELECT g.score_id FROM games g JOIN scores s ON s.id = g.score_id WHERE g.level = ?1"
    " ORDER BY s.score DESC, s.id LIMIT ?2)";
// A replay that was dropped, or not stored at all, gives no row here rather than a NULL column.
const char* const kSelectReplay = "SELECT replay FROM games WHERE score_id = ?1 AND replay IS NOT NULL";

/// A statement prepared for one use and finalized with it.
struct Statement
{
    // A failed prepare leaves the handle null and is not reported here. Binding to a null handle
    // only returns an error code, so callers may bind first, but they have to test the handle
    // before trusting a step.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* handle = nullptr;
};

} // namespace

// Touches no file; the lock and the connection are taken in Open.
SqliteScoreStore::SqliteScoreStore(std::string path, bool asServer)
    : m_path(std::move(path))
    , m_asServer(asServer)
{
}

SqliteScoreStore::~SqliteScoreStore()
{
    // Statements go before the connection: sqlite3_close refuses to close while one is still
    // unfinalized. These calls accept null, so this also works after an Open that stopped halfway.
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
    // LOCK_NB makes a second server fail at once instead of waiting for the first to end. The lock
    // belongs to the open descriptor, so the system drops it even when the process dies.
    if (m_asServer && flock(m_guard, LOCK_EX | LOCK_NB) != 0)
    {
        error = m_path + ": " + (errno == EWOULDBLOCK ? "used by another score server" : std::strerror(errno));
        return false;
    }
    // The operator's commands work on an existing file only: a mistyped path creates nothing.
    const int create = m_asServer ? SQLITE_OPEN_CREATE : 0;
    // NOMUTEX turns off SQLite's locking of the connection, so two threads must not use this store
    // at the same time. A failed open usually still yields a handle, from which Fail reads the
    // message and which the destructor closes.
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | create | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return Fail(error);
    // A backup or an operator's command holds the file for moments only: wait for them.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // The timeout is set before these because they may need locks that another process holds. The
    // schema has to exist before the statements below are prepared, as preparing checks the table
    // names.
    if (!Execute("PRAGMA journal_mode=WAL", error) || !Execute("PRAGMA synchronous=FULL", error)
        || !Execute(kSchema, error))
        return false;

    if (sqlite3_prepare_v2(m_db, "INSERT INTO scores (score, name) VALUES (?1, ?2)", -1, &m_insert, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(
               m_db,
               "SELECT id, score, name, coalesce((SELECT level FROM games WHERE games.score_id = scores.id), 0)"
               " FROM scores WHERE id > ?1"
               " AND NOT EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = scores.id)"
               " ORDER BY id LIMIT ?2",
               -1, &m_select, nullptr)
               != SQLITE_OK)
        return Fail(error);
    return true;
}

// Pages by id: with visible ids 3, 5 and 9 and a limit of 2, after = 0 gives 3 and 5, and after =
// 5 gives 9. `skipped` is added to and not reset, so a caller can total it over several pages.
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
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
        // The pointer holds only until the next step or reset.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 2));
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(m_select, 2));
        if (CheckStoredRow(sqlite3_column_int64(m_select, 0), sqlite3_column_int64(m_select, 1), name, length, entry))
        {
            entry.level = sqlite3_column_int(m_select, 3);
            rows.push_back(entry);
        }
        else
            ++skipped;
    }
    // The loop ends on the last row or on an error, and only the first counts as success. The
    // message is taken before the reset, as a later call on the connection may replace it.
    const bool done = step == SQLITE_DONE;
    if (!done)
        Fail(error);
    // Ends the read as well: a statement left in mid-result would keep its snapshot of the file
    // open.
    sqlite3_reset(m_select);
    return done;
}

// On success `ids` has one entry per score, in the same order: a new row id, kNonceTaken or
// kNonceFree. On failure it is empty and nothing of the batch is stored.
bool SqliteScoreStore::Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error)
{
    ids.clear();
    // IMMEDIATE takes the write lock now, so no other process can use a nonce between the lookup
    // and the insert. A plain BEGIN would start as a reader, and turning into a writer later can
    // fail without waiting out the busy timeout.
    if (!Execute("BEGIN IMMEDIATE", error))
        return false;
    std::vector<std::int32_t> levelsWithGames;
    for (const NewScore& entry : scores)
    {
        if (entry.IsVerifiedGame())
        {
            // The lookup sees rows added earlier in this transaction. If two games of one batch
            // carry the same nonce and the first is stored as id 7, the ids are 7 and kNonceTaken;
            // without the lookup the UNIQUE constraint would fail the whole batch.
            bool taken = false;
            if (!NonceTaken(entry.nonce, taken, error))
                return RollBack(ids);
            if (taken)
            {
                ids.push_back(kNonceTaken);
                continue;
            }
            // Spending comes after the lookup, so a nonce already used is not entered twice, and
            // before the next test, so an entry that adds no row can still use up its token.
            if (entry.use == NewScore::TokenUse::Spend && !Spend(entry.nonce, error))
                return RollBack(ids);
            if (!entry.AddsRow())
            {
                ids.push_back(kNonceFree);
                continue;
            }
        }
        sqlite3_bind_int(m_insert, 1, entry.score);
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. That holds because
        // `scores` outlives the step, and the next row binds anew before stepping.
        sqlite3_bind_text(m_insert, 2, entry.name.data(), static_cast<int>(entry.name.size()), SQLITE_STATIC);
        const int step = sqlite3_step(m_insert);
        if (step != SQLITE_DONE)
            Fail(error);
        // Reset on success and failure alike, so that the shared statement is ready for the next
        // row or batch.
        sqlite3_reset(m_insert);
        if (step != SQLITE_DONE)
            return RollBack(ids);
        // Read at once, because each later insert on this connection sets it anew.
        ids.push_back(sqlite3_last_insert_rowid(m_db));
        if (entry.IsVerifiedGame())
        {
            if (!InsertGame(ids.back(), entry, error) || (entry.held && !Hold(ids.back(), entry, error)))
                return RollBack(ids);
            // Collects each level once: games of levels 2, 2 and 5 lead to two clean-ups, not
            // three.
            if (std::find(levelsWithGames.begin(), levelsWithGames.end(), entry.level) == levelsWithGames.end())
                levelsWithGames.push_back(entry.level);
        }
    }
    // Runs after all inserts, so the new games compete for the kept places too. Equal scores
    // favour the lower id: if two were kept, scores 90, 80, 80 with ids 4, 6, 9 would cost id 9
    // its replay. Held games keep theirs but still count in that ranking.
    for (const std::int32_t level : levelsWithGames)
    {
        Statement drop(m_db, kDropReplays);
        sqlite3_bind_int(drop.handle, 1, level);
        sqlite3_bind_int64(drop.handle, 2, kReplaysKept);
        if (drop.handle == nullptr || sqlite3_step(drop.handle) != SQLITE_DONE)
        {
            Fail(error);
            return RollBack(ids);
        }
    }
    // Until this succeeds no id may be handed out, so a failed commit clears them as well.
    if (!Execute("COMMIT", error))
        return RollBack(ids);
    return true;
}

bool SqliteScoreStore::NonceTaken(const std::vector<std::uint8_t>& nonce, bool& taken, std::string& error)
{
    Statement lookup(m_db, kNonceLookup);
    sqlite3_bind_blob(lookup.handle, 1, nonce.data(), static_cast<int>(nonce.size()), SQLITE_STATIC);
    // A statement that could not be prepared is turned into an error here, so it cannot pass for a
    // free nonce.
    const int step = lookup.handle ? sqlite3_step(lookup.handle) : SQLITE_ERROR;
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return Fail(error);
    taken = step == SQLITE_ROW;
    return true;
}

bool SqliteScoreStore::Spend(const std::vector<std::uint8_t>& nonce, std::string& error)
{
    Statement insert(m_db, kSpend);
    sqlite3_bind_blob(insert.handle, 1, nonce.data(), static_cast<int>(nonce.size()), SQLITE_STATIC);
    if (insert.handle == nullptr || sqlite3_step(insert.handle) != SQLITE_DONE)
        return Fail(error);
    return true;
}

bool SqliteScoreStore::InsertGame(std::int64_t id, const NewScore& entry, std::string& error)
{
    Statement insert(m_db, kInsertGame);
    sqlite3_bind_int64(insert.handle, 1, id);
    sqlite3_bind_int(insert.handle, 2, entry.level);
    sqlite3_bind_blob(insert.handle, 3, entry.nonce.data(), static_cast<int>(entry.nonce.size()), SQLITE_STATIC);
    // A parameter left unbound is NULL, so a game without a replay is stored with an empty column.
    if (entry.replay)
        sqlite3_bind_blob(insert.handle, 4, entry.replay->data(), static_cast<int>(entry.replay->size()),
                          SQLITE_STATIC);
    if (insert.handle == nullptr || sqlite3_step(insert.handle) != SQLITE_DONE)
        return Fail(error);
    if (entry.replayHash.empty())
        return true;
    Statement hash(m_db, kInsertHash);
    sqlite3_bind_int64(hash.handle, 1, id);
    sqlite3_bind_blob(hash.handle, 2, entry.replayHash.data(), static_cast<int>(entry.replayHash.size()),
                      SQLITE_STATIC);
    if (hash.handle == nullptr || sqlite3_step(hash.handle) != SQLITE_DONE)
        return Fail(error);
    return true;
}

// True means the lookup worked, not that a game was found; `found` tells that. A stored row that
// fails CheckStoredRow counts as not found. The nonce is unique in games, so one step is enough.
bool SqliteScoreStore::FindGame(const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& replayHash,
                                bool& found, FoundGame& game, std::string& error)
{
    found = false;
    Statement find(m_db, kFindGame);
    if (find.handle == nullptr)
        return Fail(error);
    sqlite3_bind_blob(find.handle, 1, nonce.data(), static_cast<int>(nonce.size()), SQLITE_STATIC);
    sqlite3_bind_blob(find.handle, 2, replayHash.data(), static_cast<int>(replayHash.size()), SQLITE_STATIC);
    const int step = sqlite3_step(find.handle);
    if (step == SQLITE_DONE)
        return true;
    if (step != SQLITE_ROW)
        return Fail(error);
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(find.handle, 2));
    const auto length = static_cast<std::size_t>(sqlite3_column_bytes(find.handle, 2));
    if (!CheckStoredRow(sqlite3_column_int64(find.handle, 0), sqlite3_column_int64(find.handle, 1), name, length,
                        game.entry))
        return true;
    game.entry.level = sqlite3_column_int(find.handle, 3);
    game.held = sqlite3_column_int(find.handle, 4) != 0;
    found = true;
    return true;
}

// Called inside Append's transaction, so the score and its hidden row appear together and
// ReadAfter cannot return the game in between.
bool SqliteScoreStore::Hold(std::int64_t id, const NewScore& entry, std::string& error)
{
    Statement hide(m_db, kHold);
    sqlite3_bind_int64(hide.handle, 1, id);
    if (hide.handle == nullptr || sqlite3_step(hide.handle) != SQLITE_DONE)
        return Fail(error);
    Statement hand(m_db, kHoldHand);
    sqlite3_bind_int64(hand.handle, 1, id);
    sqlite3_bind_double(hand.handle, 2, static_cast<double>(entry.hand.peakSpeed));
    sqlite3_bind_double(hand.handle, 3, static_cast<double>(entry.hand.p99Speed));
    sqlite3_bind_double(hand.handle, 4, static_cast<double>(entry.hand.fastestReaction));
    sqlite3_bind_double(hand.handle, 5, static_cast<double>(entry.hand.firstStepShare));
    sqlite3_bind_double(hand.handle, 6, static_cast<double>(entry.hand.quickShare));
    sqlite3_bind_int64(hand.handle, 7, entry.hand.presses);
    sqlite3_bind_text(hand.handle, 8, entry.heldReason.data(), static_cast<int>(entry.heldReason.size()),
                      SQLITE_STATIC);
    if (hand.handle == nullptr || sqlite3_step(hand.handle) != SQLITE_DONE)
        return Fail(error);
    return true;
}

// Ids without a replay are left out, so `replays` may be shorter than `ids` and has to be matched
// by id, not by position.
bool SqliteScoreStore::ReadReplays(const std::vector<std::int64_t>& ids, std::vector<StoredReplay>& replays,
                                   std::string& error)
{
    replays.clear();
    Statement select(m_db, kSelectReplay);
    if (select.handle == nullptr)
        return Fail(error);
    for (const std::int64_t id : ids)
    {
        sqlite3_bind_int64(select.handle, 1, id);
        const int step = sqlite3_step(select.handle);
        if (step == SQLITE_ROW)
        {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.handle, 0));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 0));
            // Copied here, because the blob's memory is SQLite's and goes with the reset below.
            replays.push_back(StoredReplay{id, std::vector<std::uint8_t>(bytes, bytes + size)});
        }
        else if (step != SQLITE_DONE)
            return Fail(error);
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(select.handle);
    }
    return true;
}

bool SqliteScoreStore::RollBack(std::vector<std::int64_t>& ids)
{
    // The rollback's own error is dropped so that the caller keeps the one that caused it. SQLite
    // may already have rolled back by itself, in which case this fails harmlessly.
    std::string ignored;
    Execute("ROLLBACK", ignored);
    ids.clear();
    return false;
}

// Runs the first statement of `sql` with parameters written $1, $2 and so on, and returns every
// column as text.
bool SqliteScoreStore::Query(const std::string& sql, const std::vector<std::string>& params, QueryRows& rows,
                             std::string& error)
{
    rows.clear();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return Fail(error);
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        // To SQLite $1 is a name, not a position, and indexes follow first appearance: in "name =
        // $2 AND id = $1" the name gets index 1. An index of 0 means the statement does not use
        // that parameter.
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
            // NULL comes back as an empty string, so callers cannot tell the two apart.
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

// sqlite3_exec runs all statements of a string in turn, which kSchema relies on; any rows are
// discarded.
bool SqliteScoreStore::Execute(const char* sql, std::string& error)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(error);
    return true;
}

// Reports the connection's latest error, so it has to be called before any other SQLite call. It
// returns false so that callers can write `return Fail(error)`.
bool SqliteScoreStore::Fail(std::string& error)
{
    error = m_path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
    return false;
}

} // namespace scoreserver
