#ifndef GREATGULP_WIREPROTOCOL_HPP
#define GREATGULP_WIREPROTOCOL_HPP

// The score protocol as it is on the wire, shared by the game's score client and the score server
// so that the two cannot drift apart: message ids, sizes, codes and the cap of every request.
// Plain constants with no library behind them; each side reads and writes frames its own way.
//
// A frame: its body's length (4 bytes, big-endian), then the body: the message id (int32), then the
// payload. Every int32 of a body is little-endian. Names are ASCII letters and digits, at most 20
// bytes. Levels are the game's own numbers (PlayLevels.hpp): 2 easy, 3 medium, 4 hard.

#include "net/protocol/PlayLevels.hpp"

#include <cstddef>
#include <cstdint>

namespace wire
{

// The first six messages: the bare score table.
constexpr std::int32_t kPageRequest = 1;  ///< client: first rank, last rank
constexpr std::int32_t kPageAnswer = 2;   ///< server: rank of the first record (or 0), 24-byte records
constexpr std::int32_t kCountRequest = 3; ///< client: the int32 1
constexpr std::int32_t kCountAnswer = 4;  ///< server: number of entries
constexpr std::int32_t kSubmitScore = 5;  ///< client: score, name bytes, one zero byte
constexpr std::int32_t kRankAnswer = 6;   ///< server: world rank of the submitted score

// Verified games: the server hands out the seed and plays every submitted game again.
constexpr std::int32_t kStartRequest = 7;       ///< client: level
constexpr std::int32_t kStartAnswer = 8;        ///< server: status; when kStatusOk: seed (uint64), token
constexpr std::int32_t kSubmitGame = 9;         ///< client: token, replay bytes
constexpr std::int32_t kVerdict = 10;           ///< server: rank, verdict, score, reason bytes, one zero byte
constexpr std::int32_t kLevelCountRequest = 11; ///< client: level
constexpr std::int32_t kLevelCountAnswer = 12;  ///< server: level, count
constexpr std::int32_t kLevelPageRequest = 13;  ///< client: level, first rank, last rank
constexpr std::int32_t kLevelPageAnswer = 14;   ///< server: level, rank of the first record, 28-byte records
constexpr std::int32_t kReplayRequest = 15;     ///< client: level, rank
constexpr std::int32_t kReplayAnswer = 16;      ///< server: status; when kStatusOk: the replay's bytes

// The daily game: one seed and one level a UTC day for everyone, with a table of the day where each
// name shows once, with its best game. A day is its number since 1970-01-01 (UTC); its game is
// submitted with kSubmitGame and answered with kVerdict like any other.
constexpr std::int32_t kDailyStartRequest = 17;  ///< client: nothing
constexpr std::int32_t kDailyStartAnswer = 18;   ///< server: status; when kStatusOk: day, level, seconds left, seed
                                                 ///< (uint64), token
constexpr std::int32_t kDailyPageRequest = 19;   ///< client: day (0: the server's today, -1: its yesterday),
                                                 ///< first rank, last rank
constexpr std::int32_t kDailyPageAnswer = 20;    ///< server: day, entries of the day, rank of the first record,
                                                 ///< 28-byte records as in kLevelPageAnswer
constexpr std::int32_t kDailyReplayRequest = 21; ///< client: day (as in kDailyPageRequest), rank; answered
                                                 ///< with kReplayAnswer

/// Seconds in a UTC day.
constexpr std::int64_t kSecondsPerDay = 86400;
/// The level of the daily game of `day`: easy, medium and hard by turns.
constexpr std::int32_t DailyLevel(std::int32_t day)
{
    return kLevels[(day % kLevelCount + kLevelCount) % kLevelCount].number;
}

/// The server cannot take this client now; payload: the seconds to wait. Out of the way of the
/// messages above, which may grow.
constexpr std::int32_t kServerBusy = 100;

/// Bytes of the big-endian length that opens every frame.
constexpr std::size_t kLengthPrefixSize = 4;
/// Largest body (id and payload) of any frame.
constexpr std::uint32_t kMaxFrameBody = 64 * 1024;
/// Bytes of a name field: the name, zero-padded.
constexpr std::size_t kNameSize = 20;
/// Bytes of a record of the bare table: score, name field.
constexpr std::size_t kScoreRecordSize = 4 + kNameSize;
/// Bytes of a record of a level's table: score, name field, flags.
constexpr std::size_t kLevelRecordSize = 4 + kNameSize + 4;
/// Flag of a level's record: the server kept the replay of this game.
constexpr std::int32_t kRecordHasReplay = 1;
/// Ranks one page of a table shows.
constexpr int kPageSize = 10;
/// Most records one page answer carries.
constexpr std::int32_t kMaxPageRecords = 100;
/// Bytes of the token that proves the server handed out a game's seed; opaque to the game.
constexpr std::size_t kGameTokenSize = 66;
/// The largest replay a submission can carry: what a body holds beside the id and the token.
constexpr std::size_t kMaxReplaySize = kMaxFrameBody - 4 - kGameTokenSize;

/// Status of a start answer and of a replay answer.
constexpr std::int32_t kStatusOk = 0;
constexpr std::int32_t kStatusBusy = 1;    ///< try again later
constexpr std::int32_t kStatusRefused = 2; ///< not a level, or no such rank

/// What became of a submitted game. Ranked and Held store it; Busy asks to try again in the seconds that
/// the answer's score field carries; every other code is a refusal explained by the answer's reason.
constexpr std::int32_t kVerdictRanked = 0;
constexpr std::int32_t kVerdictBusy = 1;
constexpr std::int32_t kVerdictBadToken = 2;
constexpr std::int32_t kVerdictTokenUsed = 3;
constexpr std::int32_t kVerdictTokenExpired = 4;
constexpr std::int32_t kVerdictWrongLevel = 5;
constexpr std::int32_t kVerdictTooFast = 6;
constexpr std::int32_t kVerdictUnknownRules = 7;
constexpr std::int32_t kVerdictUnreadable = 8;
constexpr std::int32_t kVerdictMismatch = 9;
constexpr std::int32_t kVerdictWrongSeed = 10;
constexpr std::int32_t kVerdictTooLarge = 11;
constexpr std::int32_t kVerdictBadName = 12;
constexpr std::int32_t kVerdictUnavailable = 13;
/// Valid, stored, and shown on no page until the server's operator has looked at it: the hand
/// that played it is outside the envelope of people's hands.
constexpr std::int32_t kVerdictHeld = 14;

/// The largest body (id and payload) of a request of type `id`; 0 for an id that is no request.
constexpr std::uint32_t MaxRequestBody(std::int32_t id)
{
    switch (id)
    {
    case kPageRequest:
        return 4 + 4 + 4; // id, first rank, last rank
    case kCountRequest:
        return 4 + 4; // id, the value 1
    case kSubmitScore:
        return 4 + 4 + kNameSize + 1; // id, score, name, its zero byte
    case kStartRequest:
    case kLevelCountRequest:
        return 4 + 4; // id, level
    case kLevelPageRequest:
        return 4 + 12; // id, level, first rank, last rank
    case kReplayRequest:
        return 4 + 8; // id, level, rank
    case kDailyStartRequest:
        return 4; // id
    case kDailyPageRequest:
        return 4 + 12; // id, day, first rank, last rank
    case kDailyReplayRequest:
        return 4 + 8; // id, day, rank
    case kSubmitGame:
        return static_cast<std::uint32_t>(4 + kGameTokenSize + kMaxReplaySize);
    default:
        return 0;
    }
}

} // namespace wire

#endif
