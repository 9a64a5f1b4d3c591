#ifndef SCORESERVER_DAILYTABLE_HPP
#define SCORESERVER_DAILYTABLE_HPP

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/ScoreTable.hpp"

namespace scoreserver
{

/// The table of one day's daily game: each name once, with its best game (the higher score, or
/// the earlier of equal ones). Every visible game of the day is kept, so that when an operator
/// hides a name's best, its next best shows in its place. A day holds what players played in
/// one day: a few entries per name, so looking through a name's games costs little.
/// Not thread-safe: the network thread owns it.
class DailyTable
{
public:
    /// Adds a game of the day; the rank of its name's best game afterwards.
    std::int64_t Add(const StoredScore& entry);
    /// Takes a game out (hidden); its name's next best game, if any, shows in its place.
    bool Remove(const StoredScore& entry);

    /// The ranked table: one entry per name.
    const ScoreTable& Shown() const { return m_shown; }
    /// Games of the day, every name's counted.
    std::size_t Games() const { return m_games; }

private:
    static bool Better(const StoredScore& a, const StoredScore& b);
    /// The best of `games`, which must not be empty.
    static const StoredScore& Best(const std::vector<StoredScore>& games);

    ScoreTable m_shown;
    std::unordered_map<std::string, std::vector<StoredScore>> m_byName;
    std::size_t m_games = 0;
};

} // namespace scoreserver

#endif // SCORESERVER_DAILYTABLE_HPP
