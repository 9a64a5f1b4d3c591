// The daily game's parts without a server: its days and dates, its seeds and tokens, and the
// day's table that shows each name once, with its best game.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "server/DailyGame.hpp"
#include "server/DailyTable.hpp"
#include "server/GameToken.hpp"
#include "server/LevelTables.hpp"

using namespace scoreserver;
using Check = GameTokenSigner::Check;

namespace
{

// One hour in milliseconds (60 x 60 x 1000), the unit of the times handed to Verify.
constexpr std::int64_t kHour = 3'600'000;

// Lets the tests write dates where the code takes day numbers. A refused date fails the test
// through EXPECT_TRUE but does not stop it, so the caller still gets a number to go on with.
std::int32_t Day(const char* date)
{
    // No accepted date gives -1: that would be 1969-12-31, which ParseDay refuses.
    std::int32_t day = -1;
    EXPECT_TRUE(ParseDay(date, day)) << date;
    return day;
}

// Writes a key file of 32 equal bytes into a fresh temporary folder, loads it the way a server
// would, and deletes both again. The signer is used after the file is gone, so it has to carry the
// key itself.
GameTokenSigner SignerWithKeyByte(std::uint8_t byte)
{
    // Two signers made from the same key file content are two servers of one group.
    char folder[] = "/tmp/greatgulp-daily.XXXXXX";
    // mkdtemp replaces the XXXXXX inside the array, so folder afterwards holds the real name that
    // rmdir needs below.
    const std::string path = std::string(mkdtemp(folder)) + "/token.key";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        for (int i = 0; i < 32; ++i)
            std::fputc(byte, file);
        // Closing flushes the buffered bytes; LoadKeyFile opens the path anew and might otherwise
        // find an empty file.
        std::fclose(file);
    }
    // fopen leaves the permissions to the umask, which often lets others read the file; 0600
    // restricts the key to its owner before it is loaded.
    chmod(path.c_str(), 0600);
    // LoadKeyFile fills an existing signer, so one has to be made first. Its random key also means
    // that a load without effect would make two signers of the same byte disagree.
    GameTokenSigner signer = GameTokenSigner::WithRandomKey();
    std::string error;
    EXPECT_TRUE(GameTokenSigner::LoadKeyFile(path, signer, error)) << error;
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
    return signer;
}

// Builds a stored row in short form. The DailyTable test leaves the table number at 0; the
// LevelTables test passes the number of the table that the row belongs to.
StoredScore Game(std::int64_t id, std::int32_t score, const char* name, std::int32_t table = 0)
{
    return StoredScore(id, score, MakeNameField(name), table);
}

} // namespace

