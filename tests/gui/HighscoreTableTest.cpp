/*
 * Pins down what HighscoreTable promises its callers: the bytes it writes, which scores earn a
 * place, how damaged input is read, and what survives a failed save. The first group works in
 * memory, feeding text to LoadFromBytes and comparing ToBytes or the entries. The
 * HighscoreFileTest group goes through Load and Save on a real file, and compares the bytes left
 * on disk. Two small readers in the anonymous namespace imitate other programs that parse the same
 * file, so a format change that would confuse them fails here. A table shows either local entries
 * or an online page, and several tests depend on the calls that switch between the two.
 */
#include "gui/HighscoreTable.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

using Entry = std::pair<int, std::string>;

// Flattens the entries into a vector, so that one comparison also checks the order among equal
// scores and a test can index by rank.
std::vector<Entry> EntriesOf(const HighscoreTable& table)
{
    return {table.GetEntries().begin(), table.GetEntries().end()};
}

// Gives an empty string when the file cannot be opened, so comparing with non-empty expected bytes
// also catches a missing file.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier contents. The stream closes on return, so the bytes are on file before the
// table under test reads them.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Each test gets its own empty folder for the "highscore" file.
class HighscoreFileTest : public ::testing::Test
{
protected:
    // The process id and test name keep parallel runs apart. The folder is cleared first because a
    // run that was killed may have left one with the same name. The highscore file itself is not
    // created, so a test that needs one writes it.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("gg_highscore_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "highscore";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Making the table does not read the file: FailedSaveKeepsThePreviousFile finds one entry in
    // memory although its file holds another. Tests that want the stored entries call Load.
    HighscoreTable MakeTable() const { return HighscoreTable(file.string()); }

    fs::path folder;
    fs::path file;
};

/// Ten entries with the scores 1000, 900, ..., 100.
HighscoreTable FullTable()
{
    // Tables with this path never call Load or Save, so no such file is touched.
    HighscoreTable table("unused");
    for (int i = 10; i >= 1; --i)
        table.Insert(i * 100, "p" + std::to_string(i));
    return table;
}

/// The entries as the older game read the file: whitespace-separated words in pairs, a pair
/// whose second word is no number skipped.
std::vector<Entry> ReadAsTheOlderGame(const std::string& bytes)
{
    std::vector<Entry> entries;
    std::istringstream words(bytes);
    std::string name;
    std::string score;
    // Reading by pairs means the closing record "#levels L4302" is taken as a name and a score,
    // and the letter makes the score fail the digit check. A minus sign fails it too.
    while (words >> name >> score)
        if (score.find_first_not_of("0123456789") == std::string::npos)
            entries.emplace_back(std::stoi(score), name);
    return entries;
}

/// The entries as a reader of `name` then an integer, that stops at the first score it cannot
/// read, finds them.
std::vector<Entry> ReadWithStreams(const std::string& bytes)
{
    std::vector<Entry> entries;
    std::istringstream in(bytes);
    std::string name;
    int score = 0;
    // At "#levels L4302" the name is read but the integer is not, which ends the loop before
    // anything is added. Entries placed after that record would be lost to such a reader.
    while (in >> name >> score)
        entries.emplace_back(score, name);
    return entries;
}

} // namespace

// The newline comes before a record, not after it, so the text has no final newline. The sizes are
// 13 bytes for Player1 and 8 for abc, 21 together. With no level known, no levels record is
// written.
TEST(HighscoreTable, WritesTheDocumentedBytes)
{
    HighscoreTable table("unused");
    table.Insert(730, "abc");
    table.Insert(1520, "Player1");
    const std::string expected = "\nPlayer1 1520\nabc 730";
    EXPECT_EQ(table.ToBytes(), expected);
    EXPECT_EQ(table.ToBytes().size(), 21u);
    EXPECT_EQ(HighscoreTable("unused").ToBytes(), "");
}

