// The real score server playing submitted games again: forged submissions of every kind are
// refused with their reason, store nothing and keep the connection; an honest game is ranked in
// the table of its level, once, on every server of a group, and its replay can be fetched and
// played to its score.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "VerifiedGameClient.hpp"
#include "game/Replay.hpp"
#include "server/PostgresCluster.hpp"
#include "server/ServerProcess.hpp"
#include "server/rules/GameRulesVerifier.hpp"

using namespace scoreserver;
using namespace verified;
using Clock = std::chrono::steady_clock;

namespace
{

Bytes Edited(const Bytes& bytes, void (*edit)(Replay&))
{
    Replay replay;
    std::string error;
    EXPECT_TRUE(Replay::Decode(std::string(bytes.begin(), bytes.end()), replay, error)) << error;
    edit(replay);
    const std::string encoded = replay.Encode();
    return Bytes(encoded.begin(), encoded.end());
}

class VerifiedGamesServer : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(GameRulesVerifier::Prepare(GREATGULP_MEDIA_DIR, error)) << error;
    }

    /// A server that ranks only games it played again, limits raised for the tests' address.
    std::unique_ptr<ServerProcess> StartServer(const std::string& database, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = {"--raise-limits-for", "127.0.0.1",   "--media",
                                         GREATGULP_MEDIA_DIR,  "--token-key", m_keyFile};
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
        client->SetAnswerTimeout(AnswerTimeoutMs());
        EXPECT_TRUE(client->Connect(server.Port()));
        return client;
    }

    TemporaryFolder m_folder;
    std::string m_keyFile = WriteKeyFile(m_folder);
};

} // namespace

