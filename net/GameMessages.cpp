/*
 * Builds the requests a client sends to the score server and turns the answers back into plain
 * structs. Each request starts with its packet type, because the first value streamed into a fresh
 * BasicPacket becomes its id; the payload follows in wire order. Each answer reader checks the id
 * and the payload size before it reads at fixed offsets, which count from just after the id, and
 * returns nothing on a mismatch. The functions share no state, so they can be called in any order.
 */
#include "net/GameMessages.hpp"

#include "net/ScoreMessages.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <algorithm>
#include <limits>

namespace
{

// Saturates rather than wraps: a rank of 3000000000 is sent as 2147483647, not as a negative
// number.
sf::Int32 ClampToInt32(std::int64_t value)
{
    const std::int64_t low = std::numeric_limits<sf::Int32>::min();
    const std::int64_t high = std::numeric_limits<sf::Int32>::max();
    return static_cast<sf::Int32>(std::clamp(value, low, high));
}

// The pointer leads into the packet's own buffer, so it holds only while the packet lives and is
// not appended to.
const char* Bytes(const BasicPacket& packet)
{
    return static_cast<const char*>(packet.getData());
}

// The caller must have checked that eight bytes exist.
std::uint64_t ReadUint64(const char* bytes)
{
    std::uint64_t value = 0;
    // Going from the last byte down puts the first one lowest: 01 02 followed by six zeros gives
    // 513. The unsigned cast keeps a byte such as 0xFF from sign-extending over the bits already
    // gathered.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

} // namespace

BasicPacket MakeStartRequest(int level)
{
    BasicPacket packet;
    packet << PACKET_START_REQUEST << sf::Int32(level);
    return packet;
}

// Neither part carries a length of its own, so the token must come first and go back exactly as
// long as it was received.
BasicPacket MakeGameSubmission(const std::vector<char>& token, const std::string& replayBytes)
{
    BasicPacket packet;
    packet << PACKET_SUBMIT_GAME;
    if (!token.empty())
        packet.append(token.data(), token.size());
    if (!replayBytes.empty())
        packet.append(replayBytes.data(), replayBytes.size());
    return packet;
}

BasicPacket MakeLevelCountRequest(int level)
{
    BasicPacket packet;
    packet << PACKET_LEVEL_COUNT_REQUEST << sf::Int32(level);
    return packet;
}

BasicPacket MakeLevelPageRequest(int level, int page)
{
    // Widened before multiplying so that a large page cannot overflow int. Page 3 with ten ranks a
    // page gives 30, and the request asks for 21 to 30.
    const std::int64_t lastRank = static_cast<std::int64_t>(page) * SCORE_PAGE_SIZE;
    BasicPacket packet;
    packet << PACKET_LEVEL_PAGE_REQUEST << sf::Int32(level) << ClampToInt32(lastRank - (SCORE_PAGE_SIZE - 1))
           << ClampToInt32(lastRank);
    return packet;
}

BasicPacket MakeReplayRequest(int level, int rank)
{
    BasicPacket packet;
    packet << PACKET_REPLAY_REQUEST << sf::Int32(level) << sf::Int32(rank);
    return packet;
}

BasicPacket MakeDailyStartRequest()
{
    BasicPacket packet;
    packet << PACKET_DAILY_START_REQUEST;
    return packet;
}

BasicPacket MakeDailyPageRequest(int day, int page)
{
    const std::int64_t lastRank = static_cast<std::int64_t>(page) * SCORE_PAGE_SIZE;
    BasicPacket packet;
    packet << PACKET_DAILY_PAGE_REQUEST << sf::Int32(day) << ClampToInt32(lastRank - (SCORE_PAGE_SIZE - 1))
           << ClampToInt32(lastRank);
    return packet;
}

BasicPacket MakeDailyReplayRequest(int day, int rank)
{
    BasicPacket packet;
    packet << PACKET_DAILY_REPLAY_REQUEST << sf::Int32(day) << sf::Int32(rank);
    return packet;
}

namespace
{

/// The records of a page answer from `at` on, which must be whole.
std::vector<LevelRecord> ReadRecords(const char* bytes, std::size_t size, std::size_t at)
{
    std::vector<LevelRecord> records;
    // The caller must have checked that size is at least at, since the unsigned subtraction would
    // wrap. With 68 bytes and at 12, 56 / 28 gives 2 records.
    const std::size_t count = (size - at) / LEVEL_RECORD_SIZE;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Within a record the score takes bytes 0 to 3, the name field 4 to 23 and the flags 24 to
        // 27.
        const char* record = bytes + at + i * LEVEL_RECORD_SIZE;
        LevelRecord entry;
        entry.score = ReadLittleEndian(record);
        entry.name = CleanPlayerName(record + 4, SCORE_NAME_FIELD_SIZE);
        // Tests the one bit, so other flags set beside it make no difference.
        entry.hasReplay = (ReadLittleEndian(record + 4 + SCORE_NAME_FIELD_SIZE) & RECORD_HAS_REPLAY) != 0;
        records.push_back(entry);
    }
    return records;
}

} // namespace

