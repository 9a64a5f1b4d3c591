/*
 * Converts between milliseconds since 1970, UTC day numbers and date text, and supplies the clock.
 * Both parsers get their fields with sscanf and leave range and calendar checks to UtcSeconds,
 * writing their out parameter only on success. The one piece of shared state is an atomic offset
 * that StartAt stores and NowMs adds.
 */
#include "server/DailyGame.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace scoreserver
{
namespace
{

/// What ServerClock adds to the system clock: 0 unless a test set it.
std::atomic<std::int64_t> g_clockOffsetMs{0};

std::int64_t SystemNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// Seconds since 1970 of a calendar date and time in UTC, or -1 when the fields are out of range.
std::int64_t UtcSeconds(int year, int month, int dayOfMonth, int hour, int minute, int second)
{
    // No year before 1970 passes, so a valid result is never negative and -1 can only mean
    // failure.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31 || hour < 0
        || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return -1;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = dayOfMonth;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const std::time_t seconds = timegm(&fields);
    // timegm moves 31 February to March: such a date is no date.
    std::tm back{};
    // 31 April comes back as 1 May, so its day 1 differs from the 31 asked for.
    if (seconds < 0 || gmtime_r(&seconds, &back) == nullptr || back.tm_mday != dayOfMonth || back.tm_mon != month - 1)
        return -1;
    return static_cast<std::int64_t>(seconds);
}

} // namespace

std::int32_t DayOf(std::int64_t ms)
{
    // Division truncates toward zero, so negative times are shifted first to round down: -1 ms
    // gives day -1, not day 0.
    const std::int64_t day = ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay;
    return static_cast<std::int32_t>(day);
}

std::int64_t DayEndMs(std::int32_t day)
{
    return (static_cast<std::int64_t>(day) + 1) * kMsPerDay;
}

bool ParseDay(const std::string& text, std::int32_t& day)
{
    int year = 0, month = 0, dayOfMonth = 0, used = 0;
    // %n stores the characters consumed and is not counted in the 3. "2024-1-011" has ten
    // characters but stops after nine, so it is refused.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &dayOfMonth, &used) != 3
        || used != 10)
        return false;
    const std::int64_t seconds = UtcSeconds(year, month, dayOfMonth, 0, 0, 0);
    if (seconds < 0)
        return false;
    day = static_cast<std::int32_t>(seconds / wire::kSecondsPerDay);
    return true;
}

bool ParseUtcTime(const std::string& text, std::int64_t& ms)
{
    std::int32_t day = 0;
    if (ParseDay(text, day))
    {
        ms = static_cast<std::int64_t>(day) * kMsPerDay;
        return true;
    }
    int year = 0, month = 0, dayOfMonth = 0, hour = 0, minute = 0, second = 0, used = 0;
    // If the closing Z is missing, sscanf still returns 6, but `used` stays 0.
    if (text.size() != 20
        || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &year, &month, &dayOfMonth, &hour, &minute, &second,
                       &used)
               != 6
        || used != 20)
        return false;
    const std::int64_t seconds = UtcSeconds(year, month, dayOfMonth, hour, minute, second);
    if (seconds < 0)
        return false;
    ms = seconds * 1000;
    return true;
}

std::string FormatDay(std::int32_t day)
{
    const std::time_t seconds = static_cast<std::time_t>(day) * wire::kSecondsPerDay;
    std::tm fields{};
    char text[40] = "?";
    if (gmtime_r(&seconds, &fields) != nullptr)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
    return text;
}

std::int64_t ServerClock::NowMs()
{
    return SystemNowMs() + g_clockOffsetMs.load(std::memory_order_relaxed);
}

void ServerClock::StartAt(std::int64_t ms)
{
    // With the system clock at 1000, StartAt(5000) stores 4000; 200 ms later NowMs gives 1200 +
    // 4000 = 5200.
    g_clockOffsetMs.store(ms - SystemNowMs(), std::memory_order_relaxed);
}

} // namespace scoreserver
