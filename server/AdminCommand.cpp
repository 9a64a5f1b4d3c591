/*
 * Runs one operator command against the score database and turns its outcome into an exit code: 0
 * done, 1 the database or the request failed, 2 wrong usage. `RunAdminCommand` checks the words,
 * opens the store and hands the remaining arguments to one function. The listing functions only
 * read; the changing commands go through `Moderate`, where `Action` brackets the work in a
 * transaction, `Select` turns words into score ids and `SetHidden` applies and logs each change.
 * Every table query is built from the same visibility and table conditions, so a rank seen in a
 * listing is the rank `hide` acts on.
 */
#include "server/AdminCommand.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "net/protocol/PlayLevels.hpp"
#include "server/DailyGame.hpp"
#include "server/Log.hpp"
#include "server/Protocol.hpp"
#include "server/ScoreStore.hpp"

namespace scoreserver
{
namespace
{

// Both conditions refer to the outer query's `scores` by name, so they fit only queries that
// select from `scores` without an alias. A held game carries a row in `hidden` as well as one in
// `held`; that is why approving has to delete both, and why hiding such a game for good only needs
// the `held` row gone.
const char* const kVisible = "NOT EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = scores.id)";
const char* const kHeld = "EXISTS (SELECT 1 FROM held WHERE held.score_id = scores.id)";

// The name written to the moderation log comes from the effective user id, so a command run
// through sudo is logged under the account it switched to. An id without a passwd entry, say 1001,
// gives "uid 1001" instead of failing.
std::string OperatorName()
{
    const passwd* user = getpwuid(geteuid());
    return user ? user->pw_name : "uid " + std::to_string(geteuid());
}

/// The table a level word names: "bare" (scores submitted without a game, the default), "easy",
/// "medium" or "hard", "daily" (today's daily game, UTC) or a date YYYY-MM-DD (that day's daily
/// game); -1 for anything else.
int LevelOf(const std::string& word)
{
    // `day` is filled by `ParseDay` and used only when the word was accepted as a date.
    std::int32_t day = 0;
    if (word == "daily")
        return DailyTableNumber(DayOf(ServerClock::NowMs()));
    if (ParseDay(word, day))
        return DailyTableNumber(day);
    if (word == "bare")
        return 0;
    for (const wire::LevelInfo& level : wire::kLevels)
        if (word == level.name)
            return level.number;
    // Failure has to be negative because 0 is a real table, the bare one; `TakeLevel` tests for
    // exactly that.
    return -1;
}

/// Takes a trailing level word off `args`; the level of the table (0 when none was given).
int TakeLevel(std::vector<std::string>& args)
{
    // A last word that names no table stays in `args`, so the caller's own checks reject it: `list
    // 1 20 hardd` still has three arguments and ends in the usage message instead of quietly
    // listing the bare table.
    if (args.empty() || LevelOf(args.back()) < 0)
        return 0;
    const int level = LevelOf(args.back());
    args.pop_back();
    return level;
}

/// The condition that keeps the rows of one table. The level is one of LevelOf's numbers. A day's
/// table shows each name once, with its best visible game, as the servers do.
std::string InTable(int level)
{
    // The text starts with AND, so it must follow another condition. A score without a row in
    // `games` has no level, and `coalesce` counts it as 0, which puts it in the bare table. The
    // level is an integer, so joining it into the SQL cannot bring in foreign text.
    std::string condition =
        " AND coalesce((SELECT level FROM games WHERE games.score_id = scores.id), 0) = " + std::to_string(level);
    // A row is dropped when the same name has a better visible game that day, and on equal scores
    // the lower id wins. With Bob at 500 (id 7), 500 (id 9) and 300 (id 12), only id 7 stays. If
    // id 7 is hidden it no longer counts as better, and id 9 takes its place. The alias `better`
    // needs its own hidden test, since `kVisible` would look at the outer row.
    if (IsDailyTable(level))
        condition += " AND NOT EXISTS (SELECT 1 FROM scores better JOIN games bg ON bg.score_id = better.id"
                     " WHERE bg.level = "
                     + std::to_string(level)
                     + " AND better.name = scores.name"
                       " AND NOT EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = better.id)"
                       " AND (better.score > scores.score OR (better.score = scores.score AND better.id < scores.id)))";
    return condition;
}

/// How the messages name a table.
std::string TableName(int level)
{
    if (IsDailyTable(level))
        return "daily " + FormatDay(DayOfTable(level));
    if (level == 0)
        return "bare";
    // A level number that is neither daily, bare nor known prints as "?", so a listing still works
    // on such a row.
    const wire::LevelInfo* known = wire::FindLevel(level);
    return known != nullptr ? known->name : "?";
}

// Accepts plain digits only: no sign, no spaces, not empty. The limit of 18 digits keeps the
// largest value, 999999999999999999, below the 64-bit maximum of about 9.22e18, so neither `atoll`
// nor the BIGINT casts in the queries can overflow on a text that passed.
bool IsNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

/// One operator action: a transaction that also holds the writers' lock on PostgreSQL, so that
/// the moderation log's positions follow the commit order as the score ids do.
class Action
{
public:
    // Keeps a reference, so the store must outlive the action. There is no destructor that undoes
    // anything: whoever calls `Begin` successfully must end with `Commit` or `RollBack`.
    explicit Action(ScoreStore& store)
        : m_store(store)
    {
    }