// A score must beat the tenth entry outright, and a tie is refused. While fewer than ten entries
// exist there is no tenth to beat, so even 0 gets in.
TEST(HighscoreTable, QualifiesComparesTheFirstPageOnly)
{
    HighscoreTable table = FullTable();
    EXPECT_FALSE(table.Qualifies(100)) << "equal to the lowest shown entry";
    EXPECT_TRUE(table.Qualifies(101));
    EXPECT_FALSE(table.Insert(100, "late"));
    EXPECT_EQ(table.GetEntries().size(), 10u);

    // An eleventh entry far below does not change what counts.
    table.LoadFromBytes(table.ToBytes() + "\nlow 5");
    // Loading keeps entries past the tenth, but the bar stays at the tenth, 100. A score of 6
    // beats the eleventh entry, 5, and still does not qualify.
    ASSERT_EQ(table.GetEntries().size(), 11u);
    EXPECT_FALSE(table.Qualifies(6));
    EXPECT_FALSE(table.Qualifies(100));
    EXPECT_TRUE(table.Qualifies(101));

    HighscoreTable nine("unused");
    for (int i = 0; i < 9; ++i)
        nine.Insert(1000, "x");
    EXPECT_TRUE(nine.Qualifies(0));
    EXPECT_TRUE(nine.Insert(0, "zero"));
}

// An entry is accepted if it earns a place in the table of all levels or in that of its own level,
// so the full list can grow well past ten.
TEST(HighscoreTable, EachLevelHasItsTableBesideTheTableOfAllLevels)
{
    HighscoreTable table("unused");
    // Ten hard games fill the table of all levels; easy games still find room in their own.
    for (int i = 10; i >= 1; --i)
        EXPECT_TRUE(table.Insert(300 + i, "hard" + std::to_string(i), 4));
    // The hard games score 310 down to 301, so 84 is below the tenth of all levels and of level 4,
    // while level 2 is still empty.
    EXPECT_FALSE(table.Qualifies(84));
    EXPECT_FALSE(table.QualifiesAt(84, 4));
    EXPECT_TRUE(table.QualifiesAt(84, 2));
    EXPECT_FALSE(table.QualifiesAt(84, HighscoreTable::UnknownLevel)) << "no level: the table of all levels";
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(table.Insert(80 + i, "easy" + std::to_string(i), 2));
    EXPECT_FALSE(table.Insert(80, "late", 2)) << "equal to the easy table's tenth";
    EXPECT_TRUE(table.Insert(81, "medium", 3));
    EXPECT_FALSE(table.Insert(81, "none")) << "a game of no level counts in the table of all levels only";

    const HighscoreTable::Entries easy = table.LevelEntries(2);
    ASSERT_EQ(easy.size(), 10u);
    EXPECT_EQ(easy.begin()->second, "easy9");
    EXPECT_EQ(std::prev(easy.end())->second, "easy0");
    ASSERT_EQ(table.LevelEntries(3).size(), 1u);
    EXPECT_EQ(table.LevelEntries(4).size(), 10u);
    // Ten hard, ten easy and one medium entry were accepted; the two refused ones left no trace.
    EXPECT_EQ(table.LevelEntries(HighscoreTable::UnknownLevel).size(), 21u);
    // The levels stand in the table's order.
    ASSERT_EQ(table.GetLevels().size(), 21u);
    EXPECT_EQ(table.GetLevels().front(), 4);
    // The last entry is easy0 with 80, just below easy1 and medium, which both have 81.
    EXPECT_EQ(table.GetLevels().back(), 2);

    // The table shown: that of all levels, or one level's.
    table.ShowLevel(3);
    ASSERT_EQ(table.ShownEntries().size(), 1u);
    EXPECT_EQ(table.ShownEntries().begin()->second, "medium");
    table.ShowLevel(HighscoreTable::UnknownLevel);
    EXPECT_EQ(table.ShownEntries().size(), 21u);
}

