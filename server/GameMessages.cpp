/*
 * Translates between wire frames and the server's game requests and answers. ParseGameRequest
 * picks a layout by message id, checks the payload's size before touching its bytes, and returns
 * either a filled request or one that carries an error. The encoders work the other way: they lay
 * out a payload, mostly through Ints, and hand it to Encode for framing. Nothing is kept between
 * calls, but the field order in each request encoder has to match the order its case in the parser
 * reads.
 */
#include "server/GameMessages.hpp"

#include "net/protocol/PlayLevels.hpp"

namespace scoreserver
{
namespace
{

GameRequest Refuse(const char* error)
{
    // Only the error is set, so a caller has to look at it before relying on the kind or any other
    // field.
    GameRequest request;
    request.error = error;
    return request;
}

std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> values)
{
    // The order of the list is the order on the wire, four bytes for each value.
    std::vector<std::uint8_t> payload;
    for (const std::int32_t value : values)
        AppendInt32LE(payload, value);
    return payload;
}

std::vector<std::uint8_t> Encode(GameMessageId id, const std::vector<std::uint8_t>& payload)
{
    return EncodeFrame(static_cast<MessageId>(id), payload);
}

/// Reads `count` int32 fields from a payload that must hold exactly that many.
bool ReadInts(const std::vector<std::uint8_t>& payload, std::size_t count, std::int32_t* out)
{
    // A request of three fields must be 12 bytes; 8 or 16 are both refused, and `out` is then left
    // untouched. On success `out` needs room for `count` values.
    if (payload.size() != 4 * count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ReadInt32LE(payload.data() + 4 * i);
    return true;
}

} // namespace

const char* VerdictReason(Verdict verdict)
{
    // There is no default label, so compilers that check enum switches can point out a verdict
    // without a text. A value outside the cases falls through to the last return.
    switch (verdict)
    {
    case Verdict::Ranked:
        return "ranked";
    case Verdict::Busy:
        return "the score server is busy, try again later";
    case Verdict::BadToken:
        return "it was not started on this score server";
    case Verdict::TokenUsed:
        return "it was already submitted";
    case Verdict::TokenExpired:
        return "it was started too long ago";
    case Verdict::WrongLevel:
        return "it was played at another level than it was started at";
    case Verdict::TooFast:
        return "it was played faster than real time";
    case Verdict::UnknownRules:
        return "it was played with another version of the game";
    case Verdict::Unreadable:
        return "its replay is damaged";
    case Verdict::Mismatch:
        return "its replay does not play to the score it claims";
    case Verdict::WrongSeed:
        return "it was not played from the server's seed";
    case Verdict::TooLarge:
        return "its replay is too large";
    case Verdict::BadName:
        return "the player name is not 0 to 20 letters or digits";
    case Verdict::Unavailable:
        return "the score server cannot store it now";
    case Verdict::Held:
        return "it is waiting for review";
    }
    return "unknown reason";
}

bool IsGameLevel(std::int32_t level)
{
    return wire::IsPlayLevel(level);
}

bool IsGameMessage(std::int32_t id)
{
    // This is a plain range test: an id between the two ends passes even if ParseGameRequest has
    // no case for it, and is refused there by the default branch.
    return id >= static_cast<std::int32_t>(GameMessageId::StartRequest)
           && id <= static_cast<std::int32_t>(GameMessageId::DailyReplayRequest);
}

GameRequest ParseGameRequest(const Frame& frame)
{
    // Levels, days and ranks are copied as they were sent; what is checked here is the size of the
    // payload, not whether such a level or rank exists.
    const std::vector<std::uint8_t>& payload = frame.payload;
    GameRequest request;
    // Three is the largest count passed to ReadInts below. A message with more fields needs a
    // larger array, since ReadInts cannot see its size.
    std::int32_t fields[3] = {};
    switch (static_cast<GameMessageId>(frame.id))
    {
    case GameMessageId::StartRequest:
        if (!ReadInts(payload, 1, fields))
            return Refuse("payload of the wrong size for its message type");
        request.kind = GameRequest::Kind::Start;
        request.level = fields[0];
        return request;
    case GameMessageId::LevelCountRequest:
        if (!ReadInts(payload, 1, fields))
            return Refuse("payload of the wrong size for its message type");
        request.kind = GameRequest::Kind::LevelCount;
        request.level = fields[0];
        return request;
    case GameMessageId::LevelPageRequest:
        if (!ReadInts(payload, 3, fields))
            return Refuse("payload of the wrong size for its message type");
        request.kind = GameRequest::Kind::LevelPage;
        request.level = fields[0];
        request.firstRank = fields[1];
        request.lastRank = fields[2];
        return request;
    case GameMessageId::ReplayRequest:
        if (!ReadInts(payload, 2, fields))
            return Refuse("payload of the wrong size for its message type");
        request.kind = GameRequest::Kind::Replay;
        request.level = fields[0];
        request.rank = fields[1];
        return request;
    case GameMessageId::DailyStartRequest:
        // The request carries no day or level; the client learns both from the answer.
        if (!payload.empty())
            return Refuse("payload of the wrong size for its message type");
        request.kind = GameRequest::Kind::DailyStart;
        return request;
    case GameMessageId::DailyPageRequest:
        if (!ReadInts(payload, 3, fields))
            return Refuse("payload of the wrong size for its message type");
        request.kind = GameRequest::Kind::DailyPage;
        request.day = fields[0];
        request.firstRank = fields[1];
        request.lastRank = fields[2];
        return request;
    case GameMessageId::DailyReplayRequest:
        if (!ReadInts(payload, 2, fields))
            return Refuse("payload of the wrong size for its message type");
        request.kind = GameRequest::Kind::DailyReplay;
        request.day = fields[0];
        request.rank = fields[1];
        return request;
    case GameMessageId::SubmitGame:
        // The payload must be longer than the token, so a submission has at least one replay byte.
        // This check must come before the two assigns, whose iterators would otherwise run past
        // the end of a short payload.
        if (payload.size() <= kGameTokenSize || payload.size() > kGameTokenSize + kMaxReplaySize)
            return Refuse("game submission of the wrong size");
        request.kind = GameRequest::Kind::Submit;
        // The token has a fixed size and comes first, so no length field is needed: the replay is
        // whatever follows it.
        request.token.assign(payload.begin(), payload.begin() + kGameTokenSize);
        request.replay.assign(payload.begin() + kGameTokenSize, payload.end());
        return request;
    default:
        return Refuse("unknown message type");
    }
}

std::vector<std::uint8_t> EncodeStartAnswer(GameStatus status, std::uint64_t seed,
                                            const std::vector<std::uint8_t>& token)
{
    std::vector<std::uint8_t> payload = Ints({static_cast<std::int32_t>(status)});
    // Any other status is sent alone, as a payload of 4 bytes, so a reader has to check the status
    // before looking for a seed.
    if (status == GameStatus::Ok)
    {
        // The lowest byte goes first, whatever the machine's own byte order: a seed of 0x0102 is
        // sent as 02, 01 and six zero bytes.
        for (int shift = 0; shift < 64; shift += 8)
            payload.push_back(static_cast<std::uint8_t>(seed >> shift));
        payload.insert(payload.end(), token.begin(), token.end());
    }
    return Encode(GameMessageId::StartAnswer, payload);
}

std::vector<std::uint8_t> EncodeVerdict(std::int32_t rank, Verdict verdict, std::int32_t score, const char* words)
{
    std::vector<std::uint8_t> payload = Ints({rank, static_cast<std::int32_t>(verdict), score});
    // A caller's own words replace the standard text, while the verdict code sent beside them
    // stays the same.
    const std::string reason = words != nullptr ? words : VerdictReason(verdict);
    payload.insert(payload.end(), reason.begin(), reason.end());
    // The inserted characters do not include a terminator, so it is added here. "ranked" makes a
    // payload of 12 + 6 + 1 = 19 bytes.
    payload.push_back(0);
    return Encode(GameMessageId::Verdict, payload);
}

std::vector<std::uint8_t> EncodeLevelCountAnswer(std::int32_t level, std::int32_t count)
{
    return Encode(GameMessageId::LevelCountAnswer, Ints({level, count}));
}

std::vector<std::uint8_t> EncodeLevelPageAnswer(std::int32_t level, std::int32_t firstRank,
                                                const std::vector<LevelRecord>& records)
{
    std::vector<std::uint8_t> payload = Ints({level, firstRank});
    // Reserves for the two leading fields and the records together, so that a page need not
    // reallocate as it grows.
    payload.reserve(payload.size() + records.size() * kLevelRecordSize);
    for (const LevelRecord& record : records)
    {
        AppendInt32LE(payload, record.score);
        payload.insert(payload.end(), record.name.begin(), record.name.end());
        // The flag is written for every record, as 0 when there is no replay, so that it always
        // takes up its place.
        AppendInt32LE(payload, record.hasReplay ? kRecordHasReplay : 0);
    }
    return Encode(GameMessageId::LevelPageAnswer, payload);
}

std::vector<std::uint8_t> EncodeReplayAnswer(GameStatus status, const std::vector<std::uint8_t>& replay)
{
    std::vector<std::uint8_t> payload = Ints({static_cast<std::int32_t>(status)});
    // The replay has no length of its own and runs to the end of the payload.
    if (status == GameStatus::Ok)
        payload.insert(payload.end(), replay.begin(), replay.end());
    return Encode(GameMessageId::ReplayAnswer, payload);
}

std::vector<std::uint8_t> EncodeDailyStartAnswer(GameStatus status, const DailyStart& start)
{
    std::vector<std::uint8_t> payload = Ints({static_cast<std::int32_t>(status)});
    if (status == GameStatus::Ok)
    {
        // After the status (4 bytes) come three integers (12) and the seed (8), so the token
        // starts at byte 24 and runs to the end.
        AppendInt32LE(payload, start.day);
        AppendInt32LE(payload, start.level);
        AppendInt32LE(payload, start.secondsLeft);
        for (int shift = 0; shift < 64; shift += 8)
            payload.push_back(static_cast<std::uint8_t>(start.seed >> shift));
        payload.insert(payload.end(), start.token.begin(), start.token.end());
    }
    return Encode(GameMessageId::DailyStartAnswer, payload);
}

std::vector<std::uint8_t> EncodeDailyPageAnswer(std::int32_t day, std::int32_t count, std::int32_t firstRank,
                                                const std::vector<LevelRecord>& records)
{
    // The day's count travels with the page, unlike a level's, which has its own request. Records
    // therefore start at byte 12 here and at byte 8 in a level page.
    std::vector<std::uint8_t> payload = Ints({day, count, firstRank});
    payload.reserve(payload.size() + records.size() * kLevelRecordSize);
    for (const LevelRecord& record : records)
    {
        AppendInt32LE(payload, record.score);
        payload.insert(payload.end(), record.name.begin(), record.name.end());
        AppendInt32LE(payload, record.hasReplay ? kRecordHasReplay : 0);
    }
    return Encode(GameMessageId::DailyPageAnswer, payload);
}

std::vector<std::uint8_t> EncodeDailyStartRequest()
{
    // The parser refuses this message if it has any payload.
    return Encode(GameMessageId::DailyStartRequest, {});
}

std::vector<std::uint8_t> EncodeDailyPageRequest(std::int32_t day, std::int32_t firstRank, std::int32_t lastRank)
{
    // The day stands where a level page request has its level; the message id tells the two apart.
    return Encode(GameMessageId::DailyPageRequest, Ints({day, firstRank, lastRank}));
}

std::vector<std::uint8_t> EncodeDailyReplayRequest(std::int32_t day, std::int32_t rank)
{
    return Encode(GameMessageId::DailyReplayRequest, Ints({day, rank}));
}

std::vector<std::uint8_t> EncodeStartRequest(std::int32_t level)
{
    return Encode(GameMessageId::StartRequest, Ints({level}));
}

std::vector<std::uint8_t> EncodeSubmitGame(const std::vector<std::uint8_t>& token,
                                           const std::vector<std::uint8_t>& replay)
{
    // The parser cuts at kGameTokenSize, so the token must be exactly that long: with a shorter
    // one, the first replay bytes would be read as part of it. The length is not checked here.
    std::vector<std::uint8_t> payload(token);
    payload.insert(payload.end(), replay.begin(), replay.end());
    return Encode(GameMessageId::SubmitGame, payload);
}

std::vector<std::uint8_t> EncodeLevelCountRequest(std::int32_t level)
{
    return Encode(GameMessageId::LevelCountRequest, Ints({level}));
}

std::vector<std::uint8_t> EncodeLevelPageRequest(std::int32_t level, std::int32_t firstRank, std::int32_t lastRank)
{
    return Encode(GameMessageId::LevelPageRequest, Ints({level, firstRank, lastRank}));
}

std::vector<std::uint8_t> EncodeReplayRequest(std::int32_t level, std::int32_t rank)
{
    // Level first, then rank, as ParseGameRequest reads them; swapped values would still have the
    // right size and pass its check.
    return Encode(GameMessageId::ReplayRequest, Ints({level, rank}));
}

} // namespace scoreserver
