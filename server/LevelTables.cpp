#include "server/LevelTables.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "server/ScoreStore.hpp"

namespace scoreserver
{

bool LevelTables::IsKept(std::int32_t level)
{
    return level == 0 || (level >= 2 && level <= 4);
}

std::size_t LevelTables::Index(std::int32_t level)
{
    return level == 0 ? 0 : static_cast<std::size_t>(level - 1);
}

ScoreTable& LevelTables::Table(std::int32_t level)
{
    return m_tables[Index(level)];
}

const ScoreTable& LevelTables::Table(std::int32_t level) const
{
    return m_tables[Index(level)];
}

void LevelTables::SetBound(std::int64_t maxEntries, std::int64_t keepTop)
{
    for (ScoreTable& table : m_tables)
        table.SetBound(maxEntries, keepTop);
}

std::int64_t LevelTables::Add(const StoredScore& entry)
{
    if (!IsKept(entry.level))
        return 0;
    return Table(entry.level).Add(entry);
}

bool LevelTables::Remove(const StoredScore& entry)
{
    return IsKept(entry.level) && Table(entry.level).Remove(entry);
}

std::int64_t LevelTables::RankOf(const StoredScore& entry) const
{
    return IsKept(entry.level) ? Table(entry.level).RankOf(entry) : 0;
}

void LevelTables::KeepReplay(std::int32_t level, std::int64_t id, ReplayBytes replay)
{
    if (!replay || level == 0 || !IsKept(level))
        return;
    m_replays[Index(level)][id] = std::move(replay);
    DropReplaysBelowTop(level);
}

void LevelTables::DropReplaysBelowTop(std::int32_t level)
{
    auto& replays = m_replays[Index(level)];
    if (replays.empty())
        return;
    const std::vector<std::int64_t> top = Table(level).TopIds(kReplaysKept);
    const std::unordered_set<std::int64_t> kept(top.begin(), top.end());
    for (auto it = replays.begin(); it != replays.end();)
        it = kept.count(it->first) == 0 ? replays.erase(it) : std::next(it);
}

LevelTables::ReplayBytes LevelTables::ReplayAt(std::int32_t level, std::int64_t rank) const
{
    if (level == 0 || !IsKept(level) || rank < 1 || rank > kReplaysKept)
        return nullptr;
    const auto& replays = m_replays[Index(level)];
    const auto found = replays.find(Table(level).IdAt(rank));
    return found == replays.end() ? nullptr : found->second;
}

bool LevelTables::HasReplay(std::int32_t level, std::int64_t id) const
{
    return IsKept(level) && m_replays[Index(level)].count(id) > 0;
}

std::int64_t LevelTables::LastId() const
{
    std::int64_t last = 0;
    for (const ScoreTable& table : m_tables)
        last = std::max(last, table.LastId());
    return last;
}

std::int64_t LevelTables::Count() const
{
    std::int64_t count = 0;
    for (const ScoreTable& table : m_tables)
        count += table.Count();
    return count;
}

} // namespace scoreserver