TEST_F(VerifiedGamesServer, ForgeriesAreRefusedWithTheirReasonStoreNothingAndKeepTheConnection)
{
    auto server = StartServer(m_folder.File("scores.db"));
    // Same key, short-lived tokens: every token of the first server has expired there.
    auto strict = StartServer(m_folder.File("strict.db"), {"--token-lifetime", "1"});
    auto client = Connect(*server);

    EXPECT_EQ(client->Submit(2147483647, "Forger"), 0) << "a bare score is answered rank 0";

    const PlayedGame honest = Play(*client, 4, "Honest");
    // A game long enough that the clocks' leeway cannot cover its submission right away.
    const PlayedGame rushed = Play(*client, 4, "Rushed", std::nullopt, 0, 8);
    ASSERT_GT(rushed.playSeconds, 15.0);
    const PlayedGame otherSeed = Play(*client, 4, "Seeded", 12345);
    const PlayedGame otherLevel = Play(*client, 2, "Leveled", std::nullopt, 4);
    std::vector<PlayedGame> forged;
    for (int i = 0; i < 7; ++i)
        forged.push_back(Play(*client, 4, "Forger"));
    Bytes badToken = forged[0].started.token;
    badToken[10] ^= 1;
    const Bytes oversized = EncodeSubmitGame(forged[6].started.token, Bytes(kMaxReplaySize + 100, 7));

    struct Case
    {
        const char* what;
        Bytes token;
        Bytes replay;
        Verdict verdict;
    };
    const Case cases[] = {
        {"claimed score edited", forged[0].started.token,
         Edited(forged[0].replay, [](Replay& r) { r.result.finalScore += 1000; }), Verdict::Mismatch},
        {"inputs edited", forged[1].started.token,
         Edited(forged[1].replay,
                [](Replay& r)
                {
                    // The first press never happens: the creature it lifted stays where it was.
                    for (Replay::Change& change : r.changes)
                        if (change.input.button == PlayInput::Down)
                        {
                            change.input.button = PlayInput::Up;
                            return;
                        }
                }),
         Verdict::Mismatch},
        {"another seed", otherSeed.started.token, otherSeed.replay, Verdict::WrongSeed},
        {"a token for another level", otherLevel.started.token, otherLevel.replay, Verdict::WrongLevel},
        {"submitted sooner than its play time allows", rushed.started.token, rushed.replay, Verdict::TooFast},
        {"an unknown rules version", forged[2].started.token,
         Edited(forged[2].replay, [](Replay& r) { r.rulesVersion += 1; }), Verdict::UnknownRules},
        {"a truncated replay", forged[3].started.token,
         Bytes(forged[3].replay.begin(),
               forged[3].replay.begin() + static_cast<std::ptrdiff_t>(forged[3].replay.size() / 2)),
         Verdict::Unreadable},
        {"random bytes", forged[4].started.token, Bytes(3000, 0x5A), Verdict::Unreadable},
        {"a token altered", badToken, forged[0].replay, Verdict::BadToken},
    };
    for (const Case& c : cases)
    {
        const auto answer = SubmitGame(*client, c.token, c.replay);
        ASSERT_TRUE(answer.has_value()) << c.what << ": no verdict (connection lost?)";
        EXPECT_EQ(answer->verdict, c.verdict) << c.what;
        EXPECT_EQ(answer->rank, 0) << c.what;
        EXPECT_EQ(answer->reason, VerdictReason(c.verdict)) << c.what;
    }
    const auto tooLarge = SendForVerdict(*client, oversized);
    ASSERT_TRUE(tooLarge.has_value()) << "an oversized game is answered, not cut off";
    EXPECT_EQ(tooLarge->verdict, Verdict::TooLarge);

    // The honest game, once its play time has passed on the wall clock: ranked once.
    WaitForPlayTime(honest);
    const auto ranked = SubmitGame(*client, honest.started.token, honest.replay);
    ASSERT_TRUE(ranked.has_value());
    EXPECT_EQ(ranked->verdict, Verdict::Ranked) << ranked->reason;
    EXPECT_EQ(ranked->rank, 1);
    Replay recorded;
    std::string error;
    ASSERT_TRUE(Replay::Decode(std::string(honest.replay.begin(), honest.replay.end()), recorded, error));
    EXPECT_EQ(ranked->score, recorded.result.finalScore);
    // Sent again (its answer lost), the same game is told its rank; another game under its
    // token is not played.
    const auto again = SubmitGame(*client, honest.started.token, honest.replay);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->verdict, Verdict::Ranked) << again->reason;
    EXPECT_EQ(again->rank, 1);
    EXPECT_EQ(again->score, recorded.result.finalScore);
    const auto other =
        SubmitGame(*client, honest.started.token, Edited(honest.replay, [](Replay& r) { r.player = "Other"; }));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->verdict, Verdict::TokenUsed);

    // Tokens outlive their lifetime on the strict server (same key: the signature is good).
    auto strictClient = Connect(*strict);
    const auto expired = SubmitGame(*strictClient, forged[5].started.token, forged[5].replay);
    ASSERT_TRUE(expired.has_value());
    EXPECT_EQ(expired->verdict, Verdict::TokenExpired);

    // Nothing but the honest game was stored, anywhere.
    EXPECT_EQ(client->Count(), 0);
    EXPECT_EQ(LevelCount(*client, 4), 1);
    EXPECT_EQ(LevelCount(*client, 2), 0);
    EXPECT_EQ(LevelCount(*client, 3), 0);
    EXPECT_EQ(LevelCount(*strictClient, 4), 0);
    const auto page = FetchLevelPage(*client, 4, 1, 10);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->records.size(), 1u);
    EXPECT_EQ(NameFromField(page->records[0].name), "Honest");
    EXPECT_EQ(page->records[0].score, recorded.result.finalScore);
    EXPECT_TRUE(page->records[0].hasReplay);

    // The best game's replay comes back whole and plays to its score.
    const auto replay = FetchReplay(*client, 4, 1);
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(*replay, honest.replay);
    const ReplayVerdict played = GameRulesVerifier::Verify(*replay);
    EXPECT_TRUE(played.matches);
    EXPECT_EQ(played.score, recorded.result.finalScore);
    EXPECT_FALSE(FetchReplay(*client, 4, 2).has_value()) << "no game at rank 2";
}

