// A flood of long games against the real server and its two verifier processes: 32 IPv4
// addresses, or 32 /64s of one /48 behind a balancer, each keeping its share of games in flight
// and submitting again as soon as it is answered, under tokens of its own. The verifiers stay
// saturated, and yet an honest player's game is ranked within the 5 s the game waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VerifiedGameClient.hpp"
#include "game/PlayState.hpp"
#include "game/HeadlessRecording.hpp"
#include "game/Replay.hpp"
#include "server/GameToken.hpp"
#include "server/ServerProcess.hpp"
#include "server/rules/GameRulesVerifier.hpp"
#include "soak/ScriptedPlayer.hpp"

using namespace scoreserver;
using namespace verified;
using Clock = std::chrono::steady_clock;

namespace
{

/// The long game every flood submission carries: easy, from this seed, by a quick hand that never
/// errs (ScriptedPlayer at 5000 px/s): 508 s of play, which the normal build's verifiers play in
/// about 0.15 s. Under AddressSanitizer they are about thirty times slower (4.3 s for that game):
/// there the flood plays a game of 320 s from another seed (2.2 s), well inside a game's CPU
/// limit, and the honest game's verdict is due within the answer time the tests give sanitized
/// verifiers (AnswerTimeArguments: 30 s) instead of the game's 5 s.
constexpr std::int32_t kFloodLevel = 2;
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kFloodSeed = 3;
constexpr double kVerdictSeconds = 30.0;
#else
constexpr std::uint64_t kFloodSeed = 2;
/// The game's own wait for a verdict.
constexpr double kVerdictSeconds = 5.0;
#endif

/// Flooding players: addresses, or /64s of one /48.
constexpr int kFlooders = 32;
/// Connections of each: as many games as one address may have in flight (--verifications-per-address).
constexpr int kConnectionsPerFlooder = 2;
/// Honest games submitted one after the other while the flood goes on.
constexpr int kHonestGames = 3;
/// How long a flooder told "busy" waits before it sends the game again: an attacker ignores the
/// seconds it is told to wait.
constexpr std::chrono::milliseconds kBusyPause(100);
/// The balancer in front of the IPv6 players.
constexpr const char* kBalancer = "127.0.0.5";

struct FloodCase
{
    const char* name;
    bool behindBalancer; ///< IPv6 players through PROXY v2 headers, else IPv4 addresses
};

/// What the flooders were answered, shared by their threads.
class FloodTally
{
public:
    /// A verdict other than "busy": ranked, as it should be, or refused with `verdict`.
    void Answered(Verdict verdict, Clock::time_point sent, Clock::time_point answered)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queued.emplace_back(sent, answered);
        if (verdict == Verdict::Ranked)
            ++m_ranked;
        else
            m_refusals.push_back(verdict);
    }
    /// "Busy": `late` when it came at the game's answer deadline, the game queued all along.
    void Busy(Clock::time_point sent, Clock::time_point answered, bool late)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_busy;
        if (!late)
            return;
        ++m_late;
        m_queued.emplace_back(sent, answered);
    }
    void Lost()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_lost;
    }

    /// Whether a flood game sent before `from` was still not answered at `to`: the verifiers had
    /// more than they could play all that time, and the game answered at `to` went ahead of it.
    bool Overtaken(Clock::time_point from, Clock::time_point to) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(m_queued.begin(), m_queued.end(),
                           [&](const auto& game) { return game.first <= from && game.second >= to; });
    }
    std::size_t LateBusy() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_late;
    }
    std::size_t RankedCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ranked;
    }
    std::vector<Verdict> Refusals() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_refusals;
    }
    std::size_t BusyCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_busy;
    }
    std::size_t LostCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lost;
    }

private:
    mutable std::mutex m_mutex;
    std::size_t m_ranked = 0;
    std::vector<Verdict> m_refusals;
    std::size_t m_busy = 0;
    std::size_t m_lost = 0;
    std::size_t m_late = 0;
    /// When each flood game that waited for a verifier was sent and answered.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> m_queued;
};