    bool Begin(std::string& error)
    {
        QueryRows ignored;
        // The advisory lock belongs to the transaction, so PostgreSQL releases it at COMMIT or
        // ROLLBACK and nothing here unlocks it. It must be taken before the first read of the
        // action, so that what is selected cannot be changed by another holder of the lock before
        // it is updated.
        if (m_store.IsPostgres())
            return m_store.Query("BEGIN", {}, ignored, error)
                   && m_store.Query("SELECT pg_advisory_xact_lock(4567)", {}, ignored, error);
        // IMMEDIATE makes SQLite take its write lock at once. A plain BEGIN would start as a
        // reader and could fail later, when the first change needs the lock.
        return m_store.Query("BEGIN IMMEDIATE", {}, ignored, error);
    }
    bool Commit(std::string& error)
    {
        QueryRows ignored;
        return m_store.Query("COMMIT", {}, ignored, error);
    }
    void RollBack()
    {
        // The result is dropped and the error goes into a local string, because the caller still
        // has to print the error that led here.
        QueryRows ignored;
        std::string error;
        m_store.Query("ROLLBACK", {}, ignored, error);
    }

private:
    ScoreStore& m_store;
};

// The ids stay in the text form the database returned and are passed back as query parameters. An
// empty list is a valid result, not an error.
struct Selection
{
    std::vector<std::string> ids;
    std::string what; ///< for the messages: "id 5", "rank 3", "name Bob"
};

/// The entries a `hide` or `unhide` names: `id ID`, `rank RANK [LEVEL]` (of the visible table of that
/// level) or `name NAME`.
bool Select(ScoreStore& store, std::vector<std::string> args, bool hidden, Selection& selection, std::string& error)
{
    // The level word is looked for only in the form `rank RANK LEVEL`. A player called "easy" can
    // therefore still be named with `name easy`, and an unknown level leaves three arguments for
    // the next check to refuse.
    const int level = args.size() == 3 && args[0] == "rank" ? TakeLevel(args) : 0;
    // Ranks exist only among visible entries, so `unhide` does not take `rank`.
    if (args.size() != 2 || (args[0] != "id" && args[0] != "name" && (args[0] != "rank" || hidden)))
    {
        // `Moderate` recognises usage mistakes by the word "needs" in the text, so rewording these
        // messages without it changes the exit code from 2 to 1.
        error = hidden ? "unhide needs: id ID | name NAME"
                       : "hide needs: id ID | rank RANK [bare|easy|medium|hard|daily|YYYY-MM-DD] | name NAME";
        return false;
    }
    const std::string& key = args[0];
    const std::string& value = args[1];
    selection.what = key + " " + value + (key == "rank" && IsDailyTable(level) ? " of the " + TableName(level) : "");
    if (key != "name" && (!IsNumber(value) || std::atoll(value.c_str()) < 1))
    {
        error = key + " needs a number from 1 up";
        return false;
    }
    // Unlike `ban`, this accepts the empty name, so entries without a name can be hidden and shown
    // again too.
    if (key == "name" && !IsValidName(value))
    {
        error = "name needs 0 to 20 ASCII letters or digits";
        return false;
    }
    // A game held for review may be hidden for good; only `approve` shows it.
    const std::string state = hidden ? std::string("NOT ") + kVisible + " AND NOT " + kHeld
                                     : std::string("(") + kVisible + " OR " + kHeld + ")";
    // The operator's value travels as parameter $1 in each of the three queries, never inside the
    // SQL text. Names are compared in lower case on both sides, so `name bob` also finds "Bob".
    std::string sql;
    std::vector<std::string> params = {value};
    if (key == "id")
        sql = "SELECT id FROM scores WHERE id = CAST($1 AS BIGINT) AND " + state;
    else if (key == "name")
        sql = "SELECT id FROM scores WHERE lower(name) = lower($1) AND " + state + " ORDER BY id";
    else
    {
        // The order must stay the same as in `List`: highest score first, then lowest id. Rank 3
        // becomes OFFSET 2 with LIMIT 1, which is the third visible row. A rank past the end of
        // the table gives no row and so an empty selection.
        sql = std::string("SELECT id FROM scores WHERE ") + kVisible + InTable(level)
              + " ORDER BY score DESC, id LIMIT 1 OFFSET CAST($1 AS BIGINT)";
        params[0] = std::to_string(std::atoll(value.c_str()) - 1);
    }
    QueryRows rows;
    if (!store.Query(sql, params, rows, error))
        return false;
    for (const auto& row : rows)
        selection.ids.push_back(row[0]);
    return true;
}

/// Hides (or shows again) the selected entries and writes each change to the moderation log.
bool SetHidden(ScoreStore& store, const std::vector<std::string>& ids, bool hide, const std::string& by,
               std::string& error, const char* action = nullptr)
{
    // Runs inside the caller's transaction and stops at the first failure, leaving earlier ids
    // changed until the caller rolls back. With no ids it succeeds without touching anything.
    QueryRows ignored;
    for (const std::string& id : ids)
    {
        // A held game being hidden for good already has its `hidden` row, so the insert must put
        // up with a conflict. `action` only replaces the word in the log: approving does the same
        // work as showing again but is recorded as "approve".
        const char* change = hide ? "INSERT INTO hidden (score_id) VALUES (CAST($1 AS BIGINT)) ON CONFLICT DO NOTHING"
                                  : "DELETE FROM hidden WHERE score_id = CAST($1 AS BIGINT)";
        // Hidden or shown, a game held for review is decided.
        if (!store.Query("DELETE FROM held WHERE score_id = CAST($1 AS BIGINT)", {id}, ignored, error)
            || !store.Query(change, {id}, ignored, error)
            || !store.Query("INSERT INTO moderation (action, score_id, operator) VALUES ($1, CAST($2 AS BIGINT), $3)",
                            {action ? action
                             : hide ? "hide"
                                    : "unhide",
                             id, by},
                            ignored, error))
            return false;
    }
    return true;
}

std::string Join(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : ", ") + id;
    return text;
}

int List(ScoreStore& store, std::vector<std::string> args)
{
    // The level word has to come off first, so that what remains is at most FIRST and LAST. With
    // only FIRST given the range covers 20 ranks: `list 21` shows 21 to 40.
    const int level = TakeLevel(args);
    const std::string first = args.size() > 0 ? args[0] : "1";
    const std::string last = args.size() > 1 ? args[1] : std::to_string(std::atoll(first.c_str()) + 19);
    if (args.size() > 2 || !IsNumber(first) || !IsNumber(last) || std::atoll(first.c_str()) < 1
        || std::atoll(last.c_str()) < std::atoll(first.c_str()))
    {
        std::fprintf(stderr, "greatgulp-server admin: list needs [FIRST [LAST]] "
                             "[bare|easy|medium|hard|daily|YYYY-MM-DD], ranks from 1 up\n");
        return 2;
    }
    QueryRows rows;
    std::string error;
    const std::string sql = std::string("SELECT id, score, name FROM scores WHERE ") + kVisible + InTable(level)
                            + " ORDER BY score DESC, id LIMIT CAST($2 AS BIGINT) OFFSET CAST($1 AS BIGINT)";
    // Ranks count from 1 and OFFSET from 0, and both ends are included: 21 to 40 becomes OFFSET 20
    // and LIMIT 40 - 21 + 1 = 20. The parameters are bound by number, so $2 standing before $1 in
    // the text does not matter.
    const long long from = std::atoll(first.c_str());
    if (!store.Query(sql, {std::to_string(from - 1), std::to_string(std::atoll(last.c_str()) - from + 1)}, rows, error))
    {
        std::fprintf(stderr, "greatgulp-server admin: %s\n", error.c_str());
        return 1;
    }
    // The heading also names the ordinary level that day's game is played at, which the daily
    // table number alone does not tell the operator.
    if (IsDailyTable(level))
        std::printf("the daily game of %s (%s), each name once with its best game\n",
                    FormatDay(DayOfTable(level)).c_str(), TableName(wire::DailyLevel(DayOfTable(level))).c_str());
    std::printf("%8s %12s %11s  %s\n", "rank", "id", "score", "name");
    long long rank = from;
    for (const auto& row : rows)
        std::printf("%8lld %12s %11s  %s\n", rank++, row[0].c_str(), row[1].c_str(), row[2].c_str());
    return 0;
}

int ListHidden(ScoreStore& store)
{
    QueryRows rows;
    std::string error;
    // Held games are left out although they have a `hidden` row: they are still undecided, and
    // `review` lists them.
    if (!store.Query(
            "SELECT scores.id, scores.score, scores.name FROM hidden JOIN scores ON scores.id = hidden.score_id"
            " WHERE NOT EXISTS (SELECT 1 FROM held WHERE held.score_id = scores.id) ORDER BY scores.id",
            {}, rows, error))
    {
        std::fprintf(stderr, "greatgulp-server admin: %s\n", error.c_str());
        return 1;
    }
    std::printf("hidden:\n%12s %11s  %s\n", "id", "score", "name");
    for (const auto& row : rows)
        std::printf("%12s %11s  %s\n", row[0].c_str(), row[1].c_str(), row[2].c_str());
    if (!store.Query("SELECT name FROM banned ORDER BY name", {}, rows, error))
    {
        std::fprintf(stderr, "greatgulp-server admin: %s\n", error.c_str());
        return 1;
    }
    std::printf("banned names:\n");
    for (const auto& row : rows)
        std::printf("  %s\n", row[0].c_str());
    return 0;
}

/// The games held for review: their hands' statistics and the rank each would take if approved.
int Review(ScoreStore& store, const std::vector<std::string>& args)
{
    if (!args.empty())
    {
        std::fprintf(stderr, "greatgulp-server admin: review takes no arguments\n");
        return 2;
    }
    QueryRows rows;
    std::string error;
    // The printing below reads the columns by position, 0 to 13, so a new column belongs at the
    // end or every later index shifts. The fifth column is one more than the number of visible
    // games of the same level that beat this one, with the lower id ahead on equal scores: two
    // such games give 3.
    const std::string sql = std::string(
        "SELECT scores.id, games.level, scores.score, scores.name,"
        " 1 + (SELECT count(*) FROM scores other JOIN games og ON og.score_id = other.id"
        " WHERE og.level = games.level AND NOT EXISTS (SELECT 1 FROM hidden WHERE hidden.score_id = other.id)"
        " AND (other.score > scores.score OR (other.score = scores.score AND other.id < scores.id))),"
        " held.peak_speed, held.p99_speed, held.fastest_reaction, held.first_step_share, held.quick_share, held.takes,"
        " held.reason, held.at, games.replay IS NOT NULL"
        " FROM held JOIN scores ON scores.id = held.score_id JOIN games ON games.score_id = scores.id"
        " ORDER BY scores.id");
    if (!store.Query(sql, {}, rows, error))
    {
        std::fprintf(stderr, "greatgulp-server admin: %s\n", error.c_str());
        return 1;
    }
    std::printf("games held for review: %d (approve ID ranks one, hide id ID hides it for good)\n",
                static_cast<int>(rows.size()));
    std::printf("%10s %-6s %9s %-20s %6s %8s %8s %8s %6s %6s %5s  %s\n", "id", "level", "score", "name", "rank", "peak",
                "p99", "fastest", "first", "quick", "takes", "why, when");
    for (const auto& row : rows)
    {
        const int level = static_cast<int>(std::strtol(row[1].c_str(), nullptr, 10));
        // A negative value stands for no reaction time and is printed as "-", so that it is not
        // mistaken for a very fast one.
        const double fastest = std::strtod(row[7].c_str(), nullptr);
        char reaction[16] = "-";
        if (fastest >= 0)
            std::snprintf(reaction, sizeof reaction, "%.3f s", fastest);
        // The two shares are stored as fractions and printed as percentages, 0.25 as 25%. The last
        // column is a boolean that arrives as text, "1" from SQLite and "t" from PostgreSQL, so
        // both spellings are accepted.
        std::printf("%10s %-6s %9s %-20s %6s %8.0f %8.0f %8s %5.0f%% %5.0f%% %5s  %s, %s%s\n", row[0].c_str(),
                    TableName(level).c_str(), row[2].c_str(), row[3].c_str(), row[4].c_str(),
                    std::strtod(row[5].c_str(), nullptr), std::strtod(row[6].c_str(), nullptr), reaction,
                    std::strtod(row[8].c_str(), nullptr) * 100.0, std::strtod(row[9].c_str(), nullptr) * 100.0,
                    row[10].c_str(), row[11].c_str(), row[12].c_str(),
                    row[13] == "1" || row[13] == "t" ? "" : " (replay not kept)");
    }
    return 0;
}

int ShowLog(ScoreStore& store, const std::vector<std::string>& args)
{
    const std::string count = args.empty() ? "20" : args[0];
    if (args.size() > 1 || !IsNumber(count))
    {
        std::fprintf(stderr, "greatgulp-server admin: log needs [COUNT]\n");
        return 2;
    }
    QueryRows rows;
    std::string error;
    // Each log row concerns either a score or a name, and `coalesce` prints whichever is there.
    if (!store.Query("SELECT seq, at, operator, action, coalesce(CAST(score_id AS TEXT), name) FROM moderation"
                     " ORDER BY seq DESC LIMIT CAST($1 AS BIGINT)",
                     {count}, rows, error))
    {
        std::fprintf(stderr, "greatgulp-server admin: %s\n", error.c_str());
        return 1;
    }
    // The query has to sort newest first for LIMIT to keep the latest actions; walking the rows
    // backwards then prints them oldest first, with the newest at the bottom of the terminal.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        std::printf("%s  %s  %s %s %s\n", (*it)[0].c_str(), (*it)[1].c_str(), (*it)[2].c_str(), (*it)[3].c_str(),
                    (*it)[4].c_str());
    return 0;
}

