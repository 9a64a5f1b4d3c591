// The daily game on real score servers whose clocks are set to chosen days (--clock-start): the
// servers of a group hand out the same seed and level for a day and others the next; a day's token
// is refused once its day and grace are over; a daily game ranks in its day's table, each name
// once with its best game, and in no level's table; the operator lists and hides there; both
// stores keep the day's table across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "VerifiedGameClient.hpp"
#include "game/Replay.hpp"
#include "server/DailyGame.hpp"
#include "server/PostgresCluster.hpp"
#include "server/ServerProcess.hpp"
#include "server/rules/GameRulesVerifier.hpp"

using namespace scoreserver;
using namespace verified;

namespace
{

std::int32_t Day(const char* date)
{
    std::int32_t day = 0;
    EXPECT_TRUE(ParseDay(date, day)) << date;
    return day;
}

std::int32_t FinalScore(const Bytes& bytes)
{
    Replay replay;
    std::string error;
    EXPECT_TRUE(Replay::Decode(std::string(bytes.begin(), bytes.end()), replay, error)) << error;
    return replay.result.finalScore;
}

/// The sum of the numbers that stand before `what` in the log: counts of the statistics lines.
std::int64_t SumOfCounts(const std::string& log, const std::string& table, const std::string& what)
{
    // "..., daily 3 ranked, ...": the number between the table's name and what it counts.
    std::int64_t sum = 0;
    const std::string before = " " + table + " ";
    for (std::size_t at = log.find(before); at != std::string::npos; at = log.find(before, at + 1))
    {
        std::size_t end = at + before.size();
        while (end < log.size() && std::isdigit(static_cast<unsigned char>(log[end])))
            ++end;
        if (end > at + before.size() && log.compare(end, what.size(), what) == 0)
            sum += std::stoll(log.substr(at + before.size(), end - at - before.size()));
    }
    return sum;
}

class DailyGameServer : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(GameRulesVerifier::Prepare(GREATGULP_MEDIA_DIR, error)) << error;
    }

    /// A server of the test's group (its key) whose clock starts at `clock`, with one verifier.
    std::unique_ptr<ServerProcess> StartServer(const std::string& database, const std::string& clock,
                                               std::vector<std::string> extra = {},
                                               const std::string& keyFile = std::string())
    {
        std::vector<std::string> args = {"--raise-limits-for",
                                         "127.0.0.1",
                                         "--media",
                                         GREATGULP_MEDIA_DIR,
                                         "--token-key",
                                         keyFile.empty() ? m_keyFile : keyFile,
                                         "--verifiers",
                                         "1",
                                         "--clock-start",
                                         clock};
        const std::vector<std::string> answerTime = AnswerTimeArguments();
        args.insert(args.end(), answerTime.begin(), answerTime.end());
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<ServerProcess>(database, args, false);
        EXPECT_TRUE(server->Start()) << server->Log();
        return server;
    }

    static std::unique_ptr<TestClient> Connect(const ServerProcess& server)
    {
        auto client = std::make_unique<TestClient>();
        // The server always answers a game (busy, or cannot store it, at worst within its own
        // limits): on a loaded machine the client waits for that answer rather than giving up first.
        client->SetAnswerTimeout(std::max(AnswerTimeoutMs(), 20000));
        EXPECT_TRUE(client->Connect(server.Port()));
        return client;
    }

    TemporaryFolder m_folder;
    std::string m_keyFile = WriteKeyFile(m_folder);
};

} // namespace

TEST_F(DailyGameServer, ServersOfAGroupGiveTheSameGameForADayAndAnotherTheNextDay)
{
    auto first = StartServer(m_folder.File("first.db"), "2027-01-03T10:00:00Z");
    auto second = StartServer(m_folder.File("second.db"), "2027-01-03T23:00:00Z");
    auto nextDay = StartServer(m_folder.File("next.db"), "2027-01-04T10:00:00Z");
    const auto one = StartDaily(*Connect(*first));
    const auto two = StartDaily(*Connect(*second));
    const auto next = StartDaily(*Connect(*nextDay));
    ASSERT_TRUE(one && two && next);

    EXPECT_EQ(one->day, Day("2027-01-03"));
    EXPECT_EQ(two->day, one->day);
    EXPECT_EQ(two->started.seed, one->started.seed);
    EXPECT_EQ(two->level, one->level);
    EXPECT_EQ(one->level, wire::DailyLevel(one->day));
    EXPECT_NE(two->started.token, one->started.token) << "each player's token is a token of its own";
    // 14 hours and 1 hour of the day left, less the seconds since the servers started.
    EXPECT_LE(one->secondsLeft, 14 * 3600);
    EXPECT_GT(one->secondsLeft, 14 * 3600 - 120);
    EXPECT_LE(two->secondsLeft, 3600);
    EXPECT_GT(two->secondsLeft, 3600 - 120);

    EXPECT_EQ(next->day, one->day + 1);
    EXPECT_NE(next->started.seed, one->started.seed);
    EXPECT_EQ(next->level, one->level == 4 ? 2 : one->level + 1);

    // A server of another group (another key) makes another seed for the same day.
    TemporaryFolder other;
    const std::string otherKey = other.File("other.key");
    {
        std::FILE* file = std::fopen(otherKey.c_str(), "wb");
        for (int i = 0; i < 32; ++i)
            std::fputc(0x5a, file);
        std::fclose(file);
        chmod(otherKey.c_str(), 0600);
    }
    auto stranger = StartServer(m_folder.File("stranger.db"), "2027-01-03T10:00:00Z", {}, otherKey);
    const auto foreign = StartDaily(*Connect(*stranger));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->day, one->day);
    EXPECT_EQ(foreign->level, one->level);
    EXPECT_NE(foreign->started.seed, one->started.seed);
}

