/*
 * Keeps one best score per day in a map sorted by day and moves it to and from a small text file.
 * Loading feeds each readable line through the same Record call that a finished game uses, so both
 * obey one rule: the higher score wins. Save writes the whole map over the file, so Load must come
 * before Record and Save, or the days already on disk are replaced. Load also sets the damage flag
 * that makes Save copy the old file aside first.
 */
#include "gui/DailyRecord.hpp"

#include "gui/PlayerFiles.hpp"
#include "net/protocol/UtcDays.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

namespace
{

constexpr const char* Header = "greatgulp dailies 1";
/// Days a record may name: from 1970 to the year 9999.
constexpr std::int32_t LastDay = wire::DayFromDate({9999, 12, 31});

bool ReadNumber(const std::string& text, std::size_t from, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = from; i < from + count; ++i)
    {
        // The bounds test comes first, so a text that is too short fails here instead of being
        // read past its end.
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::string DailyRecord::Path()
{
    return (PlayerFiles::Folder() / FileName).string();
}

DailyRecord::DailyRecord(std::string path)
    : m_path(std::move(path))
{
}

std::string DailyRecord::FormatDay(std::int32_t day)
{
    const wire::CivilDate date = wire::DateFromDay(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool DailyRecord::ParseDay(const std::string& text, std::int32_t& day)
{
    wire::CivilDate date;
    // The tests run left to right: the three fields are filled before the year and the calendar
    // are checked, and `day` is written only when all of them pass.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ReadNumber(text, 0, 4, date.year)
        || !ReadNumber(text, 5, 2, date.month) || !ReadNumber(text, 8, 2, date.day) || date.year < 1970
        || !wire::IsRealDate(date))
        return false;
    day = wire::DayFromDate(date);
    return true;
}

bool DailyRecord::Load()
{
    m_best.clear();
    m_damagedOnDisk = false;
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return true; // the first daily game: nothing yet
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    if (LoadFromBytes(bytes.str(), error))
        return true;
    m_damagedOnDisk = true;
    std::cerr << "The daily games file " << m_path << " is damaged (" << error << "); its good lines are kept"
              << " and the file is copied to " << m_path << ".damaged before it is written again." << std::endl;
    return false;
}

bool DailyRecord::LoadFromBytes(const std::string& bytes, std::string& error)
{
    m_best.clear();
    error.clear();
    std::istringstream in(bytes);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1)
        {
            // A wrong first line is still tried as a day's line below, so a file that lost only
            // its header keeps its first score.
            if (line != Header)
                error = "line 1 is not \"" + std::string(Header) + "\"";
            if (line == Header)
                continue;
        }
        if (line.empty())
            continue;
        std::int32_t day = 0;
        const std::size_t space = line.find(' ');
        const std::string score = space == std::string::npos ? std::string() : line.substr(space + 1);
        // Nine digits at most keep the value, up to 999999999, within 32 bits, so the conversion
        // below can't overflow.
        const bool scoreIsNumber =
            !score.empty() && score.size() <= 9 && score.find_first_not_of("0123456789") == std::string::npos;
        if (space == std::string::npos || !ParseDay(line.substr(0, space), day) || day > LastDay || !scoreIsNumber)
        {
            // Only the first fault is reported; later bad lines are skipped quietly.
            if (error.empty())
                error = "line " + std::to_string(number) + " is not a date and a score";
            continue;
        }
        // A day listed twice keeps its higher score, whatever the order of the lines.
        Record(day, static_cast<std::int32_t>(std::stol(score)));
    }
    return error.empty();
}

std::string DailyRecord::ToBytes() const
{
    std::string bytes = std::string(Header) + "\n";
    for (const auto& [day, score] : m_best)
        bytes += FormatDay(day) + " " + std::to_string(score) + "\n";
    return bytes;
}

bool DailyRecord::Save()
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (m_damagedOnDisk)
    {
        // What could not be read stays where the player can find it.
        fs::copy_file(m_path, m_path + ".damaged", fs::copy_options::overwrite_existing, error);
        if (error)
        {
            std::cerr << "Could not keep the damaged daily games file " << m_path << " aside; it is left as it is."
                      << std::endl;
            return false;
        }
        // Cleared once the copy exists, so a later Save doesn't overwrite that copy with the
        // rewritten file.
        m_damagedOnDisk = false;
    }
    const std::string temporary = m_path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToBytes();
        out.flush();
        // Tested after the flush, so that a failed write is seen before the old file is replaced.
        if (!out)
        {
            std::cerr << "Could not write the daily games file " << m_path << "!" << std::endl;
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, m_path, error);
    if (error)
    {
        std::cerr << "Could not write the daily games file " << m_path << "!" << std::endl;
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool DailyRecord::Record(std::int32_t day, std::int32_t score)
{
    // Negative scores are refused, which leaves -1 free for BestOf to mean "not played".
    if (day < 0 || score < 0)
        return false;
    const auto found = m_best.find(day);
    if (found != m_best.end() && found->second >= score)
        return false;
    m_best[day] = score;
    return true;
}

std::int32_t DailyRecord::BestOf(std::int32_t day) const
{
    const auto found = m_best.find(day);
    return found == m_best.end() ? -1 : found->second;
}

int DailyRecord::RunUpTo(std::int32_t day) const
{
    int run = 0;
    // Counts back from `day` to the first gap: with days 7, 9 and 10 kept, day 10 gives 2.
    while (m_best.count(day - run) > 0)
        ++run;
    return run;
}
