#ifndef SCORESERVER_SCORETABLE_HPP
#define SCORESERVER_SCORETABLE_HPP

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "server/Protocol.hpp"

namespace scoreserver
{

/// The world table in memory, ranked: rank 1 is the highest score, and among equal scores the
/// earlier submission ranks first. Ranks and pages come from an order-statistic tree (every node
/// knows the size of its subtree), so finding a rank or the start of a page costs O(log n) at any
/// table size; the database is only written to, and read once at start.
///
/// Every entry carries its stored id (64 bits: the order of submission, from the database), which
/// breaks ties. Not thread-safe: the network thread owns it.
class ScoreTable
{
public:
    /// Adds a stored score; returns its rank (1-based) among the entries present. Entries added in
    /// id order thus get the rank they had when they were submitted.
    std::int64_t Add(const StoredScore& entry);

    /// Bounds the table: once it holds more than `maxEntries`, the oldest entries outside the
    /// best `keepTop` expire, one for each entry added. Unbounded when keepTop >= maxEntries.
    void SetBound(std::int64_t maxEntries, std::int64_t keepTop);
    /// Whether the table is full and nothing in it may expire to make room.
    bool Full(std::int64_t incoming) const;
    std::int64_t Expired() const { return m_expired; }

    /// Takes an entry out (an operator hid it); false when it was not there.
    bool Remove(const StoredScore& entry);

    /// Adds a score after every entry present, with the next id: for tables kept without a database.
    std::int64_t Add(std::int32_t score, const NameField& name);

    /// Adds many entries at once (the stored table at start-up). Same result as calling Add for
    /// each, but the tree is filled in rank order, which keeps its descent in the cache: several
    /// times faster for a large table.
    void AddAll(std::vector<StoredScore> entries);

    /// Number of entries.
    std::int64_t Count() const { return static_cast<std::int64_t>(m_ranked.size()); }

    /// Changes whenever the table does: answers built from the table stay valid while it stands.
    std::uint64_t Version() const { return m_version; }

    /// The largest id present, 0 for an empty table.
    std::int64_t LastId() const { return m_lastId; }

    /// The entries of ranks firstRank..lastRank that exist (ranks below 1 or past the end are
    /// skipped), in rank order, at most `limit` of them. `firstFound` receives the rank of the
    /// first returned entry, 0 when none is returned.
    std::vector<ScoreRecord> Page(std::int64_t firstRank, std::int64_t lastRank, std::int64_t limit,
                                  std::int64_t& firstFound) const;

    /// The stored ids of the best `count` entries, in rank order.
    std::vector<std::int64_t> TopIds(std::int64_t count) const;

    /// The rank of an entry present, 0 when it is not there.
    std::int64_t RankOf(const StoredScore& entry) const;

    /// The stored id of the entry at `rank`, 0 when there is none.
    std::int64_t IdAt(std::int64_t rank) const;

private:
    /// Ordering key: higher score first, then earlier submission (smaller id) first.
    struct Key
    {
        std::int32_t score;
        std::int64_t id;
    };
    struct RankOrder
    {
        bool operator()(const Key& a, const Key& b) const
        {
            return a.score != b.score ? a.score > b.score : a.id < b.id;
        }
    };
    using Tree = __gnu_pbds::tree<Key, NameField, RankOrder, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    void ExpireOverBound();

    Tree m_ranked;
    /// Every entry's key in the order of arrival (mostly id order), for expiring the oldest; keys
    /// of entries taken out meanwhile are skipped when they come up.
    std::deque<Key> m_arrivals;
    std::int64_t m_maxEntries = INT64_MAX;
    std::int64_t m_keepTop = INT64_MAX;
    bool m_expires = false;
    std::int64_t m_expired = 0;
    std::int64_t m_lastId = 0;
    std::uint64_t m_version = 0;
};

} // namespace scoreserver

#endif // SCORESERVER_SCORETABLE_HPP