std::optional<DailyStart> ReadDailyStartAnswer(const BasicPacket& answer)
{
    const std::size_t size = answer.getDataSize();
    if (answer.id != PACKET_DAILY_START_ANSWER || size < 4)
        return std::nullopt;
    const char* bytes = Bytes(answer);
    DailyStart start;
    start.status = ReadLittleEndian(bytes);
    // A refusal is the status alone; with trailing bytes it counts as malformed. The other fields
    // keep their defaults.
    if (start.status != GAME_STATUS_OK)
        return size == 4 ? std::optional<DailyStart>(start) : std::nullopt;
    // Status, then three int32 fields, the seed and the token. The exact size is what lets the
    // token be taken as everything from byte 24 to the end.
    if (size != 4 + 12 + 8 + GAME_TOKEN_SIZE)
        return std::nullopt;
    start.day = ReadLittleEndian(bytes + 4);
    start.level = ReadLittleEndian(bytes + 8);
    start.secondsLeft = std::max<sf::Int32>(0, ReadLittleEndian(bytes + 12));
    if (!wire::IsPlayLevel(start.level))
        return std::nullopt;
    start.seed = ReadUint64(bytes + 16);
    start.token.assign(bytes + 24, bytes + size);
    return start;
}

std::optional<DailyPage> ReadDailyPageAnswer(const BasicPacket& answer)
{
    const std::size_t size = answer.getDataSize();
    // The minimum is tested before the subtraction, which would wrap on a shorter answer. 12 bytes
    // make an empty page, 40 make one record, and 50 are refused.
    if (answer.id != PACKET_DAILY_PAGE_ANSWER || size < 12 || (size - 12) % LEVEL_RECORD_SIZE != 0)
        return std::nullopt;
    const char* bytes = Bytes(answer);
    DailyPage page;
    // Not compared with the request, which may have asked for 0 or -1 instead of a day's number.
    page.day = ReadLittleEndian(bytes);
    page.count = std::max<sf::Int32>(0, ReadLittleEndian(bytes + 4));
    page.firstRank = ReadLittleEndian(bytes + 8);
    page.records = ReadRecords(bytes, size, 12);
    return page;
}

std::optional<GameStart> ReadStartAnswer(const BasicPacket& answer)
{
    const std::size_t size = answer.getDataSize();
    if (answer.id != PACKET_START_ANSWER || size < 4)
        return std::nullopt;
    GameStart start;
    start.status = ReadLittleEndian(Bytes(answer));
    if (start.status != GAME_STATUS_OK)
        return size == 4 ? std::optional<GameStart>(start) : std::nullopt;
    if (size != 4 + 8 + GAME_TOKEN_SIZE)
        return std::nullopt;
    start.seed = ReadUint64(Bytes(answer) + 4);
    start.token.assign(Bytes(answer) + 12, Bytes(answer) + size);
    return start;
}

std::optional<GameVerdict> ReadVerdict(const BasicPacket& answer)
{
    const std::size_t size = answer.getDataSize();
    // Twelve bytes are the three numbers; an answer that ends there is valid and has an empty
    // reason.
    if (answer.id != PACKET_VERDICT || size < 12)
        return std::nullopt;
    const char* bytes = Bytes(answer);
    GameVerdict verdict;
    verdict.rank = ReadLittleEndian(bytes);
    verdict.verdict = ReadLittleEndian(bytes + 4);
    verdict.score = ReadLittleEndian(bytes + 8);
    verdict.reason = CleanReason(bytes + 12, size - 12);
    return verdict;
}

