#include "server/ScoreTable.hpp"

#include <algorithm>

namespace scoreserver
{

std::int64_t ScoreTable::Add(std::int32_t score, const NameField& name)
{
    const Key key{score, static_cast<std::uint32_t>(m_names.size())};
    m_names.push_back(name);
    m_ranked.insert(key);
    return static_cast<std::int64_t>(m_ranked.order_of_key(key)) + 1;
}

void ScoreTable::AddAll(const std::vector<ScoreRecord>& records)
{
    std::vector<Key> keys;
    keys.reserve(records.size());
    m_names.reserve(m_names.size() + records.size());
    for (const ScoreRecord& record : records)
    {
        keys.push_back(Key{record.score, static_cast<std::uint32_t>(m_names.size())});
        m_names.push_back(record.name);
    }
    std::sort(keys.begin(), keys.end(), RankOrder());
    for (const Key& key : keys)
        m_ranked.insert(key);
}

std::vector<ScoreRecord> ScoreTable::Page(std::int64_t firstRank, std::int64_t lastRank, std::int64_t limit,
                                          std::int64_t& firstFound) const
{
    std::vector<ScoreRecord> records;
    firstFound = 0;
    const std::int64_t first = std::max<std::int64_t>(firstRank, 1);
    const std::int64_t last = std::min({lastRank, Count(), first + limit - 1});
    if (first > last)
        return records;

    records.reserve(static_cast<std::size_t>(last - first + 1));
    auto it = m_ranked.find_by_order(static_cast<std::size_t>(first - 1));
    for (std::int64_t rank = first; rank <= last; ++rank, ++it)
        records.push_back(ScoreRecord{it->score, m_names[it->sequence]});
    firstFound = first;
    return records;
}

} // namespace scoreserver