/// hide, unhide, ban, unban: one transaction each, logged.
int Moderate(ScoreStore& store, const std::string& command, const std::vector<std::string>& args)
{
    const std::string by = OperatorName();
    std::string error;
    Action action(store);
    // The transaction opens before the arguments are checked, so from here on each failure, even a
    // usage mistake, has to reach the rollback at the end rather than return directly.
    if (!action.Begin(error))
    {
        std::fprintf(stderr, "greatgulp-server admin: %s\n", error.c_str());
        return 1;
    }
    std::string done;
    bool ok = true;
    // Separates a mistyped command (exit code 2) from a request or database failure (exit code 1).
    bool usage = false;
    if (command == "approve")
    {
        // The game is looked up inside the transaction, so it cannot be decided by another
        // operator between this check and the change. Without the check, an id that is not held
        // would be shown and logged as approved.
        QueryRows held;
        if (args.size() != 1 || !IsNumber(args[0]))
        {
            error = "approve needs the ID of a game held for review (admin review lists them)";
            usage = true;
            ok = false;
        }
        else if (!store.Query("SELECT score_id FROM held WHERE score_id = CAST($1 AS BIGINT)", {args[0]}, held, error))
            ok = false;
        else if (held.empty())
        {
            error = "no game with id " + args[0] + " is held for review";
            ok = false;
        }
        ok = ok && SetHidden(store, {args[0]}, false, by, error, "approve");
        done = "approved the game with id " + args[0] + ": it enters its table";
    }
    else if (command == "hide" || command == "unhide")
    {
        const bool hide = command == "hide";
        Selection selection;
        // `Select` takes the state the entries are in now, hence the negation: `hide` looks for
        // entries that are not hidden or are held, `unhide` for hidden ones. Finding none is still
        // a success and reports 0 entries.
        ok = Select(store, args, !hide, selection, error);
        usage = !ok && error.find("needs") != std::string::npos;
        ok = ok && SetHidden(store, selection.ids, hide, by, error);
        done = (hide ? "hid " : "showed again ") + std::to_string(selection.ids.size()) + " entries (" + selection.what
               + (selection.ids.empty() ? "" : ": ids " + Join(selection.ids)) + ")";
    }
    else
    {
        const bool ban = command == "ban";
        // The empty name is refused separately, because `IsValidName` alone is not relied on to
        // exclude it.
        if (args.size() != 1 || !IsValidName(args[0]) || args[0].empty())
        {
            error = command + " needs a NAME of 1 to 20 ASCII letters or digits";
            ok = false;
            usage = true;
        }
        QueryRows ignored;
        Selection selection;
        // The chain stops at the first failure. Banning a name twice changes nothing in `banned`
        // but is logged again, and unbanning ignores case. The ban gets one log row under the
        // name, and each entry hidden with it gets its own "hide" row.
        ok = ok
             && store.Query(ban ? "INSERT INTO banned (name) VALUES ($1) ON CONFLICT DO NOTHING"
                                : "DELETE FROM banned WHERE lower(name) = lower($1)",
                            {args[0]}, ignored, error)
             && store.Query("INSERT INTO moderation (action, name, operator) VALUES ($1, $2, $3)",
                            {command, args[0], by}, ignored, error);
        // A banned name's entries go too; unbanning shows none again (unhide does that).
        if (ok && ban)
            ok = Select(store, {"name", args[0]}, false, selection, error)
                 && SetHidden(store, selection.ids, true, by, error);
        // Built only now because the number of hidden entries is known only after the selection.
        if (ok)
            done = (ban ? "banned the name " : "allowed again the name ") + args[0]
                   + (ban ? " and hid its " + std::to_string(selection.ids.size()) + " entries" : "");
    }
    // A failed commit clears `ok` and so takes the same way out as any other failure: rollback,
    // message, exit code.
    if (ok)
        ok = action.Commit(error);
    if (!ok)
    {
        action.RollBack();
        std::fprintf(stderr, "greatgulp-server admin: %s\n", error.c_str());
        return usage ? 2 : 1;
    }
    // Written only after the commit, so the log line and the message never announce a change that
    // was rolled back.
    LogLine("admin: " + by + " " + done + " in the " + store.Describe());
    std::printf("%s\n", done.c_str());
    return 0;
}

} // namespace

