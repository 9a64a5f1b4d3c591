/*
 * Routes each stored score to the ranked table of its level or day, and keeps the replays of the
 * best games beside it. Level 0 and the play levels live in fixed arrays, while days are created
 * by their first kept entry and erased as SetToday moves on. Add an entry before giving its replay
 * to KeepReplay, which keeps only what already ranks near the top.
 */
#include "server/LevelTables.hpp"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "server/DailyGame.hpp"
#include "server/ScoreStore.hpp"

namespace scoreserver
{
namespace
{

/// What Table() shows for a day without games.
const ScoreTable kNoGames;

} // namespace

bool LevelTables::IsKept(std::int32_t level)
{
    return level == 0 || wire::IsPlayLevel(level) || IsDailyTable(level);
}

std::size_t LevelTables::Index(std::int32_t level)
{
    // Slot 0 is the bare table's, so the play levels move up by one. A day's number has no slot
    // here.
    return level == 0 ? 0 : static_cast<std::size_t>(wire::LevelIndex(level) + 1);
}

bool LevelTables::KeepsDay(std::int32_t day) const
{
    // Yesterday's games still come in after midnight (a day's token outlives its day): its table
    // stays, whatever the number of days asked for.
    return m_dailyDays <= 0 || m_today == 0 || day > m_today - std::max(m_dailyDays, 2);
}

ScoreTable& LevelTables::Table(std::int32_t level)
{
    // A day's table changes only through Add and Remove, which keep one entry per name: it is
    // read through the const Table alone.
    assert(!IsDailyTable(level));
    return m_tables[Index(level)];
}

const ScoreTable& LevelTables::Table(std::int32_t level) const
{
    if (IsDailyTable(level))
    {
        const DailyTable* day = Daily(DayOfTable(level));
        return day ? day->Shown() : kNoGames;
    }
    return m_tables[Index(level)];
}

void LevelTables::SetToday(std::int32_t day)
{
    // Today only moves forward, so a clock set back brings no forgotten day into range again.
    if (day <= m_today)
        return;
    m_today = day;
    // The map is ordered by day, so the loop can stop at the first day that is kept.
    for (auto it = m_days.begin(); it != m_days.end() && !KeepsDay(it->first);)
        it = m_days.erase(it);
}

const DailyTable* LevelTables::Daily(std::int32_t day) const
{
    const auto found = m_days.find(day);
    return found == m_days.end() ? nullptr : &found->second.table;
}

// Looks days up without creating them; null stands for level 0, an unknown level or a day with no
// entry.
LevelTables::Replays* LevelTables::ReplaysOf(std::int32_t level)
{
    if (IsDailyTable(level))
    {
        const auto found = m_days.find(DayOfTable(level));
        return found == m_days.end() ? nullptr : &found->second.replays;
    }
    return level == 0 || !IsKept(level) ? nullptr : &m_replays[Index(level)];
}

const LevelTables::Replays* LevelTables::ReplaysOf(std::int32_t level) const
{
    if (IsDailyTable(level))
    {
        const auto found = m_days.find(DayOfTable(level));
        return found == m_days.end() ? nullptr : &found->second.replays;
    }
    return level == 0 || !IsKept(level) ? nullptr : &m_replays[Index(level)];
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
    if (IsDailyTable(entry.level))
    {
        const std::int32_t day = DayOfTable(entry.level);
        m_lastDailyId = std::max(m_lastDailyId, entry.id);
        if (!KeepsDay(day))
            return 0;
        // Creates the day on its first entry, which is why the KeepsDay test has to come before.
        return m_days[day].table.Add(entry);
    }
    return Table(entry.level).Add(entry);
}

// Leaves the replays alone: a removed game's replay goes at the next DropReplaysBelowTop of that
// level.
bool LevelTables::Remove(const StoredScore& entry)
{
    if (IsDailyTable(entry.level))
    {
        const auto found = m_days.find(DayOfTable(entry.level));
        return found != m_days.end() && found->second.table.Remove(entry);
    }
    return IsKept(entry.level) && Table(entry.level).Remove(entry);
}

std::int64_t LevelTables::RankOf(const StoredScore& entry) const
{
    return IsKept(entry.level) ? Table(entry.level).RankOf(entry) : 0;
}

void LevelTables::KeepReplay(std::int32_t level, std::int64_t id, ReplayBytes replay)
{
    Replays* replays = ReplaysOf(level);
    // A null replay is not stored, since HasReplay goes by the id's presence alone.
    if (!replay || replays == nullptr)
        return;
    (*replays)[id] = std::move(replay);
    DropReplaysBelowTop(level);
}

void LevelTables::DropReplaysBelowTop(std::int32_t level)
{
    Replays* replays = ReplaysOf(level);
    if (replays == nullptr || replays->empty())
        return;
    // as_const picks the read-only Table, the one that accepts a day's number; the other asserts
    // against it.
    const std::vector<std::int64_t> top = std::as_const(*this).Table(level).TopIds(kReplaysKept);
    const std::unordered_set<std::int64_t> kept(top.begin(), top.end());
    for (auto it = replays->begin(); it != replays->end();)
        it = kept.count(it->first) == 0 ? replays->erase(it) : std::next(it);
}

LevelTables::ReplayBytes LevelTables::ReplayAt(std::int32_t level, std::int64_t rank) const
{
    const Replays* replays = ReplaysOf(level);
    if (replays == nullptr || rank < 1 || rank > kReplaysKept)
        return nullptr;
    const auto found = replays->find(Table(level).IdAt(rank));
    // The caller shares ownership, so the bytes outlive a later drop from the map.
    return found == replays->end() ? nullptr : found->second;
}

bool LevelTables::HasReplay(std::int32_t level, std::int64_t id) const
{
    const Replays* replays = ReplaysOf(level);
    return replays != nullptr && replays->count(id) > 0;
}

std::int64_t LevelTables::LastId() const
{
    // Days may have been erased, so their ids come from the running maximum and the result does
    // not fall when a day is forgotten.
    std::int64_t last = m_lastDailyId;
    for (const ScoreTable& table : m_tables)
        last = std::max(last, table.LastId());
    return last;
}

std::int64_t LevelTables::Count() const
{
    std::int64_t count = 0;
    for (const ScoreTable& table : m_tables)
        count += table.Count();
    for (const auto& day : m_days)
        count += static_cast<std::int64_t>(day.second.table.Games());
    return count;
}

} // namespace scoreserver