// The levels are kept in a last record that the older game skips and a stream reader stops at,
// having read every entry; an old file reads as it is and is written back byte for byte.
TEST(HighscoreTable, TheLevelsGoWhereOlderReadersDoNotLook)
{
    HighscoreTable table("unused");
    table.Insert(120, "bob", 3);
    table.Insert(350, "ann", 4);
    table.Insert(99, "cid");
    table.Insert(84, "dan", 2);
    const std::string bytes = table.ToBytes();
    // The record holds one digit for each entry in table order, 0 meaning no level: 350 gives 4,
    // 120 gives 3, 99 gives 0 and 84 gives 2.
    EXPECT_EQ(bytes, "\nann 350\nbob 120\ncid 99\ndan 84\n#levels L4302");
    const std::vector<Entry> entries = EntriesOf(table);
    EXPECT_EQ(ReadAsTheOlderGame(bytes), entries);
    EXPECT_EQ(ReadWithStreams(bytes), entries);

    HighscoreTable reloaded("unused");
    reloaded.LoadFromBytes(bytes);
    EXPECT_EQ(EntriesOf(reloaded), entries);
    EXPECT_EQ(reloaded.GetLevels(), (std::vector<int>{4, 3, 0, 2}));
    EXPECT_EQ(reloaded.ToBytes(), bytes);

    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<int> levels;
        // What ToBytes gives after loading. It differs from the input where entries were sorted or
        // skipped, or where the levels record was dropped.
        std::string written;
    };
    const std::string old = "\nann 350\nbob 120";
    // Levels are accepted as a whole or not at all: a wrong digit count, an unknown digit or a
    // later entry resets them all to 0. Digits follow the records of the file, before sorting and
    // skipping. In L424 the middle 2 belongs to the dropped "bad -4", leaving 4 for ann and 4 for
    // bob. A "#levels" followed by a number is an ordinary player.
    const std::vector<Case> cases = {
        {"an old file", old, {0, 0}, old},
        {"an old file saved by the older game after a new one", old + "\nzed 5", {0, 0, 0}, old + "\nzed 5"},
        {"levels in file order, the file not sorted",
         "\nbob 120\nann 350\n#levels L34",
         {4, 3},
         "\nann 350\nbob 120\n#levels L43"},
        {"one level too few", old + "\n#levels L4", {0, 0}, old},
        {"one level too many", old + "\n#levels L434", {0, 0}, old},
        {"an unknown level", old + "\n#levels L49", {0, 0}, old},
        {"entries after the levels", old + "\n#levels L43\ncid 5", {0, 0, 0}, old + "\ncid 5"},
        {"a skipped record keeps its digit",
         "\nann 350\nbad -4\nbob 120\n#levels L424",
         {4, 4},
         "\nann 350\nbob 120\n#levels L44"},
        {"a player named like the record",
         "\n#levels 500\nann 350\n#levels L04",
         {0, 4},
         "\n#levels 500\nann 350\n#levels L04"},
    };
    for (const Case& c : cases)
    {
        HighscoreTable read("unused");
        read.LoadFromBytes(c.bytes);
        EXPECT_EQ(read.GetLevels(), c.levels) << c.what;
        EXPECT_EQ(read.ToBytes(), c.written) << c.what;
    }
}

// The reload matters as much as the insertion: ties are written in table order and must be read
// back in file order, or equal scores would change places with each save.
TEST(HighscoreTable, EqualScoresKeepTheirOrderOfInsertion)
{
    HighscoreTable table("unused");
    table.Insert(50, "first");
    table.Insert(70, "top");
    table.Insert(50, "second");
    table.Insert(50, "third");
    const std::vector<Entry> expected = {{70, "top"}, {50, "first"}, {50, "second"}, {50, "third"}};
    EXPECT_EQ(EntriesOf(table), expected);

    HighscoreTable reloaded("unused");
    reloaded.LoadFromBytes(table.ToBytes());
    EXPECT_EQ(EntriesOf(reloaded), expected);
}

// The file separates fields by whitespace, so a space inside a name, or an empty name, would shift
// the pairing of names and scores. Whitespace and NUL are therefore removed, and a name with
// nothing left becomes Player1.
TEST(HighscoreTable, LocalNamesAlwaysReadBack)
{
    struct Case
    {
        std::string typed;
        std::string recorded;
    };
    // The row with a NUL gives its length explicitly, because a plain literal would end at the NUL
    // and test only "x".
    const std::vector<Case> cases = {
        {"", "Player1"},
        {"   ", "Player1"},
        {"ab cd", "abcd"},
        {"a\tb\nc\rd", "abcd"},
        {std::string("x\0y", 3), "xy"},
        {"bob42", "bob42"},
        {"Tester42", "Tester42"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HighscoreTable::RecordedName(c.typed), c.recorded) << "the name submitted online too";
        HighscoreTable table("unused");
        table.Insert(10, c.typed);
        HighscoreTable reloaded("unused");
        reloaded.LoadFromBytes(table.ToBytes());
        EXPECT_EQ(EntriesOf(reloaded), (std::vector<Entry>{{10, c.recorded}})) << c.typed;
    }
}