std::string AdminUsageText()
{
    return "Usage: greatgulp-server admin --db FILE|CONNECTION COMMAND\n"
           "Moderates the score table while the servers run; each server applies a change within a second.\n"
           "\n"
           "  setup                        create the tables (once, with the database owner's role)\n"
           "  list [FIRST [LAST]] [LEVEL]  the visible entries of ranks FIRST to LAST (default 1 to 20) of\n"
           "                               the table of LEVEL: bare (scores without a game: the default),\n"
           "                               easy, medium or hard, or a daily game's: daily (today's, UTC)\n"
           "                               or a date YYYY-MM-DD (each name once, with its best game)\n"
           "  hidden                       the hidden entries and the banned names\n"
           "  review                       the games held for review: their hands and the ranks they would take\n"
           "  approve ID                   show a game held for review in its table\n"
           "  hide id ID | rank RANK [LEVEL] | name NAME\n"
           "                               take entries out of the table (kept in the database); a game\n"
           "                               held for review is hidden for good with hide id ID\n"
           "  unhide id ID | name NAME     show hidden entries again\n"
           "  ban NAME                     refuse new scores under NAME, and hide its entries\n"
           "  unban NAME                   take new scores under NAME again\n"
           "  log [COUNT]                  the last actions (default 20), with who took them and when\n";
}

