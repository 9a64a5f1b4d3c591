#ifndef GREATGULP_GAMEMESSAGES_HPP
#define GREATGULP_GAMEMESSAGES_HPP

#include "net/BasicPacket.hpp"
#include "net/protocol/WireProtocol.hpp"

#include <SFML/Config.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Message types of verified games, after the six of the score protocol. Framed like the others;
// every int32 little-endian. Levels are the game's own numbers: 2 easy, 3 medium, 4 hard. The values
// are the protocol's own, which the score server shares (net/protocol/WireProtocol.hpp).
constexpr sf::Int32 PACKET_START_REQUEST = wire::kStartRequest; ///< client: level
constexpr sf::Int32 PACKET_START_ANSWER = wire::kStartAnswer;   ///< server: status; when 0: seed (u64), token
constexpr sf::Int32 PACKET_SUBMIT_GAME = wire::kSubmitGame;     ///< client: token, replay bytes
constexpr sf::Int32 PACKET_VERDICT = wire::kVerdict;            ///< server: rank, verdict, score, reason + 0
constexpr sf::Int32 PACKET_LEVEL_COUNT_REQUEST = wire::kLevelCountRequest; ///< client: level
constexpr sf::Int32 PACKET_LEVEL_COUNT_ANSWER = wire::kLevelCountAnswer;   ///< server: level, count
constexpr sf::Int32 PACKET_LEVEL_PAGE_REQUEST = wire::kLevelPageRequest;   ///< client: level, first rank, last rank
constexpr sf::Int32 PACKET_LEVEL_PAGE_ANSWER = wire::kLevelPageAnswer; ///< server: level, first rank, 28-byte records
constexpr sf::Int32 PACKET_REPLAY_REQUEST = wire::kReplayRequest;      ///< client: level, rank
constexpr sf::Int32 PACKET_REPLAY_ANSWER = wire::kReplayAnswer;        ///< server: status; when 0: the replay's bytes
constexpr sf::Int32 PACKET_DAILY_START_REQUEST = wire::kDailyStartRequest; ///< client: nothing
constexpr sf::Int32 PACKET_DAILY_START_ANSWER = wire::kDailyStartAnswer; ///< server: status; day, level, seconds left,
                                                                         ///< seed, token
constexpr sf::Int32 PACKET_DAILY_PAGE_REQUEST = wire::kDailyPageRequest; ///< client: day, first rank, last rank
constexpr sf::Int32 PACKET_DAILY_PAGE_ANSWER = wire::kDailyPageAnswer;   ///< server: day, count, first rank, records
constexpr sf::Int32 PACKET_DAILY_REPLAY_REQUEST = wire::kDailyReplayRequest; ///< client: day, rank

/// The server's proof that it handed out a game's seed: opaque to the game, sent back as it came.
constexpr std::size_t GAME_TOKEN_SIZE = wire::kGameTokenSize;
/// Bytes of one record of a level page: score, 20-byte name field, flags.
constexpr std::size_t LEVEL_RECORD_SIZE = wire::kLevelRecordSize;
/// Flag of a level page record: the server kept the replay of this game.
constexpr sf::Int32 RECORD_HAS_REPLAY = wire::kRecordHasReplay;
/// The largest replay a submission can carry: what a message holds beside the id and the token.
constexpr std::size_t MAX_SUBMITTED_REPLAY_SIZE = wire::kMaxReplaySize;
/// A refusal's reason is shown cut to this many characters.
constexpr std::size_t MAX_REASON_SHOWN = 80;

/// Status of a start answer and of a replay answer.
constexpr sf::Int32 GAME_STATUS_OK = wire::kStatusOk;
constexpr sf::Int32 GAME_STATUS_BUSY = wire::kStatusBusy;
constexpr sf::Int32 GAME_STATUS_REFUSED = wire::kStatusRefused;

/// What became of a submitted game: Ranked stores it, Busy asks to try later, Held stores it out
/// of sight until the server's operator has looked at it, every other code is a refusal explained
/// by the answer's reason.
constexpr sf::Int32 VERDICT_RANKED = wire::kVerdictRanked;
constexpr sf::Int32 VERDICT_BUSY = wire::kVerdictBusy;
constexpr sf::Int32 VERDICT_HELD = wire::kVerdictHeld;
/// The server could not store the game in time (it may still rank it): the token stays good.
constexpr sf::Int32 VERDICT_UNAVAILABLE = wire::kVerdictUnavailable;

/// The answer to a start request.
struct GameStart
{
    sf::Int32 status = GAME_STATUS_REFUSED;
    /// The seed the game must be played from, and the token to submit it with (status 0 only).
    std::uint64_t seed = 0;
    std::vector<char> token;
};

