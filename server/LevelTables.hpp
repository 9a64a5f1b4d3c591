#ifndef SCORESERVER_LEVELTABLES_HPP
#define SCORESERVER_LEVELTABLES_HPP

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "server/ScoreTable.hpp"

namespace scoreserver
{

/// Every ranked table the server keeps: the table of bare scores (level 0, the one the first six
/// messages show) and one per level of verified games, with the replays of each level's best
/// games, which players may fetch and watch. Not thread-safe: the network thread owns it.
class LevelTables
{
public:
    using ReplayBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    /// The levels tables are kept for: 0, then the game's 2, 3 and 4.
    static bool IsKept(std::int32_t level);

    /// The table of `level`; IsKept(level) must hold.
    ScoreTable& Table(std::int32_t level);
    const ScoreTable& Table(std::int32_t level) const;
    /// The table of bare scores.
    ScoreTable& Bare() { return Table(0); }

    /// Bounds every table alike (ScoreTable::SetBound).
    void SetBound(std::int64_t maxEntries, std::int64_t keepTop);

    /// Adds a stored entry to the table of its level; its rank there. Rows of a level the server
    /// does not know are ignored (rank 0).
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
    static std::size_t Index(std::int32_t level);

    std::array<ScoreTable, 4> m_tables;
    std::array<std::unordered_map<std::int64_t, ReplayBytes>, 4> m_replays;
};

} // namespace scoreserver

#endif // SCORESERVER_LEVELTABLES_HPP
