#ifndef GREATGULP_BASICPACKET_HPP
#define GREATGULP_BASICPACKET_HPP

#include <SFML/Config.hpp>
#include <SFML/Network/Packet.hpp>

#include <cstddef>
#include <string>
#include <vector>

/// A packet of the score protocol: a message type `id` followed by little-endian int32 fields and
/// zero-terminated names. On the wire the library's 4-byte big-endian length comes first, then
/// the id (4 bytes, little-endian), then the payload.
class BasicPacket : public sf::Packet
{
public:
    /// Message type; 0 until the first 32-bit value is written.
    sf::Int32 id = 0;

    /// The first value written while `id` is 0 becomes the `id`; every later one is appended
    /// as its 4 bytes in little-endian order.
    BasicPacket& operator<<(sf::Int32 value);

    /// Appends the string's bytes followed by one zero byte.
    BasicPacket& operator<<(const std::string& text);

    /// The whole message as it goes on the wire: the big-endian length, then what `onSend` gives.
    std::vector<char> Frame();

    /// Hands the library the id (little-endian) followed by the packet's bytes. The packet keeps
    /// the buffer until the next call.
    const void* onSend(std::size_t& size) override;

    /// Takes one received message body: `id` := its first 4 bytes (little-endian), printed as
    /// "id : <id>"; the remaining bytes are appended. A body shorter than 4 bytes carries no id
    /// and changes nothing.
    void onReceive(const void* data, std::size_t size) override;

private:
    std::vector<char> m_sendBuffer;
};

/// Appends `value` as 4 little-endian bytes.
void AppendLittleEndian(std::vector<char>& bytes, sf::Int32 value);

/// Reads 4 little-endian bytes; the caller guarantees they exist.
sf::Int32 ReadLittleEndian(const char* bytes);

#endif
