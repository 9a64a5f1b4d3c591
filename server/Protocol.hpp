#ifndef SCORESERVER_PROTOCOL_HPP
#define SCORESERVER_PROTOCOL_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol/WireProtocol.hpp"

namespace scoreserver
{

/// Message type codes, the first int32 (little-endian) of every message.
enum class MessageId : std::int32_t
{
    PageRequest = wire::kPageRequest,
    PageAnswer = wire::kPageAnswer,
    CountRequest = wire::kCountRequest,
    CountAnswer = wire::kCountAnswer,
    SubmitScore = wire::kSubmitScore,
    RankAnswer = wire::kRankAnswer,
    // Codes from 7 up are left for further messages of the game. The server's own answers to
    // any request start at 100, out of their way.
    /// The server cannot take this client now; payload: seconds to wait before trying again. The
    /// game takes it as a missing answer ("Havn't received server answer" for a submission; a
    /// count or a page leaves the table as it was), and a health check that expects id 4 fails.
    ServerBusy = wire::kServerBusy,
};

/// Bytes of the big-endian length that opens every frame.
constexpr std::size_t kLengthPrefixSize = wire::kLengthPrefixSize;
/// Largest frame body (id + payload) of any message; anything longer is refused unread. Each
/// request type has its own, smaller cap (MaxRequestBody).
constexpr std::uint32_t kMaxFrameBody = wire::kMaxFrameBody;
/// A player name is at most this many bytes, and a page record carries exactly this many.
constexpr std::size_t kNameSize = wire::kNameSize;
/// Bytes of one page record: score (int32 LE) then the zero-padded name.
constexpr std::size_t kRecordSize = wire::kScoreRecordSize;
/// Most records one page answer carries.
constexpr std::int32_t kMaxPageRecords = wire::kMaxPageRecords;

/// A player name as stored and sent: up to 20 bytes, zero-padded. Names hold only ASCII
/// letters and digits, so the first zero byte (if any) ends the name.
using NameField = std::array<char, kNameSize>;

/// One entry of the world table.
struct ScoreRecord
{
    std::int32_t score = 0;
    NameField name{};
};

/// One entry as the database keeps it: `id` is its place in the order of submission.
struct StoredScore
{
    StoredScore() = default;
    StoredScore(std::int64_t id_, std::int32_t score_, const NameField& name_, std::int32_t level_ = 0)
        : id(id_)
        , score(score_)
        , name(name_)
        , level(level_)
    {
    }

    std::int64_t id = 0;
    std::int32_t score = 0;
    NameField name{};
    /// The table it belongs to: 0 for scores submitted bare (the table of the first six messages),
    /// else the level of a game the server played again.
    std::int32_t level = 0;
};

/// The cap of a request type's body (id + payload), 0 for an id that is no request the server
/// takes: such frames are refused unread.
constexpr std::uint32_t MaxRequestBody(std::int32_t id)
{
    return wire::MaxRequestBody(id);
}

/// Builds the name field for a validated name (at most 20 bytes).
NameField MakeNameField(const std::string& name);
/// The name held in a name field: its bytes up to the first zero, or all 20.
std::string NameFromField(const NameField& field);
/// True when `name` may be stored: at most 20 bytes, each an ASCII letter or digit (empty is fine).
bool IsValidName(const std::string& name);

void AppendInt32LE(std::vector<std::uint8_t>& out, std::int32_t value);
std::int32_t ReadInt32LE(const std::uint8_t* bytes);

/// A whole frame (length prefix, id, payload) ready to send.
std::vector<std::uint8_t> EncodeFrame(MessageId id, const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> EncodeCountAnswer(std::int32_t count);
std::vector<std::uint8_t> EncodeRankAnswer(std::int32_t rank);
std::vector<std::uint8_t> EncodeServerBusy(std::int32_t retryAfterSeconds);
/// `firstRank` fills the int32 the game skips: the rank of the first record, 0 when there is none.
std::vector<std::uint8_t> EncodePageAnswer(std::int32_t firstRank, const std::vector<ScoreRecord>& records);

// Requests, as a client (the game, the tests, the load tool) sends them.
std::vector<std::uint8_t> EncodePageRequest(std::int32_t firstRank, std::int32_t lastRank);
std::vector<std::uint8_t> EncodeCountRequest();
std::vector<std::uint8_t> EncodeSubmitScore(std::int32_t score, const std::string& name);

} // namespace scoreserver

#endif // SCORESERVER_PROTOCOL_HPP
