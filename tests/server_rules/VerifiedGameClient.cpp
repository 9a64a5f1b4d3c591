/*
 * Drives the verified-game protocol from the player's side. The request helpers send an encoded
 * message through TestClient::Exchange, check the answer's size and leading fields, and only then
 * read the rest; a missing or malformed answer becomes nullopt. RecordShortGame has a scripted
 * player play a game without a window and returns the encoded replay. Play and PlayDaily join the
 * two: they get a token and seed, note the time and record a game. The caller then calls
 * WaitForPlayTime before it submits the replay with its token.
 */
#include "VerifiedGameClient.hpp"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "server/rules/GameRulesVerifier.hpp"
#include "game/HeadlessRecording.hpp"
#include "game/Replay.hpp"
#include "soak/ScriptedPlayer.hpp"

using namespace scoreserver;

namespace verified
{
namespace
{

// Does not check bounds: callers must first make sure that the payload holds four bytes from `at`.
std::int32_t IntAt(const Bytes& payload, std::size_t at)
{
    return ReadInt32LE(payload.data() + at);
}

std::int32_t Id(GameMessageId id)
{
    return static_cast<std::int32_t>(id);
}

// The answer is rank, verdict and score, four bytes each, then a reason ended by a zero byte.
// Hence the minimum of 13: an empty reason leaves just the terminator, and a reason of 5
// characters makes 18 bytes. The terminator is not copied.
std::optional<VerdictAnswer> ReadVerdict(const std::optional<Bytes>& payload)
{
    if (!payload || payload->size() < 13 || payload->back() != 0)
        return std::nullopt;
    VerdictAnswer answer;
    answer.rank = IntAt(*payload, 0);
    answer.verdict = static_cast<Verdict>(IntAt(*payload, 4));
    answer.score = IntAt(*payload, 8);
    answer.reason.assign(payload->begin() + 12, payload->end() - 1);
    return answer;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SlowVerifiers = true;
#else
constexpr bool SlowVerifiers = false;
#endif

// The number must stay last: the flood test reads it with back() to tell which "busy" answers came
// at the deadline.
std::vector<std::string> AnswerTimeArguments()
{
    return {"--answer-time", SlowVerifiers ? "30" : "4.5"};
}

// Longer than the server's answer time in both builds (5 s against 4.5 s, 35 s against 30 s), so
// an answer sent at the deadline can still arrive.
int AnswerTimeoutMs()
{
    return SlowVerifiers ? 35000 : 5000;
}

// The payload is a status, which must be 0, then the seed in 8 bytes and the token; any other
// length is refused.
std::optional<StartedGame> StartGame(TestClient& client, std::int32_t level)
{
    const auto payload = client.Exchange(EncodeStartRequest(level), Id(GameMessageId::StartAnswer));
    if (!payload || payload->size() != 4 + 8 + kGameTokenSize || IntAt(*payload, 0) != 0)
        return std::nullopt;
    StartedGame game;
    game.level = level;
    // The seed is little-endian, so the loop starts at its highest byte, offset 11, and ends at
    // offset 4. Bytes 0x11, 0x22 and six zeros give 0x2211.
    for (int i = 7; i >= 0; --i)
        game.seed = game.seed << 8 | (*payload)[4 + static_cast<std::size_t>(i)];
    game.token.assign(payload->begin() + 12, payload->end());
    return game;
}

// A refused game still returns a value, with the refusal in its verdict; nullopt means that no
// readable verdict came.
std::optional<VerdictAnswer> SubmitGame(TestClient& client, const Bytes& token, const Bytes& replay)
{
    return SendForVerdict(client, EncodeSubmitGame(token, replay));
}

std::optional<VerdictAnswer> SendForVerdict(TestClient& client, const Bytes& request)
{
    return ReadVerdict(client.Exchange(request, Id(GameMessageId::Verdict)));
}

std::optional<std::int32_t> LevelCount(TestClient& client, std::int32_t level)
{
    const auto payload = client.Exchange(EncodeLevelCountRequest(level), Id(GameMessageId::LevelCountAnswer));
    // The answer repeats the level asked for, so a count for another level is not taken for this
    // one.
    if (!payload || payload->size() != 8 || IntAt(*payload, 0) != level)
        return std::nullopt;
    return IntAt(*payload, 4);
}

std::optional<LevelPage> FetchLevelPage(TestClient& client, std::int32_t level, std::int32_t first, std::int32_t last)
{
    const auto payload =
        client.Exchange(EncodeLevelPageRequest(level, first, last), Id(GameMessageId::LevelPageAnswer));
    // The size must be tested first: the subtraction is unsigned and would wrap below 8. Exactly 8
    // bytes is a valid page without records.
    if (!payload || payload->size() < 8 || (payload->size() - 8) % kLevelRecordSize != 0 || IntAt(*payload, 0) != level)
        return std::nullopt;
    LevelPage page;
    page.firstRank = IntAt(*payload, 4);
    for (std::size_t at = 8; at < payload->size(); at += kLevelRecordSize)
    {
        LevelRecord record;
        record.score = IntAt(*payload, at);
        // A record is the score, a name of fixed width and the flags. The name is copied whole,
        // with whatever fills it up.
        std::copy_n(payload->begin() + static_cast<std::ptrdiff_t>(at + 4), kNameSize, record.name.begin());
        record.hasReplay = (IntAt(*payload, at + 4 + kNameSize) & kRecordHasReplay) != 0;
        page.records.push_back(record);
    }
    return page;
}

std::optional<Bytes> FetchReplay(TestClient& client, std::int32_t level, std::int32_t rank)
{
    const auto payload = client.Exchange(EncodeReplayRequest(level, rank), Id(GameMessageId::ReplayAnswer));
    if (!payload || payload->size() < 4 || IntAt(*payload, 0) != 0)
        return std::nullopt;
    return Bytes(payload->begin() + 4, payload->end());
}

// Laid out as status, day, level and seconds left, four bytes each, so the seed starts at 16 and
// the token at 24.
std::optional<DailyGame> StartDaily(TestClient& client)
{
    const auto payload = client.Exchange(EncodeDailyStartRequest(), Id(GameMessageId::DailyStartAnswer));
    if (!payload || payload->size() != 4 + 12 + 8 + kGameTokenSize || IntAt(*payload, 0) != 0)
        return std::nullopt;
    DailyGame game;
    game.day = IntAt(*payload, 4);
    game.level = IntAt(*payload, 8);
    game.secondsLeft = IntAt(*payload, 12);
    game.started.level = game.level;
    for (int i = 7; i >= 0; --i)
        game.started.seed = game.started.seed << 8 | (*payload)[16 + static_cast<std::size_t>(i)];
    game.started.token.assign(payload->begin() + 24, payload->end());
    return game;
}

// Three numbers precede the records here, against two in a level page, so the records start at 12.
std::optional<DailyPage> FetchDailyPage(TestClient& client, std::int32_t day, std::int32_t first, std::int32_t last)
{
    const auto payload = client.Exchange(EncodeDailyPageRequest(day, first, last), Id(GameMessageId::DailyPageAnswer));
    // A day asked for as 0 (today) or -1 (yesterday) is answered with its number.
    if (!payload || payload->size() < 12 || (payload->size() - 12) % kLevelRecordSize != 0
        || (day > 0 && IntAt(*payload, 0) != day))
        return std::nullopt;
    DailyPage daily;
    daily.day = IntAt(*payload, 0);
    daily.count = IntAt(*payload, 4);
    daily.page.firstRank = IntAt(*payload, 8);
    for (std::size_t at = 12; at < payload->size(); at += kLevelRecordSize)
    {
        LevelRecord record;
        record.score = IntAt(*payload, at);
        std::copy_n(payload->begin() + static_cast<std::ptrdiff_t>(at + 4), kNameSize, record.name.begin());
        record.hasReplay = (IntAt(*payload, at + 4 + kNameSize) & kRecordHasReplay) != 0;
        daily.page.records.push_back(record);
    }
    return daily;
}

std::optional<Bytes> FetchDailyReplay(TestClient& client, std::int32_t day, std::int32_t rank)
{
    const auto payload = client.Exchange(EncodeDailyReplayRequest(day, rank), Id(GameMessageId::ReplayAnswer));
    if (!payload || payload->size() < 4 || IntAt(*payload, 0) != 0)
        return std::nullopt;
    return Bytes(payload->begin() + 4, payload->end());
}

PlayedGame PlayDaily(TestClient& client, const std::string& name, int mistakeFromMove)
{
    PlayedGame game;
    const auto daily = StartDaily(client);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot return from a function that
    // has a result. On failure the caller gets a game with an empty replay.
    EXPECT_TRUE(daily.has_value());
    if (!daily)
        return game;
    game.started = daily->started;
    game.startedAt = std::chrono::steady_clock::now();
    game.replay = RecordShortGame(daily->level, daily->started.seed, name, game.playSeconds, mistakeFromMove);
    EXPECT_FALSE(game.replay.empty());
    return game;
}

Bytes RecordShortGame(std::int32_t level, std::uint64_t seed, const std::string& name, double& playSeconds,
                      int mistakeFromMove)
{
    return RecordShortGame(level, seed, name, playSeconds, mistakeFromMove, Hand());
}

// Returns empty bytes and leaves `playSeconds` untouched when no replay was recorded.
Bytes RecordShortGame(std::int32_t level, std::uint64_t seed, const std::string& name, double& playSeconds,
                      int mistakeFromMove, Hand hand)
{
    ScriptedPlayer::Skill skill;
    skill.mistakeFromMove = mistakeFromMove;
    skill.pointerSpeed = hand.pointerSpeed;
    skill.reactionFrames = hand.reactionFrames;
    ScriptedPlayer player(skill);
    player.Reset();
    // The callback lets the player act on each frame; 60 * 300 frames are 300 s at 60 Hz.
    const std::shared_ptr<const Replay> replay = RecordHeadlessGame(
        GameRulesVerifier::Media(), level, seed, name,
        [&player](HeadlessGame& game) { player.PlayHeadlessFrame(game); }, 60 * 300);
    if (!replay)
        return {};
    playSeconds = replay->result.steps * static_cast<double>(PlayState::StepSeconds);
    const std::string bytes = replay->Encode();
    return Bytes(bytes.begin(), bytes.end());
}

// `seed` and `playedLevel` change only what is recorded. `started` keeps what the server issued,
// so a test can submit a replay that does not match its token.
PlayedGame Play(TestClient& client, std::int32_t level, const std::string& name, std::optional<std::uint64_t> seed,
                std::int32_t playedLevel, int mistakeFromMove, Hand hand)
{
    PlayedGame game;
    const auto started = StartGame(client, level);
    EXPECT_TRUE(started.has_value());
    if (!started)
        return game;
    game.started = *started;
    // Taken once the answer is here, thus after the server issued the token: a wait counted from
    // this moment is not too short by the server's clock.
    game.startedAt = std::chrono::steady_clock::now();
    game.replay = RecordShortGame(playedLevel ? playedLevel : level, seed.value_or(started->seed), name,
                                  game.playSeconds, mistakeFromMove, hand);
    EXPECT_FALSE(game.replay.empty());
    return game;
}

void WaitForPlayTime(const PlayedGame& game)
{
    // For 12.3456 s of play the wait ends 12345 + 200 ms after the start; the margin also covers
    // the truncated fraction. Returns at once if that moment has passed.
    std::this_thread::sleep_until(game.startedAt
                                  + std::chrono::milliseconds(static_cast<int>(game.playSeconds * 1000) + 200));
}

std::string WriteKeyFile(const TemporaryFolder& folder)
{
    const std::string path = folder.File("token.key");
    // The temporary stream closes at the end of this statement, so the key is written out before
    // the path is returned.
    std::ofstream(path) << "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n";
    chmod(path.c_str(), 0600);
    return path;
}

Bytes ProxyHeaderFor(const char* source)
{
    // The last two bytes are the length of what follows, 36: two addresses of 16 bytes and two
    // ports of 2.
    Bytes header = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A, 0x21, 0x21, 0x00, 36};
    in6_addr address{};
    EXPECT_EQ(inet_pton(AF_INET6, source, &address), 1);
    header.insert(header.end(), address.s6_addr, address.s6_addr + 16);
    // The destination address is left all zeros; only the source names the player.
    header.insert(header.end(), 16, 0);
    // Ports in network byte order: source 12345, destination 4567.
    header.insert(header.end(), {0x30, 0x39, 0x11, 0xD7});
    return header;
}

} // namespace verified
