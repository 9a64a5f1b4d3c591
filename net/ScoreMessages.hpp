#ifndef GREATGULP_SCOREMESSAGES_HPP
#define GREATGULP_SCOREMESSAGES_HPP

#include "net/BasicPacket.hpp"
#include "net/protocol/WireProtocol.hpp"

#include <SFML/Config.hpp>
#include <SFML/Network/Socket.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Message types of the score protocol (the `id` of a BasicPacket).
// (the protocol's own values, which the score server shares: net/protocol/WireProtocol.hpp).
constexpr sf::Int32 PACKET_PAGE_REQUEST = wire::kPageRequest;   ///< client: first rank, last rank
constexpr sf::Int32 PACKET_PAGE_ANSWER = wire::kPageAnswer;     ///< server: one skipped int32, then 24-byte records
constexpr sf::Int32 PACKET_COUNT_REQUEST = wire::kCountRequest; ///< client: the int32 1
constexpr sf::Int32 PACKET_COUNT_ANSWER = wire::kCountAnswer;   ///< server: number of entries of the online table
constexpr sf::Int32 PACKET_SUBMIT_SCORE = wire::kSubmitScore;   ///< client: score, zero-terminated player name
constexpr sf::Int32 PACKET_RANK_ANSWER = wire::kRankAnswer;     ///< server: world rank of the submitted score

/// Entries listed on one page of the online table.
constexpr int SCORE_PAGE_SIZE = wire::kPageSize;
/// Bytes of one page record: score (int32) and a 20-byte name field.
constexpr std::size_t SCORE_RECORD_SIZE = wire::kScoreRecordSize;
constexpr std::size_t SCORE_NAME_FIELD_SIZE = wire::kNameSize;

/// One entry of the online table as received.
struct ScoreRecord
{
    sf::Int32 score = 0;
    std::string name;
};

/// What a score submission came to, as received.
struct ScoreSubmission
{
    /// Done, or the status of the connection that failed (nothing was sent then).
    sf::Socket::Status connectStatus = sf::Socket::Done;
    /// The world rank the server answered with; nothing without a rank answer.
    std::optional<sf::Int32> rank;
};

/// The request for ranks page × 10 − 9 to page × 10 (page 0 asks for −9 to 0). Ranks outside the
/// int32 range are clamped to it.
BasicPacket MakePageRequest(int page);

/// The request for the number of entries of the online table.
BasicPacket MakeCountRequest();

/// The submission of `score` under `playerName` (sent as its bytes and one zero byte).
BasicPacket MakeScoreSubmission(sf::Int32 score, const std::string& playerName);

/// The int32 value of an answer of type `expectedId`; nothing when the type differs or the
/// payload holds fewer than 4 bytes.
std::optional<sf::Int32> ReadAnswerValue(const BasicPacket& answer, sf::Int32 expectedId);

/// The records of a page answer in the order received; nothing when the type differs or the
/// payload lacks the leading int32. A partial last record is dropped.
std::optional<std::vector<ScoreRecord>> ReadPageAnswer(const BasicPacket& answer);

/// Decodes page records from the payload bytes that follow the skipped int32.
std::vector<ScoreRecord> DecodeScoreRecords(const char* bytes, std::size_t size);

/// A name field made fit for display and for the highscore file: cut at the first zero byte and
/// at 20 bytes, whitespace and control bytes removed.
std::string CleanPlayerName(const char* field, std::size_t size);

/// Shown when no connection to the score server could be opened (refused, unknown host, no
/// answer to the connection in time).
constexpr const char* UNREACHABLE_MESSAGE = "The score server can't be reached";
/// Shown when a request went out but no whole answer of the expected kind came back in time.
constexpr const char* NO_ANSWER_MESSAGE = "The score server didn't answer";

/// The line shown after a rank answer: "No rank received" below 1, "You are the best! For
/// now..." for 1, "Rank: <rank>" otherwise.
std::string RankMessage(sf::Int32 rank);

/// The line shown after a submission: UNREACHABLE_MESSAGE when the connection failed,
/// NO_ANSWER_MESSAGE without a rank, else the rank's message.
std::string SubmissionMessage(const ScoreSubmission& submission);

#endif