TEST_F(VerifiedGamesServer, TwoServersOfOneDatabaseShareTokensTablesAndReplays)
{
    PostgresCluster cluster;
    std::string error;
    ASSERT_TRUE(cluster.Start(error)) << error;
    auto first = StartServer(cluster.ConnectionString());
    auto second = StartServer(cluster.ConnectionString());
    auto one = Connect(*first);
    auto two = Connect(*second);

    // Tokens of one server are good on the other; a token used on one is used on both.
    const PlayedGame hard = Play(*one, 4, "Ann");
    const PlayedGame easy = Play(*two, 2, "Bob");
    const PlayedGame easyToo = Play(*one, 2, "Cid");
    for (const PlayedGame* game : {&hard, &easy, &easyToo})
        WaitForPlayTime(*game);

    const auto hardRank = SubmitGame(*two, hard.started.token, hard.replay);
    ASSERT_TRUE(hardRank.has_value());
    EXPECT_EQ(hardRank->verdict, Verdict::Ranked) << hardRank->reason;
    // The same game sent again to the other server is told its rank there; another is not.
    const auto resent = SubmitGame(*one, hard.started.token, hard.replay);
    ASSERT_TRUE(resent.has_value());
    EXPECT_EQ(resent->verdict, Verdict::Ranked) << resent->reason;
    EXPECT_EQ(resent->rank, 1);
    EXPECT_EQ(resent->score, hardRank->score);
    const auto reused = SubmitGame(*one, hard.started.token, Edited(hard.replay, [](Replay& r) { r.player = "Eve"; }));
    ASSERT_TRUE(reused.has_value());
    EXPECT_EQ(reused->verdict, Verdict::TokenUsed);
    // A game refused after play spends its token on both servers.
    const PlayedGame forged = Play(*one, 3, "Forger");
    WaitForPlayTime(forged);
    const auto refused =
        SubmitGame(*one, forged.started.token, Edited(forged.replay, [](Replay& r) { r.result.finalScore += 9; }));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->verdict, Verdict::Mismatch);
    const auto spent = SubmitGame(*two, forged.started.token, forged.replay);
    ASSERT_TRUE(spent.has_value());
    EXPECT_EQ(spent->verdict, Verdict::TokenUsed);

    const auto easyRank = SubmitGame(*one, easy.started.token, easy.replay);
    const auto easyTooRank = SubmitGame(*two, easyToo.started.token, easyToo.replay);
    ASSERT_TRUE(easyRank.has_value() && easyTooRank.has_value());
    EXPECT_EQ(easyRank->verdict, Verdict::Ranked) << easyRank->reason;
    EXPECT_EQ(easyTooRank->verdict, Verdict::Ranked) << easyTooRank->reason;

    // Both servers come to the same counts, pages and replays.
    const auto agreed = [&](TestClient& client)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            if (LevelCount(client, 2) == 2 && LevelCount(client, 4) == 1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    ASSERT_TRUE(agreed(*one));
    ASSERT_TRUE(agreed(*two));
    EXPECT_EQ(LevelCount(*one, 3), 0);
    const auto pageOne = FetchLevelPage(*one, 2, 1, 10);
    const auto pageTwo = FetchLevelPage(*two, 2, 1, 10);
    ASSERT_TRUE(pageOne.has_value() && pageTwo.has_value());
    ASSERT_EQ(pageOne->records.size(), 2u);
    ASSERT_EQ(pageTwo->records.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(pageOne->records[i].score, pageTwo->records[i].score);
        EXPECT_EQ(pageOne->records[i].name, pageTwo->records[i].name);
        EXPECT_TRUE(pageOne->records[i].hasReplay && pageTwo->records[i].hasReplay);
    }
    EXPECT_GE(pageOne->records[0].score, pageOne->records[1].score);
    EXPECT_EQ(FetchReplay(*one, 4, 1), hard.replay) << "a replay stored by the other server";
    EXPECT_EQ(FetchReplay(*two, 4, 1), hard.replay);

    // The operator lists and moderates a level's table: the hidden game leaves both servers.
    std::string output;
    ASSERT_EQ(RunAdmin(m_folder, cluster.ConnectionString(), "list 1 10 easy", output), 0) << output;
    EXPECT_NE(output.find("Bob"), std::string::npos) << output;
    EXPECT_NE(output.find("Cid"), std::string::npos) << output;
    EXPECT_EQ(output.find("Ann"), std::string::npos) << "a hard game in the easy list: " << output;
    ASSERT_EQ(RunAdmin(m_folder, cluster.ConnectionString(), "hide rank 1 easy", output), 0) << output;
    const auto hidden = [&](TestClient& client)
    {
        for (int attempt = 0; attempt < 100 && LevelCount(client, 2) != 1; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return LevelCount(client, 2) == 1 && LevelCount(client, 4) == 1;
    };
    EXPECT_TRUE(hidden(*one));
    EXPECT_TRUE(hidden(*two));
}

TEST_F(VerifiedGamesServer, WhatTheHeaderTellsIsRefusedWithoutPlayAndOneTokenBuysOnePlay)
{
    const std::string database = m_folder.File("scores.db");
    auto server = StartServer(database, {"--verifiers", "1", "--stats-interval", "1"});
    std::string output;
    ASSERT_EQ(RunAdmin(m_folder, database, "ban cheater", output), 0) << output;
    auto client = Connect(*server);
    const std::vector<pid_t> verifiers = server->Children();
    ASSERT_EQ(verifiers.size(), 1u);

    const PlayedGame otherSeed = Play(*client, 4, "Seeded", 12345);
    const PlayedGame otherLevel = Play(*client, 2, "Leveled", std::nullopt, 4);
    const PlayedGame otherRules = Play(*client, 4, "Ruled");
    const PlayedGame otherMedia = Play(*client, 4, "Mediated");
    const PlayedGame banned = Play(*client, 4, "CHEATER");
    const PlayedGame boasted = Play(*client, 4, "Boaster");
    for (const PlayedGame* game : {&otherSeed, &otherLevel, &otherRules, &otherMedia, &banned, &boasted})
        WaitForPlayTime(*game);

    // With the only verifier stopped, whatever needs play would wait: these are answered at once.
    ASSERT_EQ(kill(verifiers[0], SIGSTOP), 0);
    struct Case
    {
        const char* what;
        const PlayedGame& game;
        Bytes replay;
        Verdict verdict;
        const char* reason; ///< the words the refusal is given with
    };
    const Case cases[] = {
        {"another seed", otherSeed, otherSeed.replay, Verdict::WrongSeed, "it was not played from the server's seed"},
        {"another level", otherLevel, otherLevel.replay, Verdict::WrongLevel,
         "it was played at another level than it was started at"},
        {"other rules", otherRules, Edited(otherRules.replay, [](Replay& r) { r.rulesVersion += 1; }),
         Verdict::UnknownRules, "it was played with another version of the game"},
        {"other media", otherMedia, Edited(otherMedia.replay, [](Replay& r) { r.rulesFingerprint ^= 1; }),
         Verdict::UnknownRules, "it was played with another version of the game"},
        {"a banned name in capitals", banned, banned.replay, Verdict::BadName, "this name is not allowed here"},
    };
    for (const Case& c : cases)
    {
        const auto answer = SubmitGame(*client, c.game.started.token, c.replay);
        ASSERT_TRUE(answer.has_value()) << c.what << ": no verdict without play";
        EXPECT_EQ(answer->verdict, c.verdict) << c.what;
        EXPECT_EQ(answer->reason, c.reason) << c.what;
    }
    ASSERT_EQ(kill(verifiers[0], SIGCONT), 0);

    // A game whose header matches its token but that does not play to its claim: refused after
    // play, and its token is spent: the second try is not played (the verifier is stopped again).
    const Bytes forged = Edited(boasted.replay, [](Replay& r) { r.result.finalScore += 500; });
    const auto mismatch = SubmitGame(*client, boasted.started.token, forged);
    ASSERT_TRUE(mismatch.has_value());
    EXPECT_EQ(mismatch->verdict, Verdict::Mismatch);
    ASSERT_EQ(kill(verifiers[0], SIGSTOP), 0);
    const auto again = SubmitGame(*client, boasted.started.token, boasted.replay);
    ASSERT_EQ(kill(verifiers[0], SIGCONT), 0);
    ASSERT_TRUE(again.has_value()) << "no verdict without play";
    EXPECT_EQ(again->verdict, Verdict::TokenUsed);
    EXPECT_EQ(LevelCount(*client, 4), 0);
    // The statistics line counts verified games by table and verdict, busy answers apart.
    const std::string mismatchCount = "1 its replay does not play to the score it claims";
    ASSERT_TRUE(server->WaitForLogLines(mismatchCount, 1)) << server->Log();
    const std::string log = server->Log();
    const std::size_t at = log.find(mismatchCount);
    const std::string line = log.substr(log.rfind('\n', at) + 1, log.find('\n', at) - log.rfind('\n', at) - 1);
    EXPECT_NE(line.find("verified games: easy "), std::string::npos) << line;
    EXPECT_NE(line.rfind("hard ", line.find(mismatchCount)), std::string::npos) << "a hard game's: " << line;
    EXPECT_NE(line.find(" answered busy"), std::string::npos) << line;
}

namespace
{

/// A media tree like the game's, of links to its files, where one frame of a blue warrior's catch
/// shows a millisecond longer: a server installed with other media than its players'.
std::string MediaWithOneFrameTimeChanged(const TemporaryFolder& folder)
{
    namespace fs = std::filesystem;
    const fs::path tree = folder.File("other-media");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(GREATGULP_MEDIA_DIR))
    {
        const fs::path copy = tree / fs::relative(entry.path(), GREATGULP_MEDIA_DIR);
        if (entry.is_directory())
            fs::create_directories(copy);
        else
            fs::create_symlink(fs::absolute(entry.path()), copy);
    }
    const fs::path info = tree / "Sprite" / "guerrier" / "guerrier_bleu" / "guerrier_bleuattrape" / "infoAnim";
    std::ifstream in(info);
    std::stringstream text;
    text << in.rdbuf();
    std::string edited = text.str();
    const std::size_t frame = edited.find("frame_01.png -1 -1 -1 130");
    EXPECT_NE(frame, std::string::npos) << edited;
    if (frame != std::string::npos)
        edited.replace(edited.find("130", frame), 3, "131");
    fs::remove(info);
    std::ofstream(info) << edited;
    return tree.string();
}

} // namespace