TEST_F(DailyGameServer, ADayTokenIsRefusedAsExpiredOnceItsDayAndGraceAreOver)
{
    // Tokens live a minute on these servers: a day's token is good until 00:01:00 the next day.
    const std::vector<std::string> minute = {"--token-lifetime", "60"};
    auto evening = StartServer(m_folder.File("evening.db"), "2027-01-03T23:59:50Z", minute);
    const auto daily = StartDaily(*Connect(*evening));
    ASSERT_TRUE(daily);
    const Bytes garbage(3000, 0x5A);

    auto withinGrace = StartServer(m_folder.File("grace.db"), "2027-01-04T00:00:30Z", minute);
    const auto inTime = SubmitGame(*Connect(*withinGrace), daily->started.token, garbage);
    ASSERT_TRUE(inTime);
    EXPECT_EQ(inTime->verdict, Verdict::Unreadable) << "the token is still good: the replay is looked at";

    auto pastGrace = StartServer(m_folder.File("late.db"), "2027-01-04T00:01:30Z", minute);
    const auto late = SubmitGame(*Connect(*pastGrace), daily->started.token, garbage);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->verdict, Verdict::TokenExpired);
    EXPECT_EQ(late->reason, VerdictReason(Verdict::TokenExpired));
}

class DailyGameStores : public DailyGameServer, public testing::WithParamInterface<const char*>
{
};

