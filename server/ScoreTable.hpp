#ifndef SCORESERVER_SCORETABLE_HPP
#define SCORESERVER_SCORETABLE_HPP

#include <cstdint>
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
/// Entries must be added in submission order. Not thread-safe: the network thread owns it.
class ScoreTable
{
public:
    /// Adds a score submitted after every entry already present; returns its rank (1-based).
    std::int64_t Add(std::int32_t score, const NameField& name);

    /// Adds many entries at once, in submission order (the stored table at start-up). Same result
    /// as calling Add for each, but the tree is filled in rank order, which keeps its descent in
    /// the cache: several times faster for a large table.
    void AddAll(const std::vector<ScoreRecord>& records);

    /// Number of entries.
    std::int64_t Count() const { return static_cast<std::int64_t>(m_names.size()); }

    /// The entries of ranks firstRank..lastRank that exist (ranks below 1 or past the end are
    /// skipped), in rank order, at most `limit` of them. `firstFound` receives the rank of the
    /// first returned entry, 0 when none is returned.
    std::vector<ScoreRecord> Page(std::int64_t firstRank, std::int64_t lastRank, std::int64_t limit,
                                  std::int64_t& firstFound) const;

    void Reserve(std::size_t entries) { m_names.reserve(entries); }

private:
    /// Ordering key: higher score first, then earlier submission (smaller sequence) first.
    struct Key
    {
        std::int32_t score;
        std::uint32_t sequence; ///< index into m_names, which is the submission order
    };
    struct RankOrder
    {
        bool operator()(const Key& a, const Key& b) const
        {
            return a.score != b.score ? a.score > b.score : a.sequence < b.sequence;
        }
    };
    using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, RankOrder, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    Tree m_ranked;
    std::vector<NameField> m_names;
};

} // namespace scoreserver

#endif // SCORESERVER_SCORETABLE_HPP