int RunAdminCommand(const std::vector<std::string>& args)
{
    // Asking for help is a success and prints to stdout; giving no arguments is a mistake, so the
    // same text goes to stderr with exit code 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h")
    {
        std::fputs(AdminUsageText().c_str(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    // Three words are the minimum: `--db`, the database and the command. This also guarantees that
    // `args[2]` and the start of `rest` below exist.
    if (args.size() < 3 || args[0] != "--db" || args[1].empty())
    {
        std::fprintf(stderr, "greatgulp-server admin: --db FILE|CONNECTION comes first\n%s", AdminUsageText().c_str());
        return 2;
    }
    const std::string& command = args[2];
    const std::vector<std::string> rest(args.begin() + 3, args.end());
    // Checked before the store is opened, so a mistyped command never touches the database. A new
    // command needs a place in this list and its own branch below: whatever is left over reaches
    // `Moderate`, whose last branch treats every word other than "ban" as an unban.
    const bool known = command == "setup" || command == "list" || command == "hidden" || command == "log"
                       || command == "hide" || command == "unhide" || command == "ban" || command == "unban"
                       || command == "review" || command == "approve";
    if (!known)
    {
        std::fprintf(stderr, "greatgulp-server admin: unknown command: %s\n%s", command.c_str(),
                     AdminUsageText().c_str());
        return 2;
    }
    const std::unique_ptr<ScoreStore> store = MakeScoreStore(args[1], false);
    std::string error;
    if (!store->Open(error))
    {
        std::fprintf(stderr, "greatgulp-server admin: cannot open the scores database: %s\n", error.c_str());
        return 1;
    }
    if (command == "setup")
    {
        // Opening created whatever was missing.
        LogLine("admin: " + OperatorName() + " made sure the tables exist in the " + store->Describe());
        return 0;
    }
    if (command == "list")
        return List(*store, rest);
    if (command == "hidden")
        return ListHidden(*store);
    if (command == "log")
        return ShowLog(*store, rest);
    if (command == "review")
        return Review(*store, rest);
    // Only approve, hide, unhide, ban and unban are left at this point.
    return Moderate(*store, command, rest);
}

} // namespace scoreserver
