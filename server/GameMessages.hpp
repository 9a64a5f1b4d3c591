#ifndef SCORESERVER_GAMEMESSAGES_HPP
#define SCORESERVER_GAMEMESSAGES_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/FrameDecoder.hpp"
#include "server/GameToken.hpp"
#include "server/Protocol.hpp"

namespace scoreserver
{

/// The messages of verified games, which follow the six of the score protocol. Every field is
/// little-endian, as in the older messages; levels are the game's own numbers (2 easy, 3 medium,
/// 4 hard).
enum class GameMessageId : std::int32_t
{
    StartRequest = wire::kStartRequest,             ///< level
    StartAnswer = wire::kStartAnswer,               ///< status; when 0: seed (uint64), token (66 bytes)
    SubmitGame = wire::kSubmitGame,                 ///< token (66 bytes), replay bytes
    Verdict = wire::kVerdict,                       ///< rank, verdict code, score, reason (bytes, then one zero byte)
    LevelCountRequest = wire::kLevelCountRequest,   ///< level
    LevelCountAnswer = wire::kLevelCountAnswer,     ///< level, count
    LevelPageRequest = wire::kLevelPageRequest,     ///< level, first rank, last rank
    LevelPageAnswer = wire::kLevelPageAnswer,       ///< level, rank of the first record, records of 28 bytes
    ReplayRequest = wire::kReplayRequest,           ///< level, rank
    ReplayAnswer = wire::kReplayAnswer,             ///< status; when 0: the replay's bytes
    DailyStartRequest = wire::kDailyStartRequest,   ///< nothing
    DailyStartAnswer = wire::kDailyStartAnswer,     ///< status; when 0: day, level, seconds left, seed, token
    DailyPageRequest = wire::kDailyPageRequest,     ///< day, first rank, last rank
    DailyPageAnswer = wire::kDailyPageAnswer,       ///< day, entries, rank of the first record, records of 28 bytes
    DailyReplayRequest = wire::kDailyReplayRequest, ///< day, rank (answered with ReplayAnswer)
};

/// Largest replay a submission may carry: what a frame holds beside the id and the token. A
/// ten-minute game's replay (about 26 KB) fits twice over.
constexpr std::size_t kMaxReplaySize = wire::kMaxReplaySize;
/// Bytes of one record of a level page: score, name, flags.
constexpr std::size_t kLevelRecordSize = wire::kLevelRecordSize;
/// Flag of a level page record: the server kept this game's replay.
constexpr std::int32_t kRecordHasReplay = wire::kRecordHasReplay;

/// Status of a start answer and of a replay answer.
enum class GameStatus : std::int32_t
{
    Ok = wire::kStatusOk,
    Busy = wire::kStatusBusy,       ///< try again later
    Refused = wire::kStatusRefused, ///< not a level, or no such rank
};

/// What became of a submitted game. Ranked and Held store it; a held game shows on no page until an
/// operator approves it.
enum class Verdict : std::int32_t
{
    Ranked = wire::kVerdictRanked,
    Busy = wire::kVerdictBusy,
    BadToken = wire::kVerdictBadToken,
    TokenUsed = wire::kVerdictTokenUsed,
    TokenExpired = wire::kVerdictTokenExpired,
    WrongLevel = wire::kVerdictWrongLevel,
    TooFast = wire::kVerdictTooFast,
    UnknownRules = wire::kVerdictUnknownRules,
    Unreadable = wire::kVerdictUnreadable,
    Mismatch = wire::kVerdictMismatch,
    WrongSeed = wire::kVerdictWrongSeed,
    TooLarge = wire::kVerdictTooLarge,
    BadName = wire::kVerdictBadName,
    Unavailable = wire::kVerdictUnavailable,
    Held = wire::kVerdictHeld, ///< valid, but played by a hand outside the envelope of people's: waiting for review
};

/// The words a refusal is explained with, for the player: "This game could not be verified: ...".
const char* VerdictReason(Verdict verdict);

/// True for the levels a game can be played at.
bool IsGameLevel(std::int32_t level);

/// A verified-game request the server understood, or why it was refused.
struct GameRequest
{
    enum class Kind
    {
        Start,
        Submit,
        LevelCount,
        LevelPage,
        Replay,
        DailyStart,
        DailyPage,
        DailyReplay,
        Invalid
    };

