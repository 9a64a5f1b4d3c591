/*
 * Checks the table that ranks scores from the highest down and puts equal scores in the order they
 * came. Add stores a game and returns its rank, counted from 1; Page reads a range of ranks back
 * and reports through its last argument where the range really starts. Small cases are written out
 * by hand, and thousands of random scores are compared with a sorted copy or with a second table
 * filled another way. The random generators have fixed seeds, so a failure repeats on the next
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "server/ScoreTable.hpp"

using namespace scoreserver;

namespace
{

// Turns records into pairs of score and name, which compare as a whole page and print readably
// when a test fails.
std::vector<std::pair<std::int32_t, std::string>> Entries(const std::vector<ScoreRecord>& records)
{
    std::vector<std::pair<std::int32_t, std::string>> entries;
    for (const ScoreRecord& record : records)
        entries.emplace_back(record.score, NameFromField(record.name));
    return entries;
}

} // namespace

// Each expected rank holds at the moment of adding: the second 100 comes third, behind 200 and the
// first 100, and the third 100 comes fifth once 300 has arrived. Later games move the earlier ones
// down without changing the order among equals.
TEST(ScoreTable, HigherScoresRankFirstAndEarlierSubmissionsWinTies)
{
    ScoreTable table;
    EXPECT_EQ(table.Add(100, MakeNameField("a")), 1);
    EXPECT_EQ(table.Add(200, MakeNameField("b")), 1);
    EXPECT_EQ(table.Add(100, MakeNameField("c")), 3);
    EXPECT_EQ(table.Add(300, MakeNameField("d")), 1);
    EXPECT_EQ(table.Add(100, MakeNameField("e")), 5);
    EXPECT_EQ(table.Add(0, MakeNameField("f")), 6);

    // Starts at a value that Page is not expected to give, so a call that left it unset would
    // show.
    std::int64_t first = -1;
    const auto page = Entries(table.Page(1, 10, 100, first));
    EXPECT_EQ(first, 1);
    const std::vector<std::pair<std::int32_t, std::string>> expected = {{300, "d"}, {200, "b"}, {100, "a"},
                                                                        {100, "c"}, {100, "e"}, {0, "f"}};
    EXPECT_EQ(page, expected);
}

TEST(ScoreTable, AStoredEntryIsFoundAtItsRankNowAndAnAbsentOneAtNone)
{
    ScoreTable table;
    const StoredScore first{1, 100, MakeNameField("a")};
    const StoredScore tied{2, 100, MakeNameField("b")};
    table.Add(first);
    table.Add(tied);
    EXPECT_EQ(table.RankOf(first), 1);
    EXPECT_EQ(table.RankOf(tied), 2);
    table.Add(StoredScore{3, 500, MakeNameField("c")});
    EXPECT_EQ(table.RankOf(first), 2) << "a better game since moves it down";
    // An entry is matched by its id and its score together; 0 means that it is not in the table.
    EXPECT_EQ(table.RankOf(StoredScore{9, 100, MakeNameField("a")}), 0) << "same score, another row";
    EXPECT_EQ(table.RankOf(StoredScore{1, 101, MakeNameField("a")}), 0) << "same row, another score";
    ASSERT_TRUE(table.Remove(first));
    EXPECT_EQ(table.RankOf(first), 0);
    // The 500 had moved this entry to third place; removing the one above brings it back to
    // second.
    EXPECT_EQ(table.RankOf(tied), 2);
}

// Scores fall from 1000 to 851 in the order of adding, so the entry named p followed by n has rank
// n, and a page's first name proves where it starts.
TEST(ScoreTable, PagesKeepToExistingRanksAndTheLimit)
{
    ScoreTable table;
    for (std::int32_t i = 0; i < 150; ++i)
        table.Add(1000 - i, MakeNameField("p" + std::to_string(i + 1)));

    struct Case
    {
        std::int64_t first, last;
        std::int64_t expectedFirst;
        std::size_t expectedSize;
    };
    // Ranges are cut to the ranks 1 to 150 and then to 100 records: 0..5 becomes 1..5, 141..160
    // gives 10, and 120 to the end gives 31. An empty result reports 0 as its first rank. The
    // range from INT32_MIN to INT32_MAX is wider than 32 bits can count, which a size computed in
    // 32 bits would get wrong.
    const Case cases[] = {
        {1, 10, 1, 10},
        {11, 20, 11, 10},
        {-9, 0, 0, 0},
        {0, 5, 1, 5},
        {141, 160, 141, 10},
        {150, 150, 150, 1},
        {151, 160, 0, 0},
        {20, 10, 0, 0},
        {1, 1000, 1, 100},
        {INT32_MIN, INT32_MAX, 1, 100},
        {120, INT32_MAX, 120, 31},
    };
    for (const Case& c : cases)
    {
        std::int64_t first = -1;
        const auto records = table.Page(c.first, c.last, 100, first);
        EXPECT_EQ(first, c.expectedFirst) << c.first << ".." << c.last;
        ASSERT_EQ(records.size(), c.expectedSize) << c.first << ".." << c.last;
        if (!records.empty())
        { // ranks equal the insertion number here
            EXPECT_EQ(NameFromField(records.front().name), "p" + std::to_string(first));
        }
    }
}

// Compares the table with a plain list, first the rank of each addition and then the complete
// order, page by page.
TEST(ScoreTable, AgreesWithASortedCopyOnRandomScores)
{
    std::mt19937 random(7);
    ScoreTable table;
    struct Entry
    {
        std::int32_t score;
        int order;
    };
    std::vector<Entry> all;
    for (int i = 0; i < 3000; ++i)
    {
        // Just 200 different scores for 3000 entries, so ties are frequent and their order is
        // really tested.
        const auto score = static_cast<std::int32_t>(random() % 200);
        const std::int64_t rank = table.Add(score, MakeNameField("n" + std::to_string(i)));
        all.push_back({score, i});
        // The new entry is already in the list, so the count includes it: with two higher and one
        // equal score before it, the result is 4, behind its equal.
        const auto higher = std::count_if(all.begin(), all.end(), [&](const Entry& e) { return e.score >= score; });
        ASSERT_EQ(rank, higher) << "entry " << i;
    }
    // The sort has to be stable, as it compares scores alone and must leave equal ones in the
    // order they were added.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    std::int64_t first = 0;
    for (std::int64_t start = 1; start <= 3000; start += 100)
    {
        const auto records = table.Page(start, start + 99, 100, first);
        ASSERT_EQ(records.size(), 100u);
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            // Rank 1 is index 0, hence the -1.
            const Entry& expected = all[static_cast<std::size_t>(start - 1) + i];
            ASSERT_EQ(records[i].score, expected.score);
            ASSERT_EQ(NameFromField(records[i].name), "n" + std::to_string(expected.order));
        }
    }
}

TEST(ScoreTable, LoadingAllAtOnceRanksLikeAddingOneByOne)
{
    std::mt19937 random(11);
    std::vector<StoredScore> stored;
    ScoreTable oneByOne;
    for (int i = 0; i < 2000; ++i)
    {
        // The ids run from 1 in the order of submission, which settles ties in the loaded table
        // just as the order of the calls does in the other.
        stored.push_back(
            StoredScore{i + 1, static_cast<std::int32_t>(random() % 50), MakeNameField("s" + std::to_string(i))});
        oneByOne.Add(stored.back().score, stored.back().name);
    }
    ScoreTable loaded;
    loaded.AddAll(stored);
    ASSERT_EQ(loaded.Count(), 2000);
    // New submissions after the load continue the submission order.
    EXPECT_EQ(loaded.Add(25, MakeNameField("late")), oneByOne.Add(25, MakeNameField("late")));

    std::int64_t firstA = 0;
    std::int64_t firstB = 0;
    // The late game makes 2001 entries, so the last round reads a page with a single record.
    for (std::int64_t start = 1; start <= 2001; start += 100)
    {
        const auto a = loaded.Page(start, start + 99, 100, firstA);
        const auto b = oneByOne.Page(start, start + 99, 100, firstB);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            ASSERT_EQ(a[i].score, b[i].score);
            ASSERT_EQ(a[i].name, b[i].name);
        }
    }
}

TEST(ScoreTable, TiesStayInOrderPastThe32BitSubmissionCount)
{
    ScoreTable table;
    // Six ids from 2^32 - 3 to 2^32 + 2 cross the 32-bit limit. Cut to 32 bits, the fourth would
    // become 0 and rank before the first three.
    const std::int64_t nearLimit = (std::int64_t{1} << 32) - 3;
    std::vector<std::string> expected;
    for (std::int64_t id = nearLimit; id < nearLimit + 6; ++id)
    {
        const std::string name = "t" + std::to_string(id - nearLimit);
        // Every entry ties: each ranks behind all the earlier ones, none replaces another.
        EXPECT_EQ(table.Add(StoredScore{id, 500, MakeNameField(name)}), id - nearLimit + 1);
        expected.push_back(name);
    }
    EXPECT_EQ(table.Add(700, MakeNameField("later")), 1);
    // An Add without an id takes the one after the highest so far, nearLimit + 5.
    EXPECT_EQ(table.LastId(), nearLimit + 6);
    EXPECT_EQ(table.Count(), 7);

    std::int64_t first = 0;
    // Rank 1 belongs to the 700, so the six tied entries start at rank 2.
    const auto page = Entries(table.Page(2, 7, 100, first));
    ASSERT_EQ(page.size(), 6u);
    for (std::size_t i = 0; i < page.size(); ++i)
        EXPECT_EQ(page[i].second, expected[i]);
}

TEST(ScoreTable, ABoundedTableExpiresTheOldestScoresOutsideTheTop)
{
    ScoreTable table;
    // At most five entries stay, and the best two are exempt from expiry.
    table.SetBound(5, 2);
    // Scores in the order they arrive; the best two (90 and 80) arrive early and stay.
    const std::int32_t scores[] = {90, 10, 80, 20, 30, 40, 50, 60};
    // The sixth score pushes out 10, the seventh 20 and the eighth 30: each time the oldest
    // outside the best two, which need not be the lowest.
    for (std::size_t i = 0; i < std::size(scores); ++i)
        table.Add(scores[i], MakeNameField("n" + std::to_string(i)));
    std::int64_t first = 0;
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {90, "n0"}, {80, "n2"}, {60, "n7"}, {50, "n6"}, {40, "n5"}};
    EXPECT_EQ(Entries(table.Page(1, 10, 10, first)), expected);
    EXPECT_EQ(table.Expired(), 3);
    // The table holds five entries, yet it is not full even for a limit of 1, because it makes
    // room by expiry.
    EXPECT_FALSE(table.Full(1));
    // A rank is counted after the expiry it causes: 45 is fourth among 90, 80, 60, 50, 45.
    EXPECT_EQ(table.Add(45, MakeNameField("late")), 5);
    // The 45 pushed out the 40, by then the oldest outside the best two.
    EXPECT_EQ(table.Count(), 5);

    // Loading a stored table applies the bound too; a bound that keeps everything never expires.
    ScoreTable loaded;
    loaded.SetBound(3, 1);
    loaded.AddAll({{1, 5, MakeNameField("a")},
                   {2, 9, MakeNameField("b")},
                   {3, 7, MakeNameField("c")},
                   {4, 1, MakeNameField("d")},
                   {5, 3, MakeNameField("e")}});
    // The 9 is exempt as the best one. Of the others the two oldest go, 5 and 7, although 7 beats
    // both scores that stay.
    EXPECT_EQ(Entries(loaded.Page(1, 10, 10, first)),
              (std::vector<std::pair<std::int32_t, std::string>>{{9, "b"}, {3, "e"}, {1, "d"}}));
    ScoreTable unbounded;
    // With as many exempt entries as places, nothing can expire, so this table does count as full.
    unbounded.SetBound(2, 2);
    unbounded.Add(1, MakeNameField("a"));
    EXPECT_TRUE(unbounded.Full(1));
}
