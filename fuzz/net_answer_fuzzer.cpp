// Feeds arbitrary bytes, as a score server could send them, through the client's answer handling:
// frame assembly in arbitrary chunks, the packet's receive hook, and the three answer decoders.
// The first input byte picks the chunk size; the rest is the stream.
#include "net/AnswerFrame.hpp"
#include "net/BasicPacket.hpp"
#include "net/ScoreMessages.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckName(const std::string& name)
{
    Check(name.size() <= SCORE_NAME_FIELD_SIZE);
    for (unsigned char byte : name)
        Check(byte > 0x20 && byte != 0x7F);
}

void DecodeAnswer(const std::vector<char>& body)
{
    BasicPacket packet;
    packet << PACKET_SUBMIT_SCORE;
    packet.onReceive(body.data(), body.size());
    if (body.size() < 4)
        Check(packet.id == PACKET_SUBMIT_SCORE && packet.getDataSize() == 0);
    else
        Check(packet.getDataSize() == body.size() - 4);

    ReadAnswerValue(packet, PACKET_RANK_ANSWER);
    ReadAnswerValue(packet, PACKET_COUNT_ANSWER);
    if (const auto records = ReadPageAnswer(packet))
    {
        Check(records->size() == (packet.getDataSize() - 4) / SCORE_RECORD_SIZE);
        for (const ScoreRecord& record : *records)
            CheckName(record.name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = static_cast<std::size_t>(data[0] % 32) + 1;
    const char* stream = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    AnswerFrame frame;
    std::size_t at = 0;
    while (at < length && frame.Missing() > 0)
    {
        const std::size_t taken = std::min({chunk, frame.Missing(), length - at});
        frame.Append(stream + at, taken);
        at += taken;
    }
    Check(!(frame.IsComplete() && frame.IsOversized()));
    Check(frame.Body().size() <= AnswerFrame::MAX_BODY_SIZE);
    if (frame.IsComplete())
        DecodeAnswer(frame.Body());

    for (const ScoreRecord& record : DecodeScoreRecords(stream, length))
        CheckName(record.name);
    return 0;
}
