/*
 * Builds the requests of the online score table, decodes the answers and words the result for the
 * player. The readers return nothing for a wrong type or a payload without its leading int32,
 * which keeps a missing answer distinct from a value such as 0. Names received pass through
 * `CleanPlayerName` before they reach a record.
 */
#include "net/ScoreMessages.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace
{

sf::Int32 ClampToInt32(std::int64_t value)
{
    const std::int64_t low = std::numeric_limits<sf::Int32>::min();
    const std::int64_t high = std::numeric_limits<sf::Int32>::max();
    return static_cast<sf::Int32>(std::clamp(value, low, high));
}

bool IsShownByte(unsigned char byte)
{
    // Printable ASCII without the space, and every byte of a multi-byte UTF-8 sequence.
    return (byte > 0x20 && byte < 0x7F) || byte >= 0x80;
}

} // namespace

BasicPacket MakePageRequest(int page)
{
    // Computed in 64 bits and clamped only when written. With pages of 10, page 2 asks for ranks
    // 11 to 20.
    const std::int64_t lastRank = static_cast<std::int64_t>(page) * SCORE_PAGE_SIZE;
    BasicPacket packet;
    packet << PACKET_PAGE_REQUEST << ClampToInt32(lastRank - (SCORE_PAGE_SIZE - 1)) << ClampToInt32(lastRank);
    return packet;
}

BasicPacket MakeCountRequest()
{
    BasicPacket packet;
    packet << PACKET_COUNT_REQUEST << sf::Int32(1);
    return packet;
}

BasicPacket MakeScoreSubmission(sf::Int32 score, const std::string& playerName)
{
    BasicPacket packet;
    // The order matters: the type becomes the id, then the score and name form the payload.
    packet << PACKET_SUBMIT_SCORE << score << playerName;
    return packet;
}

std::optional<sf::Int32> ReadAnswerValue(const BasicPacket& answer, sf::Int32 expectedId)
{
    if (answer.id != expectedId || answer.getDataSize() < 4)
        return std::nullopt;
    return ReadLittleEndian(static_cast<const char*>(answer.getData()));
}

std::optional<std::vector<ScoreRecord>> ReadPageAnswer(const BasicPacket& answer)
{
    if (answer.id != PACKET_PAGE_ANSWER || answer.getDataSize() < 4)
        return std::nullopt;
    const char* bytes = static_cast<const char*>(answer.getData());
    // The leading int32 is skipped unread. A payload of just those 4 bytes is a valid page with no
    // records.
    return DecodeScoreRecords(bytes + 4, answer.getDataSize() - 4);
}

std::vector<ScoreRecord> DecodeScoreRecords(const char* bytes, std::size_t size)
{
    std::vector<ScoreRecord> records;
    // Whole records only: with 24-byte records, 60 bytes give 2 and the last 12 are ignored.
    const std::size_t count = size / SCORE_RECORD_SIZE;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const char* record = bytes + i * SCORE_RECORD_SIZE;
        records.push_back({ReadLittleEndian(record), CleanPlayerName(record + 4, SCORE_NAME_FIELD_SIZE)});
    }
    return records;
}

std::string CleanPlayerName(const char* field, std::size_t size)
{
    std::string name;
    // A full field has no zero byte, so this limit ends the loop. Removed bytes count towards it
    // too: "Ann Lee" uses 7 bytes and becomes "AnnLee".
    const std::size_t limit = std::min(size, SCORE_NAME_FIELD_SIZE);
    for (std::size_t i = 0; i < limit && field[i] != '\0'; ++i)
    {
        if (IsShownByte(static_cast<unsigned char>(field[i])))
            name.push_back(field[i]);
    }
    return name;
}

std::string RankMessage(sf::Int32 rank)
{
    if (rank < 1)
        return "No rank received";
    if (rank == 1)
        return "You are the best! For now...";
    char message[100];
    std::snprintf(message, sizeof(message), "Rank: %d", static_cast<int>(rank));
    return message;
}

std::string SubmissionMessage(const ScoreSubmission& submission)
{
    // Tested before the rank, which is also absent when the connection failed; otherwise that
    // failure would read as a missing answer.
    if (submission.connectStatus != sf::Socket::Done)
        return UNREACHABLE_MESSAGE;
    if (!submission.rank)
        return NO_ANSWER_MESSAGE;
    return RankMessage(*submission.rank);
}
