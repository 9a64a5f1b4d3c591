#ifndef SCORESERVER_LEVELTABLES_HPP
#define SCORESERVER_LEVELTABLES_HPP

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/protocol/PlayLevels.hpp"
#include "server/DailyTable.hpp"
#include "server/ScoreTable.hpp"

namespace scoreserver
{

/// Every ranked table the server keeps: the table of bare scores (level 0, the one the first six
/// messages show), one per level of verified games, and one per day of the daily game (numbered
/// DailyTableNumber(day), the last days only), with the replays of each table's best games, which players
/// may fetch and watch. Not thread-safe: the network thread owns it.
class LevelTables
{
public:
    using ReplayBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    /// The levels tables are kept for: 0, then the game's levels (2, 3 and 4), then the days.
    static bool IsKept(std::int32_t level);

    /// The table of `level`; IsKept(level) must hold, and for the table that may be changed, `level`
    /// is no day's. A day's is the shown one, a name once (and empty for a day without games, or no
    /// longer kept), changed only through Add and Remove.
    ScoreTable& Table(std::int32_t level);
    const ScoreTable& Table(std::int32_t level) const;
    /// The table of bare scores.
    ScoreTable& Bare() { return Table(0); }

    /// Bounds every table alike (ScoreTable::SetBound).
    void SetBound(std::int64_t maxEntries, std::int64_t keepTop);

    /// Keeps the tables of the last `days` days (0: every day), today and yesterday at least.
    void SetDailyDays(std::int32_t days) { m_dailyDays = days; }
    /// The day it is now: the tables of days no longer kept are forgotten, and rows of such days
    /// are ignored from now on.
    void SetToday(std::int32_t day);
    /// The table of `day`'s daily game, null when it has no game.
    const DailyTable* Daily(std::int32_t day) const;

    /// Adds a stored entry to the table of its level; its rank there. Rows of a level the server
    /// does not know, or of a day no longer kept, are ignored (rank 0).
    std::int64_t Add(const StoredScore& entry);
    /// Takes an entry out of the table it is in.
    bool Remove(const StoredScore& entry);
    /// The entry's rank in the table of its level, 0 when it is in none.
    std::int64_t RankOf(const StoredScore& entry) const;

    /// Keeps the replay of the verified game `id` while it ranks within kReplaysKept of `level`.
    void KeepReplay(std::int32_t level, std::int64_t id, ReplayBytes replay);
    /// Drops the replays of `level` whose games no longer rank within kReplaysKept.
    void DropReplaysBelowTop(std::int32_t level);
    /// The replay of the game at `rank` of `level`, null when it is not kept.
    ReplayBytes ReplayAt(std::int32_t level, std::int64_t rank) const;
    bool HasReplay(std::int32_t level, std::int64_t id) const;

    /// The largest stored id in any table.
    std::int64_t LastId() const;
    std::int64_t Count() const;

private:
    using Replays = std::unordered_map<std::int64_t, ReplayBytes>;
    struct Day
    {
        DailyTable table;
        Replays replays;
    };

    static std::size_t Index(std::int32_t level);
    /// Whether the rows of `day` are kept.
    bool KeepsDay(std::int32_t day) const;
    Replays* ReplaysOf(std::int32_t level);
    const Replays* ReplaysOf(std::int32_t level) const;

    /// The bare table first, then one per level.
    std::array<ScoreTable, 1 + wire::kLevelCount> m_tables;
    std::array<Replays, 1 + wire::kLevelCount> m_replays;
    std::map<std::int32_t, Day> m_days;
    std::int32_t m_dailyDays = 0;
    std::int32_t m_today = 0;
    std::int64_t m_lastDailyId = 0; ///< of every daily row added, kept or not
};

} // namespace scoreserver

#endif // SCORESERVER_LEVELTABLES_HPP
