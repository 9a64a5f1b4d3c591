#ifndef GREATGULP_UTCDAYS_HPP
#define GREATGULP_UTCDAYS_HPP

// Days of the daily game, as the score protocol numbers them (days since 1970-01-01, UTC), and
// their dates, shared by the game and the server. Plain arithmetic on the proleptic Gregorian
// calendar (the civil-from-days algorithm), with no time zone and no library behind it.

#include <cstdint>

namespace wire
{

struct CivilDate
{
    int year = 1970;
    int month = 1; ///< 1 to 12
    int day = 1;   ///< 1 to 31
};

/// The day number of a date (which must be a real date).
constexpr std::int32_t DayFromDate(const CivilDate& date)
{
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int monthFromMarch = date.month + (date.month > 2 ? -3 : 9);
    const int dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

/// The date of a day number.
constexpr CivilDate DateFromDay(std::int32_t day)
{
    const std::int32_t z = day + 719468;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t dayOfEra = z - era * 146097;
    const std::int32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int32_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    date.month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

/// Whether the fields make a real date (31 April or 29 February 2027 do not).
constexpr bool IsRealDate(const CivilDate& date)
{
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;
    const CivilDate back = DateFromDay(DayFromDate(date));
    return back.year == date.year && back.month == date.month && back.day == date.day;
}

static_assert(DayFromDate({1970, 1, 1}) == 0, "the first day");
static_assert(DayFromDate({2027, 1, 3}) == 20821, "a day of the daily game");
static_assert(DateFromDay(20821).year == 2027 && DateFromDay(20821).month == 1 && DateFromDay(20821).day == 3,
              "and back");
static_assert(!IsRealDate({2027, 2, 29}) && IsRealDate({2024, 2, 29}), "leap years");

} // namespace wire

#endif
