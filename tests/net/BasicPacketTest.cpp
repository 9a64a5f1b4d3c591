/*
 * Checks how BasicPacket turns streamed values into an id and a payload, how requests look once
 * framed, and how a received body replaces both. Frame() puts the length in front, high byte
 * first, while the integers behind it are little-endian.
 */
#include "ScriptedServer.hpp"

#include "net/BasicPacket.hpp"
#include "net/ScoreMessages.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// An empty sf::Packet has a null data pointer, from which a string must not be built.
std::string Bytes(const sf::Packet& packet)
{
    const char* data = static_cast<const char*>(packet.getData());
    return data ? std::string(data, packet.getDataSize()) : std::string();
}

std::string Wire(BasicPacket packet)
{
    const std::vector<char> frame = packet.Frame();
    return std::string(frame.begin(), frame.end());
}

} // namespace

TEST(BasicPacket, FirstValueBecomesTheIdAndLaterOnesAreLittleEndian)
{
    BasicPacket packet;
    packet << sf::Int32(5) << sf::Int32(0x01020304) << std::string("ab");
    EXPECT_EQ(packet.id, 5);
    // The literal is split because "ab" are hex digits and would be read as part of the \x01
    // escape. The payload is 7 bytes: the integer, two letters and a closing zero; the id is not
    // among them.
    EXPECT_EQ(Bytes(packet), std::string("\x04\x03\x02\x01"
                                         "ab",
                                         6)
                                 + '\0');
}

TEST(BasicPacket, RequestsMatchTheProtocolExamples)
{
    // Page p asks for ranks 10 * (p - 1) + 1 to 10 * p. The submission of 1520 is spelled out in
    // raw bytes: length 0x10 is 16, made of 4 for the id, 4 for the score and 8 for "Player1" with
    // its zero, and 1520 is 0x05F0, sent as F0 05 00 00. Its size of 20 is given because the
    // literal contains zeros.
    const std::pair<BasicPacket, std::string> cases[] = {
        // Page 2: ranks 11 to 20.
        {MakePageRequest(2), WireMessage(Int32Bytes(1) + Int32Bytes(11) + Int32Bytes(20))},
        // Page 0, reachable when the server reports no entries: ranks -9 to 0.
        {MakePageRequest(0), WireMessage(Int32Bytes(1) + Int32Bytes(-9) + Int32Bytes(0))},
        // A page past the int32 ranks asks for the last ranks there are instead of overflowing.
        {MakePageRequest(std::numeric_limits<int>::max()),
         WireMessage(Int32Bytes(1) + Int32Bytes(std::numeric_limits<sf::Int32>::max())
                     + Int32Bytes(std::numeric_limits<sf::Int32>::max()))},
        {MakeCountRequest(), WireMessage(Int32Bytes(3) + Int32Bytes(1))},
        {MakeScoreSubmission(1520, "Player1"),
         std::string("\x00\x00\x00\x10\x05\x00\x00\x00\xF0\x05\x00\x00Player1\x00", 20)},
        {MakeScoreSubmission(7, ""), WireMessage(Int32Bytes(5) + Int32Bytes(7) + std::string(1, '\0'))},
    };
    for (const auto& [packet, expected] : cases)
        EXPECT_EQ(Wire(packet), expected) << "id " << packet.id;
}

TEST(BasicPacket, ReceiveTakesTheIdAndAppendsThePayload)
{
    BasicPacket packet;
    // The packet first holds a request id, so the check below proves that the answer's id replaced
    // it.
    packet << PACKET_COUNT_REQUEST;
    const std::string body = Int32Bytes(PACKET_COUNT_ANSWER) + Int32Bytes(42);
    packet.onReceive(body.data(), body.size());
    EXPECT_EQ(packet.id, PACKET_COUNT_ANSWER);
    EXPECT_EQ(Bytes(packet), Int32Bytes(42));

    // Fewer than 4 bytes carry no id: the packet keeps what it had.
    BasicPacket request;
    request << PACKET_SUBMIT_SCORE;
    request.onReceive("\x06\x00", 2);
    EXPECT_EQ(request.id, PACKET_SUBMIT_SCORE);
    EXPECT_EQ(request.getDataSize(), 0u);
}