// 150 entries at ten to a page make 15 pages. Putting a page switches the caption to the world
// table even when that page is empty, and loading local bytes switches it back.
TEST(HighscoreTable, CaptionSaysWhichTableAndPage)
{
    HighscoreTable table("unused");
    EXPECT_EQ(table.Caption(), "Local");
    table.SetOnlineEntryCount(150);
    table.PutOnlinePage({});
    EXPECT_EQ(table.Caption(), "World - page 1 of 15");
    table.SetCurrentPage(2);
    EXPECT_EQ(table.Caption(), "World - page 2 of 15");
    table.SetOnlineEntryCount(0);
    EXPECT_EQ(table.Caption(), "World") << "an empty world table has no pages";
    table.LoadFromBytes("");
    EXPECT_EQ(table.Caption(), "Local");
}

TEST(HighscoreTable, OnlinePagesKeepTheServersNames)
{
    HighscoreTable table("unused");
    table.BeginOnlinePage();
    // A local insert would record Player1 here; on an online page the empty name stays as it came.
    table.Insert(10, "");
    EXPECT_EQ(table.GetEntries().begin()->second, "");
}

TEST(HighscoreTable, OnlinePageTakesTheFirstTenThenOnlyRecordsThatQualify)
{
    HighscoreTable table("unused");
    // This entry must disappear when the page is put. Its 500 would otherwise rank above top0.
    table.Insert(500, "local");
    std::vector<ScoreRecord> fifteen;
    for (int i = 0; i < 10; ++i)
        fifteen.push_back({100 - i, "top" + std::to_string(i)});
    // The first ten run from 100 to 91. Then 95 beats 91 and enters, which moves the tenth place
    // up to 92, so 50, 91 and 10 are refused and 99 enters, making twelve.
    for (int score : {95, 50, 91, 10, 99})
        fifteen.push_back({score, "late" + std::to_string(score)});

    table.PutOnlinePage(fifteen);
    EXPECT_TRUE(table.HoldsOnlinePage());
    const std::vector<Entry> entries = EntriesOf(table);
    ASSERT_EQ(entries.size(), 12u) << "95 and 99 beat one of the ten; 91 ties the lowest after 95 enters";
    EXPECT_EQ(entries[0], (Entry{100, "top0"}));
    EXPECT_EQ(entries[1], (Entry{99, "top1"}));
    EXPECT_EQ(entries[2], (Entry{99, "late99"}));

    table.PutOnlinePage({});
    EXPECT_TRUE(table.GetEntries().empty()) << "a page with no records empties the table";
}

