/*
 * Keeps the ranking in an order-statistic tree and, when the table is bounded, a queue of the same
 * keys by arrival to find what expires first. Additions go into both, while removals touch the
 * tree alone and leave a stale key in the queue. The tree counts positions from 0 and the callers'
 * ranks from 1, hence the conversions by one. SetBound decides whether entries expire and rebuilds
 * the queue.
 */
#include "server/ScoreTable.hpp"

#include <algorithm>

namespace scoreserver
{

std::int64_t ScoreTable::Add(const StoredScore& entry)
{
    const Key key{entry.score, entry.id};
    // A key already present is not queued a second time.
    if (m_ranked.insert(std::make_pair(key, entry.name)).second && m_expires)
        m_arrivals.push_back(key);
    m_lastId = std::max(m_lastId, entry.id);
    ++m_version;
    ExpireOverBound();
    // Counted after expiry, so the rank is among the entries left: 40 added to 50 and 30 has one
    // key before it and gets rank 2.
    return static_cast<std::int64_t>(m_ranked.order_of_key(key)) + 1;
}

void ScoreTable::SetBound(std::int64_t maxEntries, std::int64_t keepTop)
{
    m_maxEntries = maxEntries;
    m_keepTop = keepTop;
    m_expires = keepTop < maxEntries;
    m_arrivals.clear();
    if (!m_expires)
        return;
    for (auto it = m_ranked.begin(); it != m_ranked.end(); ++it)
        m_arrivals.push_back(it->first);
    // The tree was walked in rank order, while expiry needs the smallest id first.
    std::sort(m_arrivals.begin(), m_arrivals.end(), [](const Key& a, const Key& b) { return a.id < b.id; });
    ExpireOverBound();
}

bool ScoreTable::Full(std::int64_t incoming) const
{
    // Incoming entries count as already held: with a maximum of 10, 8 present and 2 incoming make
    // it full.
    return !m_expires && Count() + incoming >= m_maxEntries;
}

void ScoreTable::ExpireOverBound()
{
    // An old entry among the best is kept and looked at again only after all the others.
    std::size_t kept = 0;
    // `kept` ends the loop after about one round of the queue if it meets nothing but protected
    // entries.
    while (m_expires && Count() > m_maxEntries && !m_arrivals.empty() && kept <= m_arrivals.size())
    {
        const Key oldest = m_arrivals.front();
        m_arrivals.pop_front();
        if (m_ranked.find(oldest) == m_ranked.end())
            continue; // hidden meanwhile
        // With m_keepTop 2, positions 0 and 1 stay.
        if (static_cast<std::int64_t>(m_ranked.order_of_key(oldest)) < m_keepTop)
        {
            m_arrivals.push_back(oldest);
            ++kept;
            continue;
        }
        m_ranked.erase(oldest);
        ++m_expired;
        ++m_version;
    }
}

bool ScoreTable::Remove(const StoredScore& entry)
{
    if (m_ranked.erase(Key{entry.score, entry.id}) == 0)
        return false;
    ++m_version;
    return true;
}

std::int64_t ScoreTable::Add(std::int32_t score, const NameField& name)
{
    // m_lastId does not fall when entries leave, so an id is not reused.
    return Add(StoredScore{m_lastId + 1, score, name});
}

void ScoreTable::AddAll(std::vector<StoredScore> entries)
{
    ++m_version;
    std::sort(entries.begin(), entries.end(),
              [](const StoredScore& a, const StoredScore& b) {
                  return RankOrder()(Key{a.score, a.id}, Key{b.score, b.id});
              });
    for (const StoredScore& entry : entries)
    {
        m_ranked.insert(std::make_pair(Key{entry.score, entry.id}, entry.name));
        m_lastId = std::max(m_lastId, entry.id);
    }
    // The loop above bypassed the queue; SetBound rebuilds it and expires any excess.
    if (m_expires)
        SetBound(m_maxEntries, m_keepTop);
}

std::vector<ScoreRecord> ScoreTable::Page(std::int64_t firstRank, std::int64_t lastRank, std::int64_t limit,
                                          std::int64_t& firstFound) const
{
    std::vector<ScoreRecord> records;
    firstFound = 0;
    const std::int64_t first = std::max<std::int64_t>(firstRank, 1);
    // Ranks -2 to 50 with limit 10 and 7 entries give first 1 and last 7. A limit of 0 puts last
    // below first and returns nothing.
    const std::int64_t last = std::min({lastRank, Count(), first + limit - 1});
    if (first > last)
        return records;

    records.reserve(static_cast<std::size_t>(last - first + 1));
    auto it = m_ranked.find_by_order(static_cast<std::size_t>(first - 1));
    for (std::int64_t rank = first; rank <= last; ++rank, ++it)
        records.push_back(ScoreRecord{it->first.score, it->second});
    firstFound = first;
    return records;
}

std::vector<std::int64_t> ScoreTable::TopIds(std::int64_t count) const
{
    std::vector<std::int64_t> ids;
    for (auto it = m_ranked.begin(); it != m_ranked.end() && static_cast<std::int64_t>(ids.size()) < count; ++it)
        ids.push_back(it->first.id);
    return ids;
}

std::int64_t ScoreTable::RankOf(const StoredScore& entry) const
{
    const Key key{entry.score, entry.id};
    // order_of_key gives a position for absent keys too, so presence is checked first.
    if (m_ranked.find(key) == m_ranked.end())
        return 0;
    return static_cast<std::int64_t>(m_ranked.order_of_key(key)) + 1;
}

std::int64_t ScoreTable::IdAt(std::int64_t rank) const
{
    if (rank < 1 || rank > Count())
        return 0;
    return m_ranked.find_by_order(static_cast<std::size_t>(rank - 1))->first.id;
}

} // namespace scoreserver
