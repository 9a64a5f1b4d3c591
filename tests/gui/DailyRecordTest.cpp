// The player's own daily games: the best of each day, the run of days in a row, and a file that
// loses nothing when it is damaged.
#include "gui/DailyRecord.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>
#include <string>

namespace fs = std::filesystem;

namespace
{

// A date that does not parse fails the test and names itself, but the test runs on with whatever
// ParseDay left in day, 0 if it left it alone.
std::int32_t Day(const char* date)
{
    std::int32_t day = 0;
    EXPECT_TRUE(DailyRecord::ParseDay(date, day)) << date;
    return day;
}

// Binary mode keeps line ends as they are on disk, so the tests compare exact bytes. A file that
// cannot be opened reads as an empty string.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DailyRecordFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder = fs::temp_directory_path() / ("greatgulp-dailies-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path File() const { return m_folder / DailyRecord::FileName; }

    fs::path m_folder;
};

} // namespace

TEST(DailyRecord, KeepsEachDaysBestAndCountsTheDaysInARow)
{
    DailyRecord record("unused");
    const std::int32_t first = Day("2027-01-01");
    EXPECT_TRUE(record.Record(first, 500));
    EXPECT_FALSE(record.Record(first, 400)) << "a worse game of the same day";
    EXPECT_FALSE(record.Record(first, 500));
    EXPECT_TRUE(record.Record(first, 600));
    EXPECT_TRUE(record.Record(first + 1, 100));
    // A score of 0 still makes a day played: it counts in the run below, while a day without a
    // game reads as -1.
    EXPECT_TRUE(record.Record(first + 2, 0));
    // Day first + 3 is left out on purpose: the gap ends the run of three, gives 0 for the missing
    // day itself and lets the run start again at 1.
    EXPECT_TRUE(record.Record(first + 4, 300));
    EXPECT_EQ(record.BestOf(first), 600);
    EXPECT_EQ(record.BestOf(first + 3), -1);
    EXPECT_EQ(record.RunUpTo(first + 2), 3);
    EXPECT_EQ(record.RunUpTo(first + 3), 0);
    EXPECT_EQ(record.RunUpTo(first + 4), 1);
    EXPECT_EQ(record.DaysPlayed(), 4u);
    EXPECT_EQ(record.ToBytes(), "greatgulp dailies 1\n2027-01-01 600\n2027-01-02 100\n2027-01-03 0\n2027-01-05 300\n");
}

TEST(DailyRecord, DatesReadOnlyAsRealDays)
{
    EXPECT_EQ(Day("1970-01-01"), 0);
    // 57 years of 365 days from 1970 to 2026 make 20805, the 14 leap days make 20819 for
    // 2027-01-01, and two days more give 20821.
    EXPECT_EQ(Day("2027-01-03"), 20821);
    EXPECT_EQ(DailyRecord::FormatDay(20821), "2027-01-03");
    EXPECT_EQ(DailyRecord::FormatDay(Day("2028-02-29")), "2028-02-29");
    std::int32_t day = 0;
    // In order: no leap year, month zero, digits missing, a short year, a day before day 0, a
    // letter for a digit, and nothing at all.
    for (const char* wrong : {"2027-02-29", "2027-00-10", "2027-1-1", "27-01-03", "1969-12-31", "2027-01-0x", ""})
        EXPECT_FALSE(DailyRecord::ParseDay(wrong, day)) << wrong;
}

TEST(DailyRecord, ADamagedFileKeepsItsGoodLinesAndIsCopiedAsideBeforeItIsWritten)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string kept; ///< the record read back, as it writes itself
    };
    const std::string header = "greatgulp dailies 1\n";
    // Each case must be reported as damaged and still keep its good lines; a missing header alone
    // costs no line. The PNG bytes are given with their length, 10, because a plain C string would
    // end at the first zero.
    const Case cases[] = {
        {"a line of nonsense", header + "2027-01-01 500\nnonsense\n2027-01-02 700\n",
         header + "2027-01-01 500\n2027-01-02 700\n"},
        {"no header", "2027-01-01 500\n", header + "2027-01-01 500\n"},
        {"a date that is no date", header + "2027-02-30 5\n2027-01-01 5\n", header + "2027-01-01 5\n"},
        {"a negative score", header + "2027-01-01 -5\n", header},
        {"a score too large", header + "2027-01-01 99999999999\n", header},
        {"bytes of another file", std::string("\x89PNG\r\n\x1a\n\0\0", 10), header},
    };
    for (const Case& c : cases)
    {
        DailyRecord parsed("unused");
        std::string error;
        EXPECT_FALSE(parsed.LoadFromBytes(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(parsed.ToBytes(), c.kept) << c.what;
    }
    // A carriage return before the line end and an empty line are not damage; both are gone when
    // the record writes itself.
    DailyRecord good("unused");
    std::string error;
    EXPECT_TRUE(good.LoadFromBytes(header + "2027-01-01 500\r\n\n2027-01-02 7\n", error)) << error;
    EXPECT_EQ(good.ToBytes(), header + "2027-01-01 500\n2027-01-02 7\n");
}

TEST_F(DailyRecordFile, AMissingFileIsAnEmptyRecordAndADamagedOneLosesNothing)
{
    DailyRecord fresh(File().string());
    EXPECT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.DaysPlayed(), 0u);
    ASSERT_TRUE(fresh.Record(Day("2027-01-03"), 42));
    ASSERT_TRUE(fresh.Save());
    EXPECT_EQ(Read(File()), "greatgulp dailies 1\n2027-01-03 42\n");

    const std::string damaged = "greatgulp dailies 1\n2027-01-03 42\ngarbage\n";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Load reads it.
    std::ofstream(File(), std::ios::binary) << damaged;
    DailyRecord record(File().string());
    // False reports the damage, yet the good line is loaded and can be built on.
    EXPECT_FALSE(record.Load());
    EXPECT_EQ(record.BestOf(Day("2027-01-03")), 42);
    EXPECT_FALSE(fs::exists(File().string() + ".damaged")) << "reading changes nothing";
    ASSERT_TRUE(record.Record(Day("2027-01-04"), 7));
    ASSERT_TRUE(record.Save());
    // The copy is made by Save and holds the old bytes whole, garbage included, while the file
    // itself now has only good lines.
    EXPECT_EQ(Read(File().string() + ".damaged"), damaged);
    EXPECT_EQ(Read(File()), "greatgulp dailies 1\n2027-01-03 42\n2027-01-04 7\n");
}