// A server whose verifiers play with other media than the game that recorded a replay refuses
// the replay as made by other rules before playing it, instead of finding that it does not play
// to its score and spending its token.
TEST_F(VerifiedGamesServer, AServerWithOtherMediaRefusesTheGameWithoutPlayingIt)
{
    auto server = StartServer(m_folder.File("scores.db"), {"--media", MediaWithOneFrameTimeChanged(m_folder)});
    auto client = Connect(*server);
    const PlayedGame game = Play(*client, 3, "Elsewhere");
    WaitForPlayTime(game);
    const std::vector<pid_t> verifiers = server->Children();
    ASSERT_FALSE(verifiers.empty());
    for (const pid_t verifier : verifiers)
        ASSERT_EQ(kill(verifier, SIGSTOP), 0);
    const auto answer = SubmitGame(*client, game.started.token, game.replay);
    for (const pid_t verifier : verifiers)
        ASSERT_EQ(kill(verifier, SIGCONT), 0);
    ASSERT_TRUE(answer.has_value()) << "no verdict without play";
    EXPECT_EQ(answer->verdict, Verdict::UnknownRules);
    EXPECT_EQ(LevelCount(*client, 3), 0);
}

TEST_F(VerifiedGamesServer, AStalledDatabaseAnswersAGameInTimeAndItsTokenStaysGood)
{
    const std::string database = m_folder.File("scores.db");
    auto server = StartServer(database, {"--storage-timeout", "1"});
    auto client = Connect(*server);
    const PlayedGame game = Play(*client, 3, "Patient");
    WaitForPlayTime(game);

    // Another process holds the write lock: the server's storage waits behind it.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto submittedAt = Clock::now();
    const auto stalled = SubmitGame(*client, game.started.token, game.replay);
    const auto waited = Clock::now() - submittedAt;
    ASSERT_TRUE(stalled.has_value());
    EXPECT_EQ(stalled->verdict, Verdict::Unavailable);
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    // While storage still holds the game, a retry is told to come back later.
    const auto early = SubmitGame(*client, game.started.token, game.replay);
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->verdict, Verdict::Busy);
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    // Once storage answers again, the same token is ranked.
    std::optional<VerdictAnswer> retried;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        retried = SubmitGame(*client, game.started.token, game.replay);
        if (!retried || retried->verdict != Verdict::Busy)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(retried.has_value());
    EXPECT_EQ(retried->verdict, Verdict::Ranked) << retried->reason;
    EXPECT_EQ(LevelCount(*client, 3), 1);
}

