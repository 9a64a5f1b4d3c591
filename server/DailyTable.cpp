/*
 * Files every game of the day under its name and mirrors each name's best into the ranked table
 * m_shown. Add and Remove must change both together, and a name whose last game goes is erased,
 * because Best needs a non-empty list.
 */
#include "server/DailyTable.hpp"

#include <algorithm>

namespace scoreserver
{
namespace
{

std::string NameKey(const NameField& name)
{
    return std::string(name.begin(), name.end());
}

} // namespace

bool DailyTable::Better(const StoredScore& a, const StoredScore& b)
{
    return a.score != b.score ? a.score > b.score : a.id < b.id;
}

const StoredScore& DailyTable::Best(const std::vector<StoredScore>& games)
{
    // Better puts the better game first, so the minimum is the best.
    return *std::min_element(games.begin(), games.end(), Better);
}

std::int64_t DailyTable::Add(const StoredScore& entry)
{
    std::vector<StoredScore>& games = m_byName[NameKey(entry.name)];
    // A repeated id is neither stored nor counted again.
    if (std::any_of(games.begin(), games.end(), [&](const StoredScore& game) { return game.id == entry.id; }))
        return m_shown.RankOf(Best(games));
    if (games.empty())
    {
        games.push_back(entry);
        ++m_games;
        return m_shown.Add(entry);
    }
    // A copy, because push_back may reallocate and leave a reference dangling.
    const StoredScore best = Best(games);
    games.push_back(entry);
    ++m_games;
    if (!Better(entry, best))
        return m_shown.RankOf(best);
    // The old best leaves first, so the name never holds two ranks.
    m_shown.Remove(best);
    return m_shown.Add(entry);
}

bool DailyTable::Remove(const StoredScore& entry)
{
    const auto found = m_byName.find(NameKey(entry.name));
    if (found == m_byName.end())
        return false;
    std::vector<StoredScore>& games = found->second;
    const auto game =
        std::find_if(games.begin(), games.end(), [&](const StoredScore& kept) { return kept.id == entry.id; });
    if (game == games.end())
        return false;
    // Copied because erase would invalidate it.
    const StoredScore removed = *game;
    const bool wasBest = m_shown.Remove(removed);
    games.erase(game);
    --m_games;
    if (games.empty())
        m_byName.erase(found);
    else if (wasBest)
        m_shown.Add(Best(games));
    return true;
}

} // namespace scoreserver
