#ifndef GREATGULP_TESTS_SERVER_RULES_VERIFIEDGAMECLIENT_HPP
#define GREATGULP_TESTS_SERVER_RULES_VERIFIEDGAMECLIENT_HPP

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/GameMessages.hpp"
#include "server/ServerProcess.hpp"
#include "server/TestClient.hpp"

/// The verified-game exchanges over a test client, and games recorded for them by the scripted
/// player without a window (the game's rules must be loaded: GameRulesVerifier::Prepare).
namespace verified
{

using Bytes = std::vector<std::uint8_t>;

struct StartedGame
{
    std::int32_t level = 0;
    std::uint64_t seed = 0;
    Bytes token;
};

struct VerdictAnswer
{
    std::int32_t rank = 0;
    scoreserver::Verdict verdict = scoreserver::Verdict::Unavailable;
    std::int32_t score = 0;
    std::string reason;
};

struct LevelPage
{
    std::int32_t firstRank = 0;
    std::vector<scoreserver::LevelRecord> records;
};

/// The server's time to answer a submitted game in these tests (--answer-time), and the clients'
/// wait for it: the game's own 4.5 s and 5 s, or half a minute under AddressSanitizer, whose
/// verifiers can take longer than that to play a game on a loaded machine. A test of the deadline
/// itself sets --answer-time after these.
std::vector<std::string> AnswerTimeArguments();
int AnswerTimeoutMs();

/// A token and seed for a game at `level`; nothing when the answer is missing or not Ok.
std::optional<StartedGame> StartGame(TestClient& client, std::int32_t level);
std::optional<VerdictAnswer> SubmitGame(TestClient& client, const Bytes& token, const Bytes& replay);
/// Sends raw bytes and reads the verdict that answers them.
std::optional<VerdictAnswer> SendForVerdict(TestClient& client, const Bytes& request);
std::optional<std::int32_t> LevelCount(TestClient& client, std::int32_t level);
std::optional<LevelPage> FetchLevelPage(TestClient& client, std::int32_t level, std::int32_t first, std::int32_t last);
/// The replay kept for `rank` of `level`; nothing when the server has none (or did not answer).
std::optional<Bytes> FetchReplay(TestClient& client, std::int32_t level, std::int32_t rank);

/// A game at `level` played from `seed` by a hand that feeds a creature to the wrong eater at its
/// move `mistakeFromMove`, so that it lasts seconds, not minutes; recorded under `name`. Its play
/// time in `playSeconds`.
Bytes RecordShortGame(std::int32_t level, std::uint64_t seed, const std::string& name, double& playSeconds,
                      int mistakeFromMove = 0);

/// The hand of a recorded game: how fast it moves the pointer (pixels a second) and the 60 Hz
/// frames it waits before it chooses its next creature.
struct Hand
{
    float pointerSpeed = 1400.f;
    int reactionFrames = 12;
};

/// RecordShortGame by the hand `hand`.
Bytes RecordShortGame(std::int32_t level, std::uint64_t seed, const std::string& name, double& playSeconds,
                      int mistakeFromMove, Hand hand);

/// A daily start's answer.
struct DailyGame
{
    std::int32_t day = 0;
    std::int32_t level = 0;
    std::int32_t secondsLeft = 0;
    StartedGame started;
};
/// A token, seed and level for today's daily game; nothing when the answer is missing or not Ok.
std::optional<DailyGame> StartDaily(TestClient& client);
struct DailyPage
{
    std::int32_t day = 0;
    std::int32_t count = 0;
    LevelPage page;
};
std::optional<DailyPage> FetchDailyPage(TestClient& client, std::int32_t day, std::int32_t first, std::int32_t last);
std::optional<Bytes> FetchDailyReplay(TestClient& client, std::int32_t day, std::int32_t rank);

/// A game recorded for a token, and when the token came.
struct PlayedGame
{
    StartedGame started;
    std::chrono::steady_clock::time_point startedAt;
    Bytes replay;
    double playSeconds = 0;
};

/// Starts a game on `client` and records it from the seed the server chose (or from `seed`), at
/// `playedLevel` when it is not 0 (a game of another level than its token's).
PlayedGame Play(TestClient& client, std::int32_t level, const std::string& name,
                std::optional<std::uint64_t> seed = std::nullopt, std::int32_t playedLevel = 0, int mistakeFromMove = 0,
                Hand hand = Hand());

/// Starts today's daily game on `client` and records it from its seed at its level.
PlayedGame PlayDaily(TestClient& client, const std::string& name, int mistakeFromMove = 0);

/// Waits until the wall clock allows a game of this length to have been played since its start.
void WaitForPlayTime(const PlayedGame& game);

/// The shared key of a test's servers, in a file of `folder` only its owner may read; its path.
std::string WriteKeyFile(const TemporaryFolder& folder);

/// A PROXY v2 header naming the IPv6 player `source`, as a trusted balancer sends it.
Bytes ProxyHeaderFor(const char* source);

} // namespace verified

#endif // GREATGULP_TESTS_SERVER_RULES_VERIFIEDGAMECLIENT_HPP