TEST_F(VerifiedGamesServer, AGameWhoseAnswerWasLostIsToldItsRankWhenSentAgain)
{
    auto server = StartServer(m_folder.File("scores.db"), {"--verifiers", "1"});
    auto client = Connect(*server);
    const PlayedGame lower = Play(*client, 3, "Lower", std::nullopt, 0, 2);
    const PlayedGame game = Play(*client, 3, "Patient", std::nullopt, 0, 6);
    for (const PlayedGame* each : {&lower, &game})
        WaitForPlayTime(*each);

    // The player gives up waiting and hangs up; the server plays and ranks the game all the same.
    {
        TestClient impatient;
        ASSERT_TRUE(impatient.Connect(server->Port()));
        ASSERT_TRUE(impatient.Send(EncodeSubmitGame(game.started.token, game.replay)));
    }
    // A connection of its own: the first one may have idled past the server's limit while the
    // games were recorded (slowly under the sanitizers).
    client = Connect(*server);
    // Within the server's time to answer a game (longer where verifiers are slow).
    bool stored = false;
    const auto givenUpAt = Clock::now() + std::chrono::milliseconds(AnswerTimeoutMs() + 5000);
    while (!stored && Clock::now() < givenUpAt)
    {
        stored = LevelCount(*client, 3) == 1;
        if (!stored)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(stored) << server->Log();
    const auto page = FetchLevelPage(*client, 3, 1, 1);
    ASSERT_TRUE(page.has_value() && page->records.size() == 1u);
    const std::int32_t score = page->records[0].score;

    // Sent again on a new connection, the same game learns its rank and its score, as often as it
    // asks; a game ranked above it since is counted in.
    for (int time = 0; time < 2; ++time)
    {
        const auto again = SubmitGame(*client, game.started.token, game.replay);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->verdict, Verdict::Ranked) << again->reason;
        EXPECT_EQ(again->rank, 1);
        EXPECT_EQ(again->score, score);
    }
    const auto other = SubmitGame(*client, lower.started.token, lower.replay);
    ASSERT_TRUE(other.has_value());
    ASSERT_EQ(other->verdict, Verdict::Ranked) << other->reason;
    const auto later = SubmitGame(*client, game.started.token, game.replay);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->verdict, Verdict::Ranked);
    EXPECT_EQ(later->rank, other->score > score ? 2 : 1);

    // Another replay under that token is a game not this one: already submitted, nothing stored.
    const auto renamed =
        SubmitGame(*client, game.started.token, Edited(game.replay, [](Replay& r) { r.player = "Someone"; }));
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->verdict, Verdict::TokenUsed);
    EXPECT_EQ(renamed->reason, VerdictReason(Verdict::TokenUsed));
    EXPECT_EQ(LevelCount(*client, 3), 2);
}