/// The answer to a submitted game.
struct GameVerdict
{
    sf::Int32 rank = 0;
    sf::Int32 verdict = VERDICT_RANKED;
    /// The score the server found by playing the game again.
    sf::Int32 score = 0;
    /// Printable ASCII only, at most MAX_REASON_SHOWN characters.
    std::string reason;
};

/// One entry of a level's table.
struct LevelRecord
{
    sf::Int32 score = 0;
    std::string name;
    bool hasReplay = false;
};

/// One page of a level's table, as received.
struct LevelPage
{
    sf::Int32 level = 0;
    sf::Int32 firstRank = 0;
    std::vector<LevelRecord> records;
};

/// The answer to a replay request.
struct ReplayDownload
{
    sf::Int32 status = GAME_STATUS_REFUSED;
    /// The replay file's bytes (status 0 only).
    std::string bytes;
};

/// The answer to a daily start: the day's game, and the token to submit it with.
struct DailyStart
{
    sf::Int32 status = GAME_STATUS_REFUSED;
    /// The day (days since 1970-01-01, UTC), its level and the seconds left of it (status 0 only).
    sf::Int32 day = 0;
    sf::Int32 level = 0;
    sf::Int32 secondsLeft = 0;
    std::uint64_t seed = 0;
    std::vector<char> token;
};

/// One page of a day's table (each name once, with its best game), as received.
struct DailyPage
{
    sf::Int32 day = 0;
    sf::Int32 count = 0;
    sf::Int32 firstRank = 0;
    std::vector<LevelRecord> records;
};

BasicPacket MakeStartRequest(int level);
BasicPacket MakeDailyStartRequest();
/// The request for ranks page × 10 − 9 to page × 10 of the table of `day`: a day's number, or 0
/// for the server's today and -1 for its yesterday.
BasicPacket MakeDailyPageRequest(int day, int page);
BasicPacket MakeDailyReplayRequest(int day, int rank);
/// The token as the server sent it, then the replay file's bytes.
BasicPacket MakeGameSubmission(const std::vector<char>& token, const std::string& replayBytes);
BasicPacket MakeLevelCountRequest(int level);
/// The request for ranks page × 10 − 9 to page × 10 of a level's table (clamped to int32).
BasicPacket MakeLevelPageRequest(int level, int page);
BasicPacket MakeReplayRequest(int level, int rank);

// The readers take an answer as received and return nothing for one of another type, of the wrong
// size, or for another level than the one asked about: such an answer is as good as none.

/// Status 0 must carry exactly the seed and the token; other statuses carry nothing more.
std::optional<GameStart> ReadStartAnswer(const BasicPacket& answer);
/// Rank, verdict and score, then the reason up to its zero byte (or the end of the answer).
std::optional<GameVerdict> ReadVerdict(const BasicPacket& answer);
/// The count of `level`'s table (a negative count reads as 0).
std::optional<sf::Int32> ReadLevelCountAnswer(const BasicPacket& answer, int level);
/// A page of `level`'s table; refused when its records are not whole.
std::optional<LevelPage> ReadLevelPageAnswer(const BasicPacket& answer, int level);
std::optional<ReplayDownload> ReadReplayAnswer(const BasicPacket& answer);
/// Status 0 must carry exactly the day, level, seconds left, seed and token, and a level of the game.
std::optional<DailyStart> ReadDailyStartAnswer(const BasicPacket& answer);
/// A page of a day's table; refused when its records are not whole.
std::optional<DailyPage> ReadDailyPageAnswer(const BasicPacket& answer);

/// A reason sent by the server, fit to show: printable ASCII only (other bytes dropped), cut at its
/// zero byte and at MAX_REASON_SHOWN characters.
std::string CleanReason(const char* bytes, std::size_t size);

/// The line shown for a verdict: the rank's message when ranked, "The score server is busy: try
/// again in N s" (or "... try again later"), UNSTORED_MESSAGE, HELD_MESSAGE, or "This game could
/// not be verified: <reason>".
std::string VerdictMessage(const GameVerdict& verdict);

/// The line shown for a daily game ranked `rank` in its day's table.
std::string DailyRankMessage(sf::Int32 rank);

/// Shown at game over for a game that was not started from the score server's seed.
constexpr const char* OFFLINE_GAME_MESSAGE = "Only games started online can enter the world table";
/// Shown when the score server answers a submission, or a start, with "busy".
constexpr const char* BUSY_MESSAGE = "The score server is busy: try again later";
/// Shown when the score server could not store the game in time: trying again later tells its rank.
constexpr const char* UNSTORED_MESSAGE = "The score server couldn't store your game yet: try again later";
/// Shown when the score server keeps a game for its operator to look at before it is ranked.
constexpr const char* HELD_MESSAGE = "Your game is waiting for review";
/// The words before a refusal's reason.
constexpr const char* UNVERIFIED_PREFIX = "This game could not be verified: ";

#endif