// Records are read as pairs of words, and a pair with an unusable score is dropped as a pair, so
// the next one still lines up. In "a x b 2" the x is used up with a, and b keeps its 2.
TEST(HighscoreTable, LoadingToleratesDamagedContents)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<Entry> entries;
    };
    // The limit is that of int: 2147483647 is kept and one more is skipped. The binary row passes
    // its length of 11 so that the NULs count; names read from a file keep such bytes, unlike
    // typed ones.
    const std::vector<Case> cases = {
        {"trailing whitespace", "\na 3\nb 2\n\n  \t\n", {{3, "a"}, {2, "b"}}},
        {"no leading newline", "a 3 b 2", {{3, "a"}, {2, "b"}}},
        {"negative scores dropped", "\na -1\nb 2\nc -2147483648", {{2, "b"}}},
        {"word where a score belongs", "\na x\nb 2", {{2, "b"}}},
        {"number glued to a word", "\na 12abc\nb 2", {{2, "b"}}},
        {"huge numbers skipped", "\na 2147483648\nb 99999999999999999999999\nc 2147483647", {{INT_MAX, "c"}}},
        {"name without score", "\na 3\nlonely", {{3, "a"}}},
        {"only a sign", "\na -\nb +\nc 1", {{1, "c"}}},
        {"explicit plus and zeros", "\na +7\nb 007", {{7, "a"}, {7, "b"}}},
        {"binary bytes",
         std::string("\n\x01\xff\x7f 5\n\0\0 6", 11),
         {{6, std::string("\0\0", 2)}, {5, "\x01\xff\x7f"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
    {
        HighscoreTable table("unused");
        table.LoadFromBytes(c.bytes);
        EXPECT_EQ(EntriesOf(table), c.entries) << c.what;
    }
}

// The page count is the entry count divided by ten, rounded up: 25 gives 3 pages, 11 gives 2 and
// 10 gives 1. A step past either end stays on the page, and an empty table stays on page 1.
TEST(HighscoreTable, PagesStopAtTheEndsOfTheOnlineTable)
{
    struct Case
    {
        int count;
        int page;
        bool forwards;
        int stepped;
        bool hasPrevious, hasNext; // at `page`
    };
    const Case cases[] = {
        {25, 1, true, 2, false, true},   {25, 2, true, 3, true, true},   {25, 3, true, 3, true, false},
        {25, 3, false, 2, true, false},  {25, 1, false, 1, false, true}, {10, 1, true, 1, false, false},
        {10, 1, false, 1, false, false}, {0, 1, false, 1, false, false}, {0, 1, true, 1, false, false},
        {11, 2, false, 1, true, false},
    };
    for (const Case& c : cases)
    {
        HighscoreTable table("unused");
        table.SetOnlineEntryCount(c.count);
        table.SetCurrentPage(c.page);
        const std::string what = std::to_string(c.count) + " entries, page " + std::to_string(c.page);
        // Both questions are asked before the step, since stepping changes the current page they
        // refer to.
        EXPECT_EQ(table.HasPreviousPage(), c.hasPrevious) << what;
        EXPECT_EQ(table.HasNextPage(), c.hasNext) << what;
        EXPECT_EQ(c.forwards ? table.NextPage() : table.PreviousPage(), c.stepped) << what;
        EXPECT_EQ(table.GetCurrentPage(), c.stepped) << what;
    }
}

// The text is already in table order, so saving must reproduce it exactly, including the duplicate
// record and the score of 0. The temporary file must be gone afterwards.
TEST_F(HighscoreFileTest, SaveAndLoadRoundTripByteForByte)
{
    const std::string bytes = "\nPlayer1 1520\nabc 730\nabc 730\nzed 0";
    WriteBytes(file, bytes);
    HighscoreTable table = MakeTable();
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.GetEntries().size(), 4u);
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_FALSE(fs::exists(folder / "highscore.tmp"));
}

TEST_F(HighscoreFileTest, LoadKeepsEveryRecordAndSaveWritesThemBack)
{
    std::string bytes;
    // Descending scores match the order Save writes. Thirty records exceed the ten of the first
    // page, so this fails if loading or saving applies the qualifying rule.
    for (int i = 30; i >= 1; --i)
        bytes += "\nn" + std::to_string(i) + " " + std::to_string(i);
    WriteBytes(file, bytes);
    HighscoreTable table = MakeTable();
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.GetEntries().size(), 30u);
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(HighscoreFileTest, MissingFileIsReportedAndLeavesTheTableEmpty)
{
    HighscoreTable table = MakeTable();
    // No save has failed for this entry, so Load may discard it. Compare
    // AfterAFailedSaveTheTableInMemoryWins, where unsaved entries are kept.
    table.Insert(5, "stale");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(table.Load());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to load file " + file.string() + "\n");
    EXPECT_TRUE(table.GetEntries().empty());

    // The next save creates the file.
    table.Insert(5, "new");
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(ReadBytes(file), "\nnew 5");
}

TEST_F(HighscoreFileTest, DirectoryInPlaceOfTheFileIsReported)
{
    fs::create_directory(file);
    HighscoreTable table = MakeTable();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(table.Load());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Unable to load file"), std::string::npos);
    EXPECT_TRUE(table.GetEntries().empty());

    table.Insert(1, "a");
    ::testing::internal::CaptureStderr();
    // Save must leave the directory where it is and also clean up its own temporary file.
    EXPECT_FALSE(table.Save());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Unable to load file"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(fs::exists(folder / "highscore.tmp"));
}

TEST_F(HighscoreFileTest, FailedSaveKeepsThePreviousFile)
{
    const std::string previous = "\nkeep 99";
    WriteBytes(file, previous);
    // A directory where the new file would be written makes the save fail before the rename.
    fs::create_directory(folder / "highscore.tmp");
    // The table is deliberately not loaded, so it holds only the new entry and any change to the
    // file would show.
    HighscoreTable table = MakeTable();
    table.Insert(500, "new");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(table.Save());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to load file " + file.string() + "\n");
    EXPECT_EQ(ReadBytes(file), previous);
    EXPECT_EQ(table.GetEntries().size(), 1u) << "the table in memory is unchanged";
}

TEST_F(HighscoreFileTest, SaveCutShortByAFullDiskKeepsThePreviousFile)
{
    const std::string previous = "\nkeep 99\nalso 98";
    WriteBytes(file, previous);
    // In a child process, a file size limit makes the write fail part way, as a full disk would.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        // Crossing the limit raises this signal, which ends the process by default. Ignored, it
        // lets the write return an error that Save has to notice.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        HighscoreTable table(file.string());
        // Rising scores mean each insert qualifies. The fifty records come to 740 bytes, far over
        // the limit of 16.
        for (int i = 0; i < 50; ++i)
            table.Insert(1000 + i, "someone" + std::to_string(i));
        ::_exit(table.Save() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Separates a child that was killed from one that ran to its end. The child leaves through
    // _exit, skipping the runner's own exit handlers, with 0 meaning that Save failed as expected.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "Save must report the failed write";
    EXPECT_EQ(ReadBytes(file), previous);
    EXPECT_FALSE(fs::exists(folder / "highscore.tmp"));
}

TEST_F(HighscoreFileTest, AfterAFailedSaveTheTableInMemoryWins)
{
    WriteBytes(file, "\nold 5");
    HighscoreTable table = MakeTable();
    ASSERT_TRUE(table.Load());
    table.Insert(50, "new");
    // A directory in the temporary file's place makes saves fail until it is removed further down.
    fs::create_directory(folder / "highscore.tmp");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(table.Save());
    EXPECT_TRUE(table.LastSaveFailed());
    const std::vector<Entry> both = {{50, "new"}, {5, "old"}};

    // Reloading (leaving the world table, the local button) keeps what the file lacks.
    EXPECT_TRUE(table.Load());
    EXPECT_EQ(EntriesOf(table), both);
    // The online page replaces what is shown, while the unsaved local entries must be held apart
    // from it for the next Save.
    table.PutOnlinePage({{9999, "world"}});
    EXPECT_FALSE(table.Save()) << "while the world table is shown, the unsaved local entries are tried again";
    EXPECT_TRUE(table.Load());
    EXPECT_FALSE(table.HoldsOnlinePage());
    EXPECT_EQ(EntriesOf(table), both);
    ::testing::internal::GetCapturedStderr();

    fs::remove(folder / "highscore.tmp");
    // With the obstacle gone, the retry runs while an online page is shown, to prove that Save
    // picks the local entries and not the visible ones.
    table.PutOnlinePage({{9999, "world"}});
    EXPECT_TRUE(table.Save());
    EXPECT_FALSE(table.LastSaveFailed());
    EXPECT_EQ(ReadBytes(file), "\nnew 50\nold 5") << "the local entries, not the page shown";
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(EntriesOf(table), both);
}

TEST_F(HighscoreFileTest, OnlinePageNeverReachesTheFile)
{
    WriteBytes(file, "\nlocal 10");
    HighscoreTable table = MakeTable();
    ASSERT_TRUE(table.Load());
    // From here until the next Load, inserts go to the online page. Save then succeeds and leaves
    // the file as it was.
    table.BeginOnlinePage();
    table.Insert(99999, "worldchampion");
    EXPECT_TRUE(table.Save());
    EXPECT_EQ(ReadBytes(file), "\nlocal 10");

    ASSERT_TRUE(table.Load());
    EXPECT_FALSE(table.HoldsOnlinePage());
    EXPECT_EQ(EntriesOf(table), (std::vector<Entry>{{10, "local"}}));
    // Load has ended the online page, so this insert is local again and reaches the file.
    table.Insert(20, "again");
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(ReadBytes(file), "\nagain 20\nlocal 10");
}