TEST_P(DailyGameStores, ADailyGameRanksInItsDaysTableEachNameOnceAndInNoLevelsTable)
{
    PostgresCluster cluster;
    std::string database = m_folder.File("scores.db");
    if (std::string(GetParam()) == "PostgreSQL")
    {
        std::string error;
        ASSERT_TRUE(cluster.Start(error)) << error;
        database = cluster.ConnectionString();
    }
    const char* const clock = "2027-01-03T10:00:00Z";
    const std::int32_t today = Day("2027-01-03");
    auto server = StartServer(database, clock, {"--stats-interval", "1"});
    auto client = Connect(*server);

    // Ann plays twice, Bob once; the games err at different moves, so their scores differ.
    const PlayedGame annFirst = PlayDaily(*client, "Ann", 0);
    const PlayedGame annSecond = PlayDaily(*client, "Ann", 6);
    const PlayedGame bob = PlayDaily(*client, "Bob", 3);
    const std::int32_t annBest = std::max(FinalScore(annFirst.replay), FinalScore(annSecond.replay));
    const Bytes& annBestReplay =
        FinalScore(annSecond.replay) > FinalScore(annFirst.replay) ? annSecond.replay : annFirst.replay;
    for (const PlayedGame* game : {&annFirst, &annSecond, &bob})
    {
        WaitForPlayTime(*game);
        // A loaded machine may answer "busy" or "cannot store it now": the token stays good for a retry.
        auto verdict = SubmitGame(*client, game->started.token, game->replay);
        for (int retry = 0;
             retry < 5 && verdict && (verdict->verdict == Verdict::Busy || verdict->verdict == Verdict::Unavailable);
             ++retry)
        {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            verdict = SubmitGame(*client, game->started.token, game->replay);
        }
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->verdict, Verdict::Ranked) << verdict->reason;
        EXPECT_GE(verdict->rank, 1);
        EXPECT_LE(verdict->rank, 2);
    }

    const auto check = [&](TestClient& reader, const char* when)
    {
        const auto page = FetchDailyPage(reader, today, 1, 10);
        ASSERT_TRUE(page) << when;
        EXPECT_EQ(page->count, 2) << when << ": each name once";
        ASSERT_EQ(page->page.records.size(), 2u) << when;
        const LevelRecord& first = page->page.records[0];
        const LevelRecord& second = page->page.records[1];
        const LevelRecord& annRecord = NameFromField(first.name) == "Ann" ? first : second;
        const LevelRecord& bobRecord = NameFromField(first.name) == "Ann" ? second : first;
        EXPECT_EQ(NameFromField(annRecord.name), "Ann") << when;
        EXPECT_EQ(annRecord.score, annBest) << when << ": with the better game";
        EXPECT_EQ(NameFromField(bobRecord.name), "Bob") << when;
        EXPECT_EQ(bobRecord.score, FinalScore(bob.replay)) << when;
        EXPECT_GE(first.score, second.score) << when;
        EXPECT_TRUE(first.hasReplay) << when;
        // The day's best game can be watched.
        const auto replay = FetchDailyReplay(reader, today, 1);
        ASSERT_TRUE(replay) << when;
        EXPECT_EQ(*replay, NameFromField(first.name) == "Ann" ? annBestReplay : bob.replay) << when;
        // In no level's table, and yesterday's is empty.
        for (const std::int32_t level : {2, 3, 4})
            EXPECT_EQ(LevelCount(reader, level), 0) << when;
        const auto yesterday = FetchDailyPage(reader, today - 1, 1, 10);
        ASSERT_TRUE(yesterday) << when;
        EXPECT_EQ(yesterday->count, 0) << when;
        // Today and yesterday as the server's clock tells them: 0 and -1.
        const auto serversToday = FetchDailyPage(reader, 0, 1, 10);
        ASSERT_TRUE(serversToday) << when;
        EXPECT_EQ(serversToday->day, today) << when;
        EXPECT_EQ(serversToday->count, 2) << when;
        EXPECT_EQ(serversToday->page.records.size(), 2u) << when;
        const auto serversYesterday = FetchDailyPage(reader, -1, 1, 10);
        ASSERT_TRUE(serversYesterday) << when;
        EXPECT_EQ(serversYesterday->day, today - 1) << when;
        EXPECT_EQ(serversYesterday->count, 0) << when;
        EXPECT_EQ(FetchDailyReplay(reader, 0, 1), replay) << when;
    };
    check(*client, "as played");
    // The statistics lines count the daily games apart from the levels' games.
    std::int64_t dailyRanked = 0;
    std::int64_t levelRanked = 0;
    for (int i = 0; i < 50 && dailyRanked < 3; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        dailyRanked = SumOfCounts(server->Log(), "daily", " ranked");
        levelRanked = SumOfCounts(server->Log(), "easy", " ranked") + SumOfCounts(server->Log(), "medium", " ranked")
                      + SumOfCounts(server->Log(), "hard", " ranked");
    }
    EXPECT_EQ(dailyRanked, 3) << server->Log();
    EXPECT_EQ(levelRanked, 0) << server->Log();

    // The operator sees the day's table as the players do, and hides there.
    std::string output;
    ASSERT_EQ(RunAdmin(m_folder, database, "list 2027-01-03", output), 0) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 4) << output; // a title, the heading, two rows
    EXPECT_NE(output.find("Ann"), std::string::npos) << output;
    EXPECT_NE(output.find(std::to_string(annBest)), std::string::npos) << output;

    // The table survives a restart: the store keeps it.
    server->Stop();
    server = StartServer(database, clock);
    client = Connect(*server);
    check(*client, "after a restart");

    // Ann's best hidden: her other game shows in its place, within a second.
    ASSERT_EQ(RunAdmin(m_folder, database, "hide name Bob", output), 0) << output;
    const std::int32_t annWorse = std::min(FinalScore(annFirst.replay), FinalScore(annSecond.replay));
    for (int i = 0; i < 40; ++i)
    {
        const auto page = FetchDailyPage(*client, today, 1, 10);
        if (page && page->count == 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(RunAdmin(m_folder, database, "hide rank 1 2027-01-03", output), 0) << output;
    std::optional<DailyPage> page;
    for (int i = 0; i < 40; ++i)
    {
        page = FetchDailyPage(*client, today, 1, 10);
        if (page && page->count == 1 && page->page.records[0].score == annWorse
            && FinalScore(annFirst.replay) != FinalScore(annSecond.replay))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(page);
    ASSERT_EQ(page->count, 1);
    EXPECT_EQ(NameFromField(page->page.records[0].name), "Ann");
    EXPECT_EQ(page->page.records[0].score, annWorse);

    // Two days later: a server that keeps two days of tables no longer serves it, one that keeps
    // every day still does (the rows stay in the store).
    for (const char* days : {"2", "0"})
    {
        server->Stop();
        server = StartServer(database, "2027-01-05T10:00:00Z", {"--daily-days", days});
        client = Connect(*server);
        const auto old = FetchDailyPage(*client, today, 1, 10);
        ASSERT_TRUE(old) << days;
        EXPECT_EQ(old->count, std::string(days) == "0" ? 1 : 0) << "--daily-days " << days;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DailyGameStores, testing::Values("SQLite", "PostgreSQL"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