class VerifiedGamesFlood : public testing::TestWithParam<FloodCase>
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(GameRulesVerifier::Prepare(GREATGULP_MEDIA_DIR, error)) << error;
        // The long game, recorded once: minutes of play, which the verifiers must play through
        // for every submission.
        ScriptedPlayer::Skill skill;
        skill.pointerSpeed = 5000.f;
        ScriptedPlayer player{skill};
        player.Reset();
        const std::shared_ptr<const Replay> replay = RecordHeadlessGame(
            GameRulesVerifier::Media(), kFloodLevel, kFloodSeed, "Flooder",
            [&player](HeadlessGame& game) { player.PlayHeadlessFrame(game); }, 60 * 1200);
        ASSERT_TRUE(replay);
        s_floodSeconds = replay->result.steps * static_cast<double>(PlayState::StepSeconds);
        const std::string bytes = replay->Encode();
        s_floodGame = Bytes(bytes.begin(), bytes.end());
        std::printf("flood game: %.0f s of play, %zu bytes\n", s_floodSeconds, s_floodGame.size());
    }

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(GameTokenSigner::LoadKeyFile(m_keyFile, m_signer, error)) << error;
    }

    void TearDown() override { StopFlood(nullptr); }

    std::unique_ptr<ServerProcess> StartServer()
    {
        // Submissions are not budgeted (--submit-interval 0): the budget alone would let a flooder
        // send one game every 5 s after its first ten, far too few to keep two verifiers busy with
        // games that cost a few hundredths of a second each. What stands between the flood and the
        // honest game here is the verification's own defences: games in flight capped per
        // network, the queue shared fairly by play time, the answer time.
        std::vector<std::string> args = {"--verifiers",       "2",       "--media",          GREATGULP_MEDIA_DIR,
                                         "--token-key",       m_keyFile, "--stats-interval", "1",
                                         "--submit-interval", "0"};
        const std::vector<std::string> answerTime = AnswerTimeArguments();
        args.insert(args.end(), answerTime.begin(), answerTime.end());
        if (GetParam().behindBalancer)
            args.insert(args.end(), {"--proxy-from", kBalancer});
        auto server = std::make_unique<ServerProcess>(m_folder.File("scores.db"), args, false);
        EXPECT_TRUE(server->Start()) << server->Log();
        return server;
    }

    /// A client of the player at `source`: an IPv4 address of its own, or an IPv6 address
    /// behind the balancer. Null when it cannot connect.
    std::unique_ptr<TestClient> Connect(std::uint16_t port, const std::string& source) const
    {
        auto client = std::make_unique<TestClient>();
        client->SetAnswerTimeout(AnswerTimeoutMs());
        if (!GetParam().behindBalancer)
            return client->Connect(port, source.c_str()) ? std::move(client) : nullptr;
        if (!client->Connect(port, kBalancer) || !client->Send(ProxyHeaderFor(source.c_str())))
            return nullptr;
        return client;
    }

    /// The address of flooder `i`: 127.0.1.x, or a /64 of its own (each in a /56 of its own) in
    /// 2001:db8:1::/48.
    std::string FlooderAddress(int i) const
    {
        if (!GetParam().behindBalancer)
            return "127.0.1." + std::to_string(i + 1);
        char address[48];
        std::snprintf(address, sizeof address, "2001:db8:1:%x::1", static_cast<unsigned>(i) << 8);
        return address;
    }

    /// The honest player's address. Its network's name sorts after every flooder's, so that the
    /// queue's order among equals favours it in nothing.
    std::string HonestAddress() const { return GetParam().behindBalancer ? "2001:db8:ffff::7" : "127.0.2.1"; }

    /// A fresh token for the flood game, as the operator holding the key could sign it: issued
    /// long enough ago for its play time, well within a token's lifetime.
    Bytes FloodToken()
    {
        GameTicket ticket;
        ticket.level = kFloodLevel;
        ticket.seed = kFloodSeed;
        ticket.issuedAtMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count()
            - static_cast<std::int64_t>(s_floodSeconds * 1000) - 60'000;
        const std::uint64_t serial = ++m_tokensMinted;
        for (std::size_t i = 0; i < 8; ++i)
            ticket.nonce[i] = static_cast<std::uint8_t>(serial >> (8 * i));
        return m_signer.Sign(ticket);
    }

    /// One connection of a flooder: submits the long game under a fresh token as soon as the last
    /// one is answered, the same token again after a pause when told "busy".
    void Flood(std::uint16_t port, const std::string& source)
    {
        // Busy this late: the game waited out the server's answer time, unplayed.
        const std::chrono::duration<double> late(0.9 * std::stod(AnswerTimeArguments().back()));
        std::unique_ptr<TestClient> client;
        Bytes token = FloodToken();
        while (!m_stop)
        {
            if (!client && !(client = Connect(port, source)))
            {
                m_tally.Lost();
                std::this_thread::sleep_for(kBusyPause);
                continue;
            }
            const auto sent = Clock::now();
            const auto answer = SubmitGame(*client, token, s_floodGame);
            const auto answered = Clock::now();
            if (!answer)
            {
                if (!m_stop)
                    m_tally.Lost();
                client.reset();
                continue;
            }
            if (answer->verdict == Verdict::Busy)
            {
                m_tally.Busy(sent, answered, answered - sent >= late);
                std::this_thread::sleep_for(kBusyPause);
                continue;
            }
            m_tally.Answered(answer->verdict, sent, answered);
            token = FloodToken();
        }
    }

    void StartFlood(std::uint16_t port)
    {
        for (int i = 0; i < kFlooders; ++i)
            for (int connection = 0; connection < kConnectionsPerFlooder; ++connection)
                m_flooders.emplace_back([this, port, source = FlooderAddress(i)] { Flood(port, source); });
    }

    /// Stops the flood; a flooder still waiting for an answer is freed by the server's stop.
    void StopFlood(ServerProcess* server)
    {
        m_stop = true;
        if (server != nullptr)
            server->Stop();
        for (std::thread& flooder : m_flooders)
            flooder.join();
        m_flooders.clear();
    }

    static Bytes s_floodGame;
    static double s_floodSeconds;

    TemporaryFolder m_folder;
    std::string m_keyFile = WriteKeyFile(m_folder);
    GameTokenSigner m_signer;
    std::atomic<std::uint64_t> m_tokensMinted{0};
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_flooders;
    FloodTally m_tally;
};

