// Feeds arbitrary bytes, as a score server could send them, through the readers of the answers of
// verified games: starts, verdicts, level counts and pages, replays, the daily game's starts and pages. The input is one message body
// (id and payload) as the packet's receive hook takes it; every reader is tried on it, for every
// level, whatever its id says.
#include "net/BasicPacket.hpp"
#include "net/GameMessages.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckShown(const std::string& text, std::size_t limit)
{
    Check(text.size() <= limit);
    for (const unsigned char byte : text)
        Check(byte >= 0x20 && byte < 0x7F);
}

void ReadAll(const BasicPacket& packet)
{
    if (const auto start = ReadStartAnswer(packet))
        Check(start->status == GAME_STATUS_OK ? start->token.size() == GAME_TOKEN_SIZE : start->token.empty());
    if (const auto verdict = ReadVerdict(packet))
    {
        CheckShown(verdict->reason, MAX_REASON_SHOWN);
        const std::string message = VerdictMessage(*verdict);
        Check(!message.empty() && message.size() <= 120);
    }
    for (const wire::LevelInfo& known : wire::kLevels)
    {
        const int level = known.number;
        if (const auto count = ReadLevelCountAnswer(packet, level))
            Check(*count >= 0);
        if (const auto page = ReadLevelPageAnswer(packet, level))
        {
            Check(page->level == level);
            Check(page->records.size() == (packet.getDataSize() - 8) / LEVEL_RECORD_SIZE);
            for (const LevelRecord& record : page->records)
                Check(record.name.size() <= 20);
        }
    }
    if (const auto daily = ReadDailyStartAnswer(packet))
        Check(daily->status == GAME_STATUS_OK
                  ? daily->token.size() == GAME_TOKEN_SIZE && wire::IsPlayLevel(daily->level) && daily->secondsLeft >= 0
                  : daily->token.empty());
    if (const auto page = ReadDailyPageAnswer(packet))
    {
        Check(page->count >= 0);
        Check(page->records.size() == (packet.getDataSize() - 12) / LEVEL_RECORD_SIZE);
        for (const LevelRecord& record : page->records)
            Check(record.name.size() <= 20);
    }
    if (const auto download = ReadReplayAnswer(packet))
        Check(download->status == GAME_STATUS_OK || download->bytes.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BasicPacket packet;
    packet << sf::Int32(1);
    packet.onReceive(data, size);
    ReadAll(packet);
    return 0;
}
