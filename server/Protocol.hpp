#ifndef SCORESERVER_PROTOCOL_HPP
#define SCORESERVER_PROTOCOL_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scoreserver
{

/// Message type codes, the first int32 (little-endian) of every message.
enum class MessageId : std::int32_t
{
    PageRequest = 1,
    PageAnswer = 2,
    CountRequest = 3,
    CountAnswer = 4,
    SubmitScore = 5,
    RankAnswer = 6,
};

/// Bytes of the big-endian length that opens every frame.
constexpr std::size_t kLengthPrefixSize = 4;
/// Largest frame body (id + payload) the server accepts; anything longer is refused unread.
constexpr std::uint32_t kMaxFrameBody = 64 * 1024;
/// A player name is at most this many bytes, and a page record carries exactly this many.
constexpr std::size_t kNameSize = 20;
/// Bytes of one page record: score (int32 LE) then the zero-padded name.
constexpr std::size_t kRecordSize = 4 + kNameSize;
/// Most records one page answer carries.
constexpr std::int32_t kMaxPageRecords = 100;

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
    std::int64_t id = 0;
    std::int32_t score = 0;
    NameField name{};
};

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
/// `firstRank` fills the int32 the game skips: the rank of the first record, 0 when there is none.
std::vector<std::uint8_t> EncodePageAnswer(std::int32_t firstRank, const std::vector<ScoreRecord>& records);

// Requests, as a client (the game, the tests, the load tool) sends them.
std::vector<std::uint8_t> EncodePageRequest(std::int32_t firstRank, std::int32_t lastRank);
std::vector<std::uint8_t> EncodeCountRequest();
std::vector<std::uint8_t> EncodeSubmitScore(std::int32_t score, const std::string& name);

} // namespace scoreserver

#endif // SCORESERVER_PROTOCOL_HPP
