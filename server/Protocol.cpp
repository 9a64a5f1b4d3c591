/*
 * Converts names and integers to and from their wire form and builds whole frames. Each message
 * encoder fills a payload, and EncodeFrame puts the length and message id in front. Byte orders
 * differ: the length is big-endian, while the id and the payload's integers are little-endian. The
 * functions share no state.
 */
#include "server/Protocol.hpp"

#include <algorithm>
#include <cstring>

#include "server/GameMessages.hpp"

namespace scoreserver
{

NameField MakeNameField(const std::string& name)
{
    // The braces zero the whole field, so "Ann" is followed by 17 zero bytes; without them the
    // padding would be indeterminate.
    NameField field{};
    std::memcpy(field.data(), name.data(), std::min(name.size(), field.size()));
    return field;
}

std::string NameFromField(const NameField& field)
{
    // A name of the full 20 bytes has no zero after it, so the search stops at the field's end and
    // a null result means the whole field is the name.
    const void* zero = std::memchr(field.data(), 0, field.size());
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field.data()) : field.size();
    return std::string(field.data(), length);
}

bool IsValidName(const std::string& name)
{
    if (name.size() > kNameSize)
        return false;
    for (const char c : name)
    {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            return false;
    }
    return true;
}

void AppendInt32LE(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

std::int32_t ReadInt32LE(const std::uint8_t* bytes)
{
    // Each byte is widened to unsigned 32 bits first: shifted as an int, a top byte of 0x80 or
    // more would reach the sign bit. The caller must supply four readable bytes.
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
                               | static_cast<std::uint32_t>(bytes[2]) << 16
                               | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(bits);
}

std::vector<std::uint8_t> EncodeFrame(MessageId id, const std::vector<std::uint8_t>& payload)
{
    // The length counts the id and payload but not itself: a count answer has 4 + 4 = 8, sent as
    // 00 00 00 08, in a frame of 12 bytes.
    const auto bodySize = static_cast<std::uint32_t>(4 + payload.size());
    std::vector<std::uint8_t> frame;
    frame.reserve(kLengthPrefixSize + bodySize);
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.push_back(static_cast<std::uint8_t>(bodySize >> shift));
    AppendInt32LE(frame, static_cast<std::int32_t>(id));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::vector<std::uint8_t> EncodeCountAnswer(std::int32_t count)
{
    std::vector<std::uint8_t> payload;
    AppendInt32LE(payload, count);
    return EncodeFrame(MessageId::CountAnswer, payload);
}

std::vector<std::uint8_t> EncodeRankAnswer(std::int32_t rank)
{
    std::vector<std::uint8_t> payload;
    AppendInt32LE(payload, rank);
    return EncodeFrame(MessageId::RankAnswer, payload);
}

std::vector<std::uint8_t> EncodeServerBusy(std::int32_t retryAfterSeconds)
{
    std::vector<std::uint8_t> payload;
    AppendInt32LE(payload, retryAfterSeconds);
    return EncodeFrame(MessageId::ServerBusy, payload);
}

std::vector<std::uint8_t> EncodePageAnswer(std::int32_t firstRank, const std::vector<ScoreRecord>& records)
{
    std::vector<std::uint8_t> payload;
    payload.reserve(4 + records.size() * kRecordSize);
    AppendInt32LE(payload, firstRank);
    for (const ScoreRecord& record : records)
    {
        AppendInt32LE(payload, record.score);
        payload.insert(payload.end(), record.name.begin(), record.name.end());
    }
    return EncodeFrame(MessageId::PageAnswer, payload);
}

std::vector<std::uint8_t> EncodePageRequest(std::int32_t firstRank, std::int32_t lastRank)
{
    std::vector<std::uint8_t> payload;
    AppendInt32LE(payload, firstRank);
    AppendInt32LE(payload, lastRank);
    return EncodeFrame(MessageId::PageRequest, payload);
}

std::vector<std::uint8_t> EncodeCountRequest()
{
    std::vector<std::uint8_t> payload;
    AppendInt32LE(payload, 1);
    return EncodeFrame(MessageId::CountRequest, payload);
}

std::vector<std::uint8_t> EncodeSubmitScore(std::int32_t score, const std::string& name)
{
    std::vector<std::uint8_t> payload;
    AppendInt32LE(payload, score);
    // Unlike in a page record, the name is not padded: ParseSubmit derives its length from the
    // payload size, so "Ann" makes 4 + 3 + 1 = 8 bytes.
    payload.insert(payload.end(), name.begin(), name.end());
    payload.push_back(0);
    return EncodeFrame(MessageId::SubmitScore, payload);
}

} // namespace scoreserver