    Kind kind = Kind::Invalid;
    const char* error = nullptr;      ///< Invalid: a short reason for the log, never the client's bytes
    std::int32_t level = 0;           ///< every kind but Submit
    std::int32_t firstRank = 0;       ///< LevelPage
    std::int32_t lastRank = 0;        ///< LevelPage
    std::int32_t rank = 0;            ///< Replay, DailyReplay
    std::int32_t day = 0;             ///< DailyPage, DailyReplay: days since 1970-01-01 (UTC)
    std::vector<std::uint8_t> token;  ///< Submit: kGameTokenSize bytes
    std::vector<std::uint8_t> replay; ///< Submit: 1 to kMaxReplaySize bytes
};

/// True for the message types of verified games (the requests and the answers).
bool IsGameMessage(std::int32_t id);

/// Reads a frame of a verified-game request. Sizes must be exact (a submission: a whole token and
/// 1 to kMaxReplaySize replay bytes); a level outside 2..4 is read as it is, for the server to answer.
GameRequest ParseGameRequest(const Frame& frame);

// Answers, as the server sends them.
std::vector<std::uint8_t> EncodeStartAnswer(GameStatus status, std::uint64_t seed,
                                            const std::vector<std::uint8_t>& token);
/// `words`: the reason given, when not the verdict's own (VerdictReason).
std::vector<std::uint8_t> EncodeVerdict(std::int32_t rank, Verdict verdict, std::int32_t score,
                                        const char* words = nullptr);
std::vector<std::uint8_t> EncodeLevelCountAnswer(std::int32_t level, std::int32_t count);
struct LevelRecord
{
    std::int32_t score = 0;
    NameField name{};
    bool hasReplay = false;
};
std::vector<std::uint8_t> EncodeLevelPageAnswer(std::int32_t level, std::int32_t firstRank,
                                                const std::vector<LevelRecord>& records);
std::vector<std::uint8_t> EncodeReplayAnswer(GameStatus status, const std::vector<std::uint8_t>& replay);
/// What a daily start answers: the day, its level, the seconds left of it, the seed and the token.
struct DailyStart
{
    std::int32_t day = 0;
    std::int32_t level = 0;
    std::int32_t secondsLeft = 0;
    std::uint64_t seed = 0;
    std::vector<std::uint8_t> token;
};
std::vector<std::uint8_t> EncodeDailyStartAnswer(GameStatus status, const DailyStart& start);
std::vector<std::uint8_t> EncodeDailyPageAnswer(std::int32_t day, std::int32_t count, std::int32_t firstRank,
                                                const std::vector<LevelRecord>& records);

// Requests, as a client (the tests, the load tool) sends them.
std::vector<std::uint8_t> EncodeStartRequest(std::int32_t level);
std::vector<std::uint8_t> EncodeSubmitGame(const std::vector<std::uint8_t>& token,
                                           const std::vector<std::uint8_t>& replay);
std::vector<std::uint8_t> EncodeLevelCountRequest(std::int32_t level);
std::vector<std::uint8_t> EncodeLevelPageRequest(std::int32_t level, std::int32_t firstRank, std::int32_t lastRank);
std::vector<std::uint8_t> EncodeReplayRequest(std::int32_t level, std::int32_t rank);
std::vector<std::uint8_t> EncodeDailyStartRequest();
std::vector<std::uint8_t> EncodeDailyPageRequest(std::int32_t day, std::int32_t firstRank, std::int32_t lastRank);
std::vector<std::uint8_t> EncodeDailyReplayRequest(std::int32_t day, std::int32_t rank);

} // namespace scoreserver

#endif // SCORESERVER_GAMEMESSAGES_HPP
