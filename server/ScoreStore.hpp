#ifndef SCORESERVER_SCORESTORE_HPP
#define SCORESERVER_SCORESTORE_HPP

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/Protocol.hpp"
#include "server/VerifierWire.hpp"

namespace scoreserver
{

/// A score waiting to be written: already validated (score >= 0, name of letters and digits).
/// A verified game also carries its level, its token's nonce (each is taken once, on every
/// server of a group) and its replay.
struct NewScore
{
    NewScore() = default;
    NewScore(std::int32_t score_, std::string name_)
        : score(score_)
        , name(std::move(name_))
    {
    }

    /// What the store is asked to do with a verified game's token (a bare score stores a row).
    enum class TokenUse
    {
        Rank,  ///< store the game and its score, taking the token
        Spend, ///< the game was played and refused: store only that its token is used
        Check, ///< store nothing: only whether the token is used already
    };

    std::int32_t score = 0;
    std::string name;
    std::int32_t level = 0;
    std::vector<std::uint8_t> nonce; ///< empty for a bare score
    std::shared_ptr<const std::vector<std::uint8_t>> replay;
    /// ReplayHash of the submitted replay: kept with a stored game, and compared when its token
    /// comes again, so that the same game submitted twice (its first answer lost) learns its rank.
    std::vector<std::uint8_t> replayHash;
    TokenUse use = TokenUse::Rank;
    /// A verified game played by a hand outside the envelope of people's: stored hidden, with its
    /// hand's statistics and why, until an operator approves or hides it.
    bool held = false;
    HandStatistics hand;
    std::string heldReason;

    bool IsVerifiedGame() const { return !nonce.empty(); }
    /// Whether the entry stores a row of the table.
    bool AddsRow() const { return use == TokenUse::Rank; }
};

/// The best games of each level keep their replays for players to watch; below this rank the
/// store drops them.
constexpr std::int64_t kReplaysKept = 100;

/// The SHA-256 of a replay's bytes: what tells a game submitted again from another game sent
/// under the same token.
std::vector<std::uint8_t> ReplayHash(const std::vector<std::uint8_t>& replay);

/// A stored verified game found by its token and its replay's hash.
struct FoundGame
{
    StoredScore entry; ///< its row, with its level
    bool held = false; ///< stored hidden for review and not decided yet
};

/// A replay read back from the store, with the id of its row.
struct StoredReplay
{
    std::int64_t id = 0;
    std::vector<std::uint8_t> bytes;
};

/// A change an operator made (greatgulp-server admin), in the order made: every server applies it.
struct ModerationEvent
{
    enum class Kind
    {
        Hide,   ///< the entry `entry` leaves the table
        Unhide, ///< and comes back
        Ban,    ///< submissions under `name` are refused
        Unban,
    };
    std::int64_t seq = 0;
    Kind kind = Kind::Hide;
    StoredScore entry; ///< Hide, Unhide
    std::string name;  ///< Ban, Unban
};

/// Rows of a query, each column as text (empty for NULL).
using QueryRows = std::vector<std::vector<std::string>>;

/// The pauses between attempts to reach a store that does not answer: 0.1 s, doubling up to 5 s.
constexpr std::chrono::milliseconds kFirstRetryPause(100);
inline std::chrono::milliseconds NextRetryPause(std::chrono::milliseconds pause)
{
    return std::min(pause * 2, std::chrono::milliseconds(5000));
}

/// Where the scores are kept: one row per submitted score, with an id that grows in the order the
/// rows were committed. Everything above this interface (the writer thread, the ranked table, the
/// network) is the same whatever the store; only one thread uses a store at a time.
class ScoreStore
{
public:
    virtual ~ScoreStore() = default;

    /// Opens the file or connects, and creates the table when it is missing.
    virtual bool Open(std::string& error) = 0;

    /// Stores the scores in one transaction, in order; true once it has committed (durably), with
    /// `ids` holding the new rows' ids in the order of `scores`. A verified game whose nonce the
    /// store already holds (a game stored or spent with it) is not stored: its id is kNonceTaken.
    /// A spent token, or a checked one that is still free, gets kNonceFree. Verified games push the replays
    /// of their level below rank kReplaysKept out, in the same transaction. On failure nothing is
    /// acknowledged (a commit whose answer was lost may still have been stored).
    virtual bool Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error) = 0;
    static constexpr std::int64_t kNonceTaken = -1;
    static constexpr std::int64_t kNonceFree = -2;

    /// The stored game of the token `nonce` whose replay has the hash `replayHash`: `found` is
    /// true and `game` filled when there is one (a game of another replay under that token, or a
    /// token spent by a refused game, is none). Games stored before hashes were kept are none.
    virtual bool FindGame(const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& replayHash,
                          bool& found, FoundGame& game, std::string& error) = 0;

    /// The replays still kept of the rows `ids` (rows without one are left out).
    virtual bool ReadReplays(const std::vector<std::int64_t>& ids, std::vector<StoredReplay>& replays,
                             std::string& error) = 0;

    /// Up to `limit` rows with an id above `after`, in id order, each with its level. Rows this server could never have
    /// written (negative score, bad name) are left out and counted in `skipped`.
    virtual bool ReadAfter(std::int64_t after, std::size_t limit, std::vector<StoredScore>& rows, std::int64_t& skipped,
                           std::string& error) = 0;

    /// False once the connection to the store is lost; `Reconnect` tries to get it back.
    virtual bool Connected() const = 0;
    virtual bool Reconnect(std::string& error) = 0;

    /// Whether a store that cannot be opened now may open later, so that starting up is worth
    /// trying again: a database server that is not up yet, unlike a file that will not open.
    virtual bool MayComeUpLater() const { return false; }

    /// How the log names the store (never with a password).
    virtual std::string Describe() const = 0;

    /// Runs one statement with text parameters ($1, $2, ...) and returns its rows as text: the
    /// operator's commands and the moderation log, which are the same SQL on every store.
    virtual bool Query(const std::string& sql, const std::vector<std::string>& params, QueryRows& rows,
                       std::string& error) = 0;

    /// Whether the store is PostgreSQL (its SQL differs in a few places).
    virtual bool IsPostgres() const { return false; }

    /// The moderation log after `after`, in order; entries already gone from the store are left out.
    bool ReadModeration(std::int64_t after, std::vector<ModerationEvent>& events, std::string& error);
    /// The last position of the moderation log (0 when empty) and the banned names.
    bool ReadModerationState(std::int64_t& last, std::vector<std::string>& banned, std::string& error);
};

/// True when `location` is a PostgreSQL connection string (a postgresql:// or postgres:// URI,
/// or libpq's "key=value ..." form); anything else is the path of an SQLite file.
bool IsPostgresLocation(const std::string& location);

/// The store for a `--db` value (not opened yet); `asServer` false for the operator's commands.
std::unique_ptr<ScoreStore> MakeScoreStore(const std::string& location, bool asServer = true);

/// Checks one row read back from a store: true, with `entry` filled, when the server could have
/// written it.
bool CheckStoredRow(std::int64_t id, std::int64_t score, const char* name, std::size_t nameLength, StoredScore& entry);

} // namespace scoreserver

#endif // SCORESERVER_SCORESTORE_HPP
