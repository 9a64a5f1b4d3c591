#ifndef GREATGULP_DAILYRECORD_HPP
#define GREATGULP_DAILYRECORD_HPP

#include <cstdint>
#include <map>
#include <string>

/// The player's own daily games, kept with the player's files in "dailies": the best score of each
/// day played (days since 1970-01-01, UTC, written as dates) and from it the run of days in a row.
///
/// The file is text, one "YYYY-MM-DD SCORE" line a day after a first line "greatgulp dailies 1".
/// A missing file is an empty record. A damaged one keeps every good line it holds, says what is
/// wrong in one line on standard error, and is copied to "dailies.damaged" before it is written
/// again: nothing the player had is lost.
class DailyRecord
{
public:
    static constexpr const char* FileName = "dailies";

    /// Where the record lives: "dailies" in the player's folder.
    static std::string Path();

    explicit DailyRecord(std::string path = Path());

    /// Reads the file; false when it is damaged (its good lines are kept).
    bool Load();
    /// Reads the record from a file's bytes; false, with `error` saying where, when they are
    /// damaged (the good lines are kept).
    bool LoadFromBytes(const std::string& bytes, std::string& error);
    /// Writes the record through a new file renamed over the old one (a damaged one copied aside
    /// first); false, said on standard error, when that fails.
    bool Save();
    std::string ToBytes() const;

    /// A daily game of `day` ended with `score`: kept when it is the day's best. True when it is.
    bool Record(std::int32_t day, std::int32_t score);

    /// The best score of `day`, -1 when it was not played.
    std::int32_t BestOf(std::int32_t day) const;
    /// The days in a row played up to `day` (0 when `day` was not played).
    int RunUpTo(std::int32_t day) const;
    /// Days played.
    std::size_t DaysPlayed() const { return m_best.size(); }

    /// "2027-01-03".
    static std::string FormatDay(std::int32_t day);
    /// Reads "YYYY-MM-DD"; false for anything else.
    static bool ParseDay(const std::string& text, std::int32_t& day);

private:
    std::string m_path;
    std::map<std::int32_t, std::int32_t> m_best;
    /// The file read was damaged: it is copied aside before it is replaced.
    bool m_damagedOnDisk = false;
};

#endif
