/*
 * Holds what the stores share whatever database is behind them: choosing the backend from a
 * location string, hashing replays, and reading the moderation log and the ban list.
 * MakeScoreStore returns a store that must still be opened. The two readers then go through the
 * virtual Query, turn its text columns back into numbers, and let CheckStoredRow judge a joined
 * score row before it fills an entry.
 */
#include "server/ScoreStore.hpp"

#include <cctype>
#include <climits>
#include <cstdlib>

#include <sodium.h>

#include "server/PostgresScoreStore.hpp"
#include "server/SqliteScoreStore.hpp"

namespace scoreserver
{

std::vector<std::uint8_t> ReplayHash(const std::vector<std::uint8_t>& replay)
{
    std::vector<std::uint8_t> hash(crypto_hash_sha256_BYTES);
    crypto_hash_sha256(hash.data(), replay.data(), replay.size());
    return hash;
}

bool IsPostgresLocation(const std::string& location)
{
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        return true;
    // libpq's keyword form starts with a keyword and an equals sign: "host=... dbname=...".
    std::size_t at = 0;
    // "host=db" stops at index 4 on '=', so it is a connection string; "scores.db" stops at 6 on
    // '.', so it is a file. A file named "a=b.db" must be given as "./a=b.db". The cast is needed
    // because islower is undefined for negative char values.
    while (at < location.size() && (std::islower(static_cast<unsigned char>(location[at])) || location[at] == '_'))
        ++at;
    while (at < location.size() && location[at] == ' ')
        ++at;
    return at > 0 && at < location.size() && location[at] == '=';
}

std::unique_ptr<ScoreStore> MakeScoreStore(const std::string& location, bool asServer)
{
    if (IsPostgresLocation(location))
        return std::make_unique<PostgresScoreStore>(location);
    return std::make_unique<SqliteScoreStore>(location, asServer);
}

bool ScoreStore::ReadModeration(std::int64_t after, std::vector<ModerationEvent>& events, std::string& error)
{
    events.clear();
    QueryRows rows;
    // The LEFT JOINs keep log rows whose score or game is gone; the missing score then arrives as
    // empty text and the level as 0.
    if (!Query("SELECT m.seq, m.action, m.score_id, s.score, s.name, m.name, coalesce(g.level, 0) FROM moderation m"
               " LEFT JOIN scores s ON s.id = m.score_id LEFT JOIN games g ON g.score_id = m.score_id"
               " WHERE m.seq > $1 ORDER BY m.seq",
               {std::to_string(after)}, rows, error))
        return false;
    for (const auto& row : rows)
    {
        ModerationEvent event;
        event.seq = std::strtoll(row[0].c_str(), nullptr, 10);
        const std::string& action = row[1];
        if (action == "ban" || action == "unban")
        {
            event.kind = action == "ban" ? ModerationEvent::Kind::Ban : ModerationEvent::Kind::Unban;
            event.name = row[5];
        }
        else
        {
            event.kind = action == "hide" ? ModerationEvent::Kind::Hide : ModerationEvent::Kind::Unhide;
            const std::string& name = row[4];
            // Emptiness is tested first because strtoll would read a missing score as a valid 0.
            // The event is still delivered with id 0, so its seq is not lost to the reader.
            if (row[3].empty()
                || !CheckStoredRow(std::strtoll(row[2].c_str(), nullptr, 10), std::strtoll(row[3].c_str(), nullptr, 10),
                                   name.c_str(), name.size(), event.entry))
                event.entry.id = 0; // nothing the table can hold
            event.entry.level = static_cast<std::int32_t>(std::strtol(row[6].c_str(), nullptr, 10));
        }
        events.push_back(event);
    }
    return true;
}

bool ScoreStore::ReadModerationState(std::int64_t& last, std::vector<std::string>& banned, std::string& error)
{
    QueryRows rows;
    // The position is read before the names: a change logged between the two queries then has a
    // seq above `last` and comes with the next ReadModeration.
    if (!Query("SELECT coalesce(max(seq), 0) FROM moderation", {}, rows, error) || rows.empty())
        return false;
    last = std::strtoll(rows[0][0].c_str(), nullptr, 10);
    if (!Query("SELECT name FROM banned", {}, rows, error))
        return false;
    banned.clear();
    for (const auto& row : rows)
        banned.push_back(row[0]);
    return true;
}

bool CheckStoredRow(std::int64_t id, std::int64_t score, const char* name, std::size_t nameLength, StoredScore& entry)
{
    const std::string text = name ? std::string(name, nameLength) : std::string();
    // The range is checked before the cast to 32 bits, and a refused row leaves `entry` untouched.
    if (id <= 0 || score < 0 || score > INT32_MAX || !IsValidName(text))
        return false;
    entry.id = id;
    entry.score = static_cast<std::int32_t>(score);
    entry.name = MakeNameField(text);
    return true;
}

} // namespace scoreserver