namespace
{

/// Stops a process, and lets it go on however the test ends.
class StoppedProcess
{
public:
    explicit StoppedProcess(pid_t pid)
        : m_pid(pid)
    {
        EXPECT_EQ(kill(m_pid, SIGSTOP), 0);
    }
    ~StoppedProcess() { kill(m_pid, SIGCONT); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

private:
    pid_t m_pid;
};

} // namespace

TEST_F(VerifiedGamesServer, GamesOfOneNetworkAreCappedAndAGameNotPlayedInTimeIsToldHowLongToWait)
{
    auto server = StartServer(m_folder.File("scores.db"), {"--verifiers", "1", "--verifications-per-address", "1",
                                                           "--proxy-from", "127.0.0.5", "--answer-time", "4.5"});
    const std::vector<pid_t> verifiers = server->Children();
    ASSERT_EQ(verifiers.size(), 1u);

    // Five players of one /56 (whose share is 4 games), each behind the balancer.
    std::vector<std::unique_ptr<TestClient>> players;
    std::vector<PlayedGame> games;
    for (int i = 0; i < 5; ++i)
    {
        auto player = std::make_unique<TestClient>();
        ASSERT_TRUE(player->Connect(server->Port(), "127.0.0.5"));
        const std::string source = "2001:db8:0:" + std::to_string(i) + "::1";
        ASSERT_TRUE(player->Send(ProxyHeaderFor(source.c_str())));
        games.push_back(Play(*player, 2, "Player" + std::to_string(i)));
        players.push_back(std::move(player));
    }
    for (const PlayedGame& game : games)
        WaitForPlayTime(game);

    // No game is played meanwhile: four wait, and are answered "busy" before the game gives up.
    auto stopped = std::make_unique<StoppedProcess>(verifiers[0]);
    const auto sentAt = Clock::now();
    std::vector<std::future<std::optional<VerdictAnswer>>> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.push_back(std::async(std::launch::async, [&, i]
                                     { return SubmitGame(*players[i], games[i].started.token, games[i].replay); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto capped = SubmitGame(*players[4], games[4].started.token, games[4].replay);
    ASSERT_TRUE(capped.has_value());
    EXPECT_EQ(capped->verdict, Verdict::Busy) << "the /56 has four games in flight already";
    EXPECT_GE(capped->score, 1) << "seconds to wait";
    for (auto& answer : waiting)
    {
        const auto verdict = answer.get();
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(verdict->verdict, Verdict::Busy);
        EXPECT_GE(verdict->score, 1) << "seconds to wait";
    }
    const auto waited = Clock::now() - sentAt;
    EXPECT_GE(waited, std::chrono::milliseconds(4000));
    EXPECT_LT(waited, std::chrono::milliseconds(5000));
    stopped.reset();

    // Their tokens are still good, also that of the game the verifier held (once it has played
    // it, the retry is played again).
    for (const int i : {0, 1})
    {
        std::optional<VerdictAnswer> retried;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            retried = SubmitGame(*players[i], games[i].started.token, games[i].replay);
            if (!retried || retried->verdict != Verdict::Busy)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(retried.has_value());
        EXPECT_EQ(retried->verdict, Verdict::Ranked) << retried->reason;
    }
    EXPECT_EQ(LevelCount(*players[0], 2), 2);
}

namespace
{

/// The names on the first page of `level`'s table, best first.
std::vector<std::string> NamesOn(TestClient& client, std::int32_t level)
{
    std::vector<std::string> names;
    if (const auto page = FetchLevelPage(client, level, 1, 10))
        for (const LevelRecord& record : page->records)
            names.emplace_back(record.name.data(), strnlen(record.name.data(), record.name.size()));
    return names;
}

/// Whether `level`'s table shows exactly `names` (in any order) within two seconds.
bool ShowsSoon(TestClient& client, std::int32_t level, std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    for (int attempt = 0; attempt < 40; ++attempt)
    {
        std::vector<std::string> shown = NamesOn(client, level);
        std::sort(shown.begin(), shown.end());
        if (shown == names && LevelCount(client, level) == static_cast<std::int32_t>(names.size()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

/// The id `admin review` lists a held game of `name` under, or "" when it lists none.
std::string HeldId(const std::string& review, const std::string& name)
{
    std::istringstream lines(review);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string id, level, score, shown;
        if (words >> id >> level >> score >> shown && shown == name)
            return id;
    }
    return "";
}

} // namespace

// A hand that takes creatures as soon as they can be taken (the scripted player with the pointer at
// 60,000 px/s and no reaction time) plays a valid game: it is stored but held, on no page of any
// server until the operator approves it; a held game hidden for good stays off. A person's hand
// (the scripted player at its human settings) is ranked at once.
class HeldGames : public VerifiedGamesServer, public testing::WithParamInterface<bool>
{
};

TEST_P(HeldGames, AGameNoHandCouldPlayIsHeldUntilApprovedAndAPersonsIsRankedAtOnce)
{
    const bool postgres = GetParam();
    PostgresCluster cluster;
    std::string database = m_folder.File("scores.db");
    if (postgres)
    {
        std::string error;
        ASSERT_TRUE(cluster.Start(error)) << error;
        database = cluster.ConnectionString();
    }
    std::vector<std::unique_ptr<ServerProcess>> servers;
    servers.push_back(StartServer(database));
    if (postgres)
        servers.push_back(StartServer(database));
    const Hand machine{60000.f, 0};
    // Games of a dozen takes or more: enough for the hand's reactions to count.
    PlayedGame person, fast, faster;
    {
        auto starter = Connect(*servers.front());
        person = Play(*starter, 4, "Person", std::nullopt, 0, 12);
        fast = Play(*starter, 4, "Machine", std::nullopt, 0, 12, machine);
        faster = Play(*starter, 4, "Bot", std::nullopt, 0, 12, machine);
    }
    for (const PlayedGame* game : {&person, &fast, &faster})
        WaitForPlayTime(*game);
    std::vector<std::unique_ptr<TestClient>> clients;
    for (const auto& server : servers)
        clients.push_back(Connect(*server));
    TestClient& client = *clients.front();

    const auto ranked = SubmitGame(client, person.started.token, person.replay);
    ASSERT_TRUE(ranked.has_value());
    EXPECT_EQ(ranked->verdict, Verdict::Ranked) << ranked->reason;
    for (const PlayedGame* game : {&fast, &faster})
    {
        const auto held = SubmitGame(client, game->started.token, game->replay);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->verdict, Verdict::Held) << held->reason;
        EXPECT_EQ(held->rank, 0);
        EXPECT_GT(held->score, 0);
        EXPECT_EQ(held->reason, "it is waiting for review");
        // Held is stored: the token is used up. Sent again, the same game is held still.
        const auto again = SubmitGame(client, game->started.token, game->replay);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->verdict, Verdict::Held);
        EXPECT_EQ(again->score, held->score);
    }
    for (const auto& each : clients)
        EXPECT_TRUE(ShowsSoon(*each, 4, {"Person"}));

    std::string review;
    ASSERT_EQ(RunAdmin(m_folder, database, "review", review), 0) << review;
    const std::string machineId = HeldId(review, "Machine");
    const std::string botId = HeldId(review, "Bot");
    ASSERT_FALSE(machineId.empty()) << review;
    ASSERT_FALSE(botId.empty()) << review;
    EXPECT_EQ(HeldId(review, "Person"), "") << review;
    EXPECT_NE(review.find("takes within 0.1 s of takeable"), std::string::npos) << review;

    std::string output;
    ASSERT_EQ(RunAdmin(m_folder, database, "approve " + machineId, output), 0) << output;
    ASSERT_EQ(RunAdmin(m_folder, database, "hide id " + botId, output), 0) << output;
    for (const auto& each : clients)
        EXPECT_TRUE(ShowsSoon(*each, 4, {"Person", "Machine"}));
    // Sent again, the approved game is told its rank and the hidden one is none.
    const auto approved = SubmitGame(client, fast.started.token, fast.replay);
    ASSERT_TRUE(approved.has_value());
    EXPECT_EQ(approved->verdict, Verdict::Ranked) << approved->reason;
    EXPECT_GE(approved->rank, 1);
    EXPECT_LE(approved->rank, 2);
    const auto hiddenAgain = SubmitGame(client, faster.started.token, faster.replay);
    ASSERT_TRUE(hiddenAgain.has_value());
    EXPECT_EQ(hiddenAgain->verdict, Verdict::TokenUsed);
    ASSERT_EQ(RunAdmin(m_folder, database, "review", review), 0) << review;
    EXPECT_EQ(HeldId(review, "Machine"), "") << review;
    EXPECT_EQ(HeldId(review, "Bot"), "") << review;
    ASSERT_EQ(RunAdmin(m_folder, database, "hidden", output), 0) << output;
    EXPECT_NE(output.find("Bot"), std::string::npos) << output;
    // Decided games are held no more; an id that never was held is no game to approve.
    EXPECT_EQ(RunAdmin(m_folder, database, "approve " + machineId, output), 1) << output;
    EXPECT_EQ(RunAdmin(m_folder, database, "approve x", output), 2) << output;
    // The approved game's replay is kept like any other's.
    const auto page = FetchLevelPage(client, 4, 1, 10);
    ASSERT_TRUE(page.has_value());
    for (const LevelRecord& record : page->records)
        EXPECT_TRUE(record.hasReplay);
}

INSTANTIATE_TEST_SUITE_P(Stores, HeldGames, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "PostgreSQL" : "SQLite"; });
