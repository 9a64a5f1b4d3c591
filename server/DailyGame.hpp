#ifndef SCORESERVER_DAILYGAME_HPP
#define SCORESERVER_DAILYGAME_HPP

#include <cstdint>
#include <string>

#include "net/protocol/WireProtocol.hpp"

namespace scoreserver
{

/// Milliseconds in a UTC day.
constexpr std::int64_t kMsPerDay = wire::kSecondsPerDay * 1000;

/// The UTC day (its number since 1970-01-01) that the wall-clock time `ms` falls in.
std::int32_t DayOf(std::int64_t ms);
/// The wall-clock time at which `day` ends (the first millisecond of the next day).
std::int64_t DayEndMs(std::int32_t day);

/// The table number of the daily game of `day`, beside the levels' 0, 2, 3 and 4: the stores keep
/// it where a verified game's level goes, so that a day's games are stored, read back, moderated
/// and pruned of replays as a level's are, and never enter a level's table.
constexpr std::int32_t kDailyTableBase = 1000000;
constexpr std::int32_t DailyTableNumber(std::int32_t day)
{
    return kDailyTableBase + day;
}
constexpr bool IsDailyTable(std::int32_t table)
{
    return table >= kDailyTableBase;
}
constexpr std::int32_t DayOfTable(std::int32_t table)
{
    return table - kDailyTableBase;
}

/// Reads a date "YYYY-MM-DD" (a UTC day); false for anything else, or a day before 1970.
bool ParseDay(const std::string& text, std::int32_t& day);
/// Reads a UTC time "YYYY-MM-DD" (its midnight) or "YYYY-MM-DDTHH:MM:SSZ" into milliseconds since 1970.
bool ParseUtcTime(const std::string& text, std::int64_t& ms);
/// The date of `day`, "YYYY-MM-DD".
std::string FormatDay(std::int32_t day);

/// The server's wall clock, in milliseconds since 1970, which tokens are dated and days are told with.
/// For tests it can be set to start at a chosen time (then it runs on at the real rate from there).
class ServerClock
{
public:
    static std::int64_t NowMs();
    /// From now on the clock reads `ms` and runs on from there.
    static void StartAt(std::int64_t ms);
};

} // namespace scoreserver

#endif // SCORESERVER_DAILYGAME_HPP