Bytes VerifiedGamesFlood::s_floodGame;
double VerifiedGamesFlood::s_floodSeconds = 0;

} // namespace

TEST_P(VerifiedGamesFlood, KeepsTheVerifiersBusyButAnHonestGameIsRankedInTime)
{
    auto server = StartServer();
    ASSERT_EQ(server->Children().size(), 2u);

    // The honest player starts its games first and plays them while the flood begins.
    auto honest = Connect(server->Port(), HonestAddress());
    ASSERT_TRUE(honest);
    std::vector<PlayedGame> games;
    for (int i = 0; i < kHonestGames; ++i)
        games.push_back(Play(*honest, 2, "Honest" + std::to_string(i)));

    const auto floodStart = Clock::now();
    StartFlood(server->Port());
    // In full swing: every flooder has sent its games at once, and both verifiers are playing them.
    for (int wait = 0; wait < 600 && m_tally.RankedCount() < 4; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GE(m_tally.RankedCount(), 4u) << server->Log();

    struct Submission
    {
        Clock::time_point sent;
        Clock::time_point answered;
        double seconds = 0;
    };
    std::vector<Submission> submissions;
    for (const PlayedGame& game : games)
    {
        WaitForPlayTime(game);
        Submission submission;
        submission.sent = Clock::now();
        const auto verdict = SubmitGame(*honest, game.started.token, game.replay);
        submission.answered = Clock::now();
        submission.seconds = std::chrono::duration<double>(submission.answered - submission.sent).count();
        submissions.push_back(submission);
        ASSERT_TRUE(verdict.has_value()) << "no verdict in " << submission.seconds << " s";
        EXPECT_EQ(verdict->verdict, Verdict::Ranked) << verdict->reason << " after " << submission.seconds << " s";
        EXPECT_LT(submission.seconds, kVerdictSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // Saturated all along: for each honest game, a flood game sent before it was still not played
    // when it was ranked (that one is told "busy" at its deadline, up to an answer time later).
    const auto overtaken = [&]
    {
        return std::all_of(submissions.begin(), submissions.end(),
                           [&](const Submission& submission)
                           { return m_tally.Overtaken(submission.sent, submission.answered); });
    };
    for (int wait = 0; wait < 400 && !overtaken(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(overtaken()) << "the verifiers had time to spare while an honest game waited";
    const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
    const std::string log = server->Log();
    const std::size_t lastStatistics = log.rfind("statistics:");
    const std::string statistics = lastStatistics == std::string::npos
                                       ? ""
                                       : log.substr(lastStatistics, log.find('\n', lastStatistics) - lastStatistics);
    StopFlood(server.get());

    std::vector<double> seconds;
    for (const Submission& submission : submissions)
        seconds.push_back(submission.seconds);
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s: honest verdicts in %.2f s (median), %.2f s (worst); over %.0f s of flood %zu flood games "
                "ranked (%.2f a second), %zu busy (%zu at the deadline), %zu connections lost\n  server's last %s\n",
                GetParam().name, seconds[seconds.size() / 2], seconds.back(), floodSeconds, m_tally.RankedCount(),
                static_cast<double>(m_tally.RankedCount()) / floodSeconds, m_tally.BusyCount(), m_tally.LateBusy(),
                m_tally.LostCount(), statistics.c_str());
    for (const Verdict refused : m_tally.Refusals())
        ADD_FAILURE() << "a flood game was refused: " << VerdictReason(refused);
}

INSTANTIATE_TEST_SUITE_P(Floods, VerifiedGamesFlood,
                         testing::Values(FloodCase{"ThirtyTwoAddresses", false},
                                         FloodCase{"ThirtyTwoSlash64sOfOneSlash48", true}),
                         [](const testing::TestParamInfo<FloodCase>& info) { return info.param.name; });