// Days are counted from 1970-01-01 as day 0, in UTC. Both directions are checked, then the
// refusals, then the step from milliseconds to days around a midnight.
TEST(DailyGame, DaysAndDatesRoundTripAndRefuseWhatIsNoDate)
{
    EXPECT_EQ(Day("1970-01-01"), 0);
    // 57 years of 365 days are 20805, the 14 leap days from 1972 to 2024 make 20819 for January
    // 1st, and two more days give 20821.
    EXPECT_EQ(Day("2027-01-03"), 20821);
    EXPECT_EQ(FormatDay(20821), "2027-01-03");
    EXPECT_EQ(FormatDay(Day("2024-02-29")), "2024-02-29");
    std::int32_t day = 0;
    // In turn: a day the month lacks, a month past 12, a date before the epoch, a month without
    // its leading zero, a trailing character, nothing at all, and a word.
    for (const char* wrong : {"2027-02-30", "2027-13-01", "1969-12-31", "2027-1-03", "2027-01-03x", "", "today"})
        EXPECT_FALSE(ParseDay(wrong, day)) << wrong;

    std::int64_t ms = 0;
    ASSERT_TRUE(ParseUtcTime("2027-01-03T23:59:30Z", ms));
    EXPECT_EQ(DayOf(ms), 20821);
    // The time read is half a minute before midnight, hence 30,000 ms to the end of the day.
    EXPECT_EQ(DayEndMs(20821) - ms, 30'000);
    // A date without a time reads as its midnight. That instant is the end of day 20821 and
    // already belongs to day 20822, so a day's end is exclusive.
    ASSERT_TRUE(ParseUtcTime("2027-01-04", ms));
    EXPECT_EQ(ms, DayEndMs(20821));
    EXPECT_EQ(DayOf(ms), 20822);
    EXPECT_FALSE(ParseUtcTime("2027-01-03T24:00:00Z", ms));
    EXPECT_FALSE(ParseUtcTime("2027-01-03 12:00:00", ms));
}

// Walks one full turn of the levels and checks for each day that the same level returns a turn
// later and that the following day has the next entry of kLevels, wrapping from the last to the
// first.
TEST(DailyGame, LevelsCycleEasyMediumHardFromDayToDay)
{
    const std::int32_t first = Day("2027-01-03");
    std::set<std::int32_t> seen;
    for (std::int32_t day = first; day < first + wire::kLevelCount; ++day)
    {
        seen.insert(wire::DailyLevel(day));
        EXPECT_EQ(wire::DailyLevel(day + wire::kLevelCount), wire::DailyLevel(day));
        const int next = (wire::LevelIndex(wire::DailyLevel(day)) + 1) % wire::kLevelCount;
        EXPECT_EQ(wire::DailyLevel(day + 1), wire::kLevels[next].number);
    }
    EXPECT_EQ(static_cast<std::size_t>(wire::kLevelCount), seen.size());
    // The turns go on through the epoch: its first day is easy, the day before it hard.
    EXPECT_EQ(wire::kFirstLevel, wire::DailyLevel(0));
    // In C++ the remainder of a negative number is negative or zero, so a plain day % kLevelCount
    // would give -1 here and not the last index.
    EXPECT_EQ(wire::kLastLevel, wire::DailyLevel(-1));
    EXPECT_EQ(wire::kFirstLevel, wire::DailyLevel(-wire::kLevelCount));
}

// A daily seed depends on the key and the day alone: two signers loaded separately from equal keys
// agree on each of 30 days, and a signer with another key differs on each.
TEST(DailyGame, ServersOfAGroupMakeTheSameSeedEachDayAndAnotherKeyOthers)
{
    const GameTokenSigner one = SignerWithKeyByte(0x11);
    const GameTokenSigner two = SignerWithKeyByte(0x11);
    const GameTokenSigner stranger = SignerWithKeyByte(0x12);
    const std::int32_t day = Day("2027-01-03");
    std::set<std::uint64_t> seeds;
    for (std::int32_t d = day; d < day + 30; ++d)
    {
        EXPECT_EQ(one.DailySeed(d), two.DailySeed(d));
        EXPECT_NE(one.DailySeed(d), stranger.DailySeed(d));
        seeds.insert(one.DailySeed(d));
    }
    // The set drops duplicates, so a size of 30 means that no two of the days share a seed.
    EXPECT_EQ(seeds.size(), 30u) << "each day has a seed of its own";
}

// Issues a daily token at noon, 12 hours before its day ends, and verifies it at later times with
// a grace of 2 hours.
TEST(DailyGame, ADailyTokenIsGoodUntilItsDayEndsAndTheGraceAfter)
{
    const GameTokenSigner signer = SignerWithKeyByte(0x11);
    std::int64_t noon = 0;
    ASSERT_TRUE(ParseUtcTime("2027-01-03T12:00:00Z", noon));
    const std::int64_t end = DayEndMs(DayOf(noon));
    GameTicket issued;
    const std::vector<std::uint8_t> token = signer.IssueDaily(noon, issued);
    EXPECT_TRUE(issued.daily);
    EXPECT_EQ(issued.level, wire::DailyLevel(DayOf(noon)));
    EXPECT_EQ(issued.seed, signer.DailySeed(DayOf(noon)));

    struct Case
    {
        const char* when;
        std::int64_t nowMs;
        Check check;
    };
    // The limit is inclusive: exactly two hours after midnight is still valid, one millisecond
    // later is expired. The second case lies 3 hours after the issue, which would be too late for
    // a plain token.
    const Case cases[] = {
        {"at once", noon, Check::Valid},
        {"past a plain token's lifetime, the day not over", noon + 3 * kHour, Check::Valid},
        {"the day over, within the grace", end + 2 * kHour, Check::Valid},
        {"past the day and its grace", end + 2 * kHour + 1, Check::Expired},
        {"the next evening", end + 20 * kHour, Check::Expired},
    };
    for (const Case& c : cases)
    {
        GameTicket read;
        // The 2 hours mean different things by kind of token: for a daily one they run from the
        // end of its day, for a plain one, as checked further down, from its issue.
        EXPECT_EQ(signer.Verify(token.data(), token.size(), c.nowMs, 2 * kHour, read), c.check) << c.when;
        if (c.check == Check::Valid)
        {
            EXPECT_TRUE(read.daily) << c.when;
            EXPECT_EQ(read.seed, issued.seed) << c.when;
            EXPECT_EQ(read.level, issued.level) << c.when;
        }
    }
    // A plain token issued at the same time keeps its own lifetime.
    GameTicket plain;
    const std::vector<std::uint8_t> level = signer.Issue(3, noon, plain);
    GameTicket read;
    EXPECT_EQ(signer.Verify(level.data(), level.size(), noon + 3 * kHour, 2 * kHour, read), Check::Expired);
    EXPECT_FALSE(read.daily);
    // Turning a plain token into a daily one breaks its signature.
    std::vector<std::uint8_t> turned = level;
    // Just the first byte changes, and the check runs at the time of issue, so the refusal cannot
    // come from expiry.
    turned[0] = 2;
    EXPECT_EQ(signer.Verify(turned.data(), turned.size(), noon, 2 * kHour, read), Check::BadSignature);
}

// Follows one table through additions and removals. Add answers the rank of the name's best game,
// not of the game added, and the games that are not shown stay stored so that one can step up
// later.
TEST(DailyTable, EachNameShowsOnceWithItsBestAndItsNextBestWhenTheBestIsHidden)
{
    DailyTable table;
    EXPECT_EQ(table.Add(Game(1, 500, "Ann")), 1);
    EXPECT_EQ(table.Add(Game(2, 700, "Bob")), 1);
    EXPECT_EQ(table.Add(Game(3, 300, "Ann")), 2) << "a worse game answers the rank of the name's best";
    EXPECT_EQ(table.Add(Game(4, 900, "Ann")), 1) << "a better game takes the name's place";
    EXPECT_EQ(table.Add(Game(5, 900, "Ann")), 1) << "an equal later game leaves the earlier one";
    EXPECT_EQ(table.Add(Game(4, 900, "Ann")), 1) << "a row read twice counts once";
    EXPECT_EQ(table.Shown().Count(), 2);
    // Five rows are stored, ids 1 to 5, though two names show; the second reading of row 4 is not
    // counted.
    EXPECT_EQ(table.Games(), 5u);
    EXPECT_EQ(table.Shown().IdAt(1), 4);
    EXPECT_EQ(table.Shown().IdAt(2), 2);

    // Hidden: the best goes, the next best (the equal later one) shows.
    EXPECT_TRUE(table.Remove(Game(4, 900, "Ann")));
    EXPECT_EQ(table.Shown().IdAt(1), 5);
    // With both games of 900 gone, Ann falls back to her 500 and ranks behind Bob's 700.
    EXPECT_TRUE(table.Remove(Game(5, 900, "Ann")));
    EXPECT_EQ(table.Shown().IdAt(1), 2);
    EXPECT_EQ(table.Shown().IdAt(2), 1);
    // A game that is not the best leaves the table as it was.
    EXPECT_TRUE(table.Remove(Game(3, 300, "Ann")));
    EXPECT_EQ(table.Shown().Count(), 2);
    // Removing a row a second time, or one that was never added, answers false.
    EXPECT_FALSE(table.Remove(Game(3, 300, "Ann")));
    EXPECT_FALSE(table.Remove(Game(9, 100, "Zed")));
    // Shown again: back in its place.
    EXPECT_EQ(table.Add(Game(4, 900, "Ann")), 1);
    EXPECT_EQ(table.Shown().Count(), 2);
}

// LevelTables holds the level tables and one table per day, addressed by DailyTableNumber. Moving
// today forward drops the days that fall out of the kept range, together with their replays.
TEST(DailyTable, DaysAreApartFromTheLevelsAndOnlyTheLastOnesAreKept)
{
    const std::int32_t today = Day("2027-01-03");
    LevelTables tables;
    const LevelTables& shown = tables;
    // Two days kept means today and yesterday, so the game added for today - 2 gets rank 0, which
    // stands for no rank.
    tables.SetDailyDays(2);
    tables.SetToday(today);
    const std::int32_t level = wire::DailyLevel(today);
    EXPECT_EQ(tables.Add(Game(1, 400, "Ann", DailyTableNumber(today))), 1);
    EXPECT_EQ(tables.Add(Game(2, 300, "Ann", DailyTableNumber(today - 1))), 1);
    EXPECT_EQ(tables.Add(Game(3, 200, "Ann", DailyTableNumber(today - 2))), 0) << "a day no longer kept";
    // Bob's game goes into the table of today's own daily level, the place where Ann's daily games
    // would turn up if the two were mixed.
    EXPECT_EQ(tables.Add(Game(4, 100, "Bob", level)), 1);
    EXPECT_EQ(shown.Table(level).Count(), 1) << "the daily games are in no level's table";
    EXPECT_EQ(shown.Table(DailyTableNumber(today)).Count(), 1);
    EXPECT_EQ(shown.Table(DailyTableNumber(today - 1)).Count(), 1);
    EXPECT_EQ(shown.Table(DailyTableNumber(today - 2)).Count(), 0);
    EXPECT_EQ(tables.LastId(), 4);

    auto replay = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    tables.KeepReplay(DailyTableNumber(today), 1, replay);
    ASSERT_NE(tables.ReplayAt(DailyTableNumber(today), 1), nullptr);
    EXPECT_EQ(*tables.ReplayAt(DailyTableNumber(today), 1), *replay);
    // A replay is found by table and id together: id 1 under the level's number gives nothing.
    EXPECT_EQ(tables.ReplayAt(level, 1), nullptr);

    // The next day: the day before yesterday goes, with its replays.
    tables.SetToday(today + 1);
    EXPECT_EQ(tables.Daily(today - 1), nullptr);
    ASSERT_NE(tables.Daily(today), nullptr);
    EXPECT_NE(tables.ReplayAt(DailyTableNumber(today), 1), nullptr);
    tables.SetToday(today + 2);
    EXPECT_EQ(tables.Daily(today), nullptr);
    EXPECT_EQ(tables.ReplayAt(DailyTableNumber(today), 1), nullptr);

    // One day asked for: yesterday's stays too, for the games started before midnight.
    LevelTables oneDay;
    oneDay.SetDailyDays(1);
    oneDay.SetToday(today);
    EXPECT_EQ(oneDay.Add(Game(1, 400, "Ann", DailyTableNumber(today - 1))), 1);
    EXPECT_EQ(oneDay.Add(Game(2, 400, "Ann", DailyTableNumber(today - 2))), 0);
    // Every day kept with 0.
    LevelTables everyDay;
    everyDay.SetToday(today);
    // SetDailyDays is not called on this object, so its default keeps even a game 400 days old.
    EXPECT_EQ(everyDay.Add(Game(1, 400, "Ann", DailyTableNumber(today - 400))), 1);
}