std::optional<sf::Int32> ReadLevelCountAnswer(const BasicPacket& answer, int level)
{
    if (answer.id != PACKET_LEVEL_COUNT_ANSWER || answer.getDataSize() != 8)
        return std::nullopt;
    // The answer repeats its level, so a count for another table is not mistaken for this one.
    if (ReadLittleEndian(Bytes(answer)) != level)
        return std::nullopt;
    return std::max<sf::Int32>(0, ReadLittleEndian(Bytes(answer) + 4));
}

std::optional<LevelPage> ReadLevelPageAnswer(const BasicPacket& answer, int level)
{
    const std::size_t size = answer.getDataSize();
    if (answer.id != PACKET_LEVEL_PAGE_ANSWER || size < 8 || (size - 8) % LEVEL_RECORD_SIZE != 0)
        return std::nullopt;
    const char* bytes = Bytes(answer);
    LevelPage page;
    page.level = ReadLittleEndian(bytes);
    if (page.level != level)
        return std::nullopt;
    page.firstRank = ReadLittleEndian(bytes + 4);
    const std::size_t count = (size - 8) / LEVEL_RECORD_SIZE;
    page.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const char* record = bytes + 8 + i * LEVEL_RECORD_SIZE;
        LevelRecord entry;
        entry.score = ReadLittleEndian(record);
        entry.name = CleanPlayerName(record + 4, SCORE_NAME_FIELD_SIZE);
        entry.hasReplay = (ReadLittleEndian(record + 4 + SCORE_NAME_FIELD_SIZE) & RECORD_HAS_REPLAY) != 0;
        page.records.push_back(entry);
    }
    return page;
}

std::optional<ReplayDownload> ReadReplayAnswer(const BasicPacket& answer)
{
    const std::size_t size = answer.getDataSize();
    if (answer.id != PACKET_REPLAY_ANSWER || size < 4)
        return std::nullopt;
    ReplayDownload download;
    download.status = ReadLittleEndian(Bytes(answer));
    // Under any other status, further bytes are ignored rather than refused, unlike in the start
    // answers.
    if (download.status == GAME_STATUS_OK)
        download.bytes.assign(Bytes(answer) + 4, size - 4);
    return download;
}

std::string CleanReason(const char* bytes, std::size_t size)
{
    std::string reason;
    // The length is tested before the byte is read, so a reason without a zero byte ends with the
    // answer. The limit counts characters kept, not bytes read.
    for (std::size_t i = 0; i < size && bytes[i] != '\0' && reason.size() < MAX_REASON_SHOWN; ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Keeps space to tilde; a tab or the bytes of an accented letter vanish without a
        // substitute.
        if (byte >= 0x20 && byte < 0x7F)
            reason.push_back(static_cast<char>(byte));
    }
    return reason;
}

// For a busy verdict, a score of 45 gives "try again in 45 s", while 0, a negative number or
// anything above 3600 gives the general busy message.
std::string VerdictMessage(const GameVerdict& verdict)
{
    if (verdict.verdict == VERDICT_RANKED)
        return RankMessage(verdict.rank);
    // A busy verdict's score is the seconds the server asks to wait (0 from an older server).
    if (verdict.verdict == VERDICT_BUSY)
        return verdict.score > 0 && verdict.score <= 3600
                   ? "The score server is busy: try again in " + std::to_string(verdict.score) + " s"
                   : BUSY_MESSAGE;
    if (verdict.verdict == VERDICT_HELD)
        return HELD_MESSAGE;
    if (verdict.verdict == VERDICT_UNAVAILABLE)
        return UNSTORED_MESSAGE;
    // Every code not handled above ends here as a refusal.
    const std::string reason = verdict.reason.empty() ? "no reason given" : verdict.reason;
    return UNVERIFIED_PREFIX + reason;
}

std::string DailyRankMessage(sf::Int32 rank)
{
    if (rank == 1)
        return "Best of the day's daily game! For now...";
    if (rank < 1)
        return "No rank received";
    return "Rank " + std::to_string(rank) + " of the day's daily game";
}
