/*
 * Checks how counts and pages sent by a ScriptedServer reach a HighscoreTable through
 * SessionClient. FetchScoreCount() brings in the count and the first page, and FetchScorePage()
 * replaces the entries when a page answer arrives. The tests start from a LocalTable, whose file
 * and single local entry make it possible to tell online data from local data.
 */
#include "ScriptedServer.hpp"

#include "gui/HighscoreTable.hpp"
#include "net/SessionClient.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{

std::string PageOf(const std::vector<std::pair<sf::Int32, std::string>>& entries)
{
    std::string records;
    for (const auto& [score, name] : entries)
        records += PageRecord(score, name);
    // The 0 fills the int32 that stands before the records in a page answer.
    return Answer(PACKET_PAGE_ANSWER, {0}, records);
}

std::vector<std::pair<int, std::string>> Contents(const HighscoreTable& table)
{
    // Copies the entries into plain pairs, so that the order and the values can be compared with a
    // single ==.
    return {table.GetEntries().begin(), table.GetEntries().end()};
}

/// A table with a file of its own holding one local entry.
struct LocalTable
{
    LocalTable()
        : fileName(testing::TempDir() + "net_highscore_" + std::to_string(::getpid()))
        , table(fileName)
    {
        // Saved at once, so the file has contents to compare against before online data comes in.
        table.Insert(500, "local");
        table.Save();
    }
    ~LocalTable() { std::remove(fileName.c_str()); }

    std::string FileContents() const
    {
        std::ifstream file(fileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Must stay declared before `table`, which is constructed from it: members are initialised in
    // the order of their declaration.
    std::string fileName;
    HighscoreTable table;
};

} // namespace

TEST(SessionClientTable, OpeningTheOnlineTableFetchesCountAndFirstPage)
{
    ScriptedServer server({{Answer(PACKET_COUNT_ANSWER, {25})}, {PageOf({{90, "ann"}, {80, "bob the\tgreat"}})}});
    SessionClient client(server.Address());
    ASSERT_EQ(client.Connect(), sf::Socket::Done);
    LocalTable local;
    const std::string fileBefore = local.FileContents();

    client.FetchScoreCount(local.table);

    EXPECT_EQ(local.table.GetOnlineEntryCount(), 25);
    EXPECT_EQ(local.table.GetCurrentPage(), 1);
    EXPECT_EQ(Contents(local.table), (std::vector<std::pair<int, std::string>>{{90, "ann"}, {80, "bobthegreat"}}));
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The second request was sent by FetchScoreCount() itself: id 1 for a page, then places 1 to
    // 10.
    EXPECT_EQ(requests[1], WireMessage(Int32Bytes(1) + Int32Bytes(1) + Int32Bytes(10)));

    // The online page never reaches the local file.
    local.table.Save();
    EXPECT_EQ(local.FileContents(), fileBefore);
}

TEST(SessionClientTable, PagesReplaceTheEntriesOnlyWhenAnswered)
{
    // The first ten scores run from 100 down to 91. The five that follow are out of order, so each
    // has to be weighed against the ten by itself.
    std::vector<std::pair<sf::Int32, std::string>> fifteen;
    for (int i = 0; i < 10; ++i)
        fifteen.push_back({100 - i, "top" + std::to_string(i)});
    for (sf::Int32 score : {95, 50, 91, 10, 99})
        fifteen.push_back({score, "late" + std::to_string(score)});
    // The first two replies are used up by FetchScoreCount(); the other three answer the page
    // requests in turn.
    ScriptedServer server({{Answer(PACKET_COUNT_ANSWER, {40})},
                           {PageOf({{7, "x"}})},
                           {PageOf(fifteen)},
                           {Answer(PACKET_RANK_ANSWER, {3})},
                           {PageOf({})}});
    SessionClient client(server.Address());
    ASSERT_EQ(client.Connect(), sf::Socket::Done);
    LocalTable local;
    client.FetchScoreCount(local.table);

    // Fifteen records: the first ten, then only those of the others that beat one of the ten.
    client.FetchScorePage(local.table, local.table.NextPage());
    EXPECT_EQ(local.table.GetCurrentPage(), 2);
    const auto entries = Contents(local.table);
    // 50 and 10 lie below the lowest of the ten, and 91 only equals it, so ten plus two entries
    // remain. The new ones push none of the ten out.
    ASSERT_EQ(entries.size(), 12u) << "95 and 99 beat one of the ten; 91 ties the lowest after 95 enters";
    EXPECT_EQ(entries[0], (std::pair<int, std::string>{100, "top0"}));
    EXPECT_EQ(entries[1], (std::pair<int, std::string>{99, "top1"}));
    // With equal scores, the entry that came later stands behind the earlier one.
    EXPECT_EQ(entries[2], (std::pair<int, std::string>{99, "late99"}));

    // A wrong answer keeps the page on show.
    client.FetchScorePage(local.table, local.table.NextPage());
    // NextPage() has already moved the page number on when the fetch fails, so the number reads 3
    // while the entries are still those of page 2.
    EXPECT_EQ(local.table.GetCurrentPage(), 3);
    EXPECT_EQ(Contents(local.table), entries);

    // A page with no records empties the table.
    client.FetchScorePage(local.table, local.table.PreviousPage());
    // An empty page is an answer and clears the table, unlike the rank answer above, which left it
    // alone.
    EXPECT_TRUE(local.table.GetEntries().empty());
}

TEST(SessionClientTable, UnansweredCountKeepsThePreviousCount)
{
    ScriptedServer server({{"", ScriptStep::Close}});
    SessionClient client(server.Address());
    client.SetTimeouts(sf::seconds(2), sf::milliseconds(300));
    ASSERT_EQ(client.Connect(), sf::Socket::Done);
    LocalTable local;
    // Gives the table a known count first, so that keeping it can be told from setting it to 0
    // after the failed fetch.
    local.table.SetOnlineEntryCount(30);

    client.FetchScoreCount(local.table);

    EXPECT_EQ(local.table.GetOnlineEntryCount(), 30);
    EXPECT_EQ(Contents(local.table), (std::vector<std::pair<int, std::string>>{{500, "local"}}));
    EXPECT_FALSE(client.IsConnected());
}
