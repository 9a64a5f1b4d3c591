/*
 * Builds and takes apart the messages exchanged with the score server. The id is kept outside the
 * library's packet data, so `onSend` puts it in front of that data and `onReceive` splits it off
 * again. `Frame` builds on `onSend`, so both give the same body.
 */
#include "net/BasicPacket.hpp"

#include <iostream>

void AppendLittleEndian(std::vector<char>& bytes, sf::Int32 value)
{
    const sf::Uint32 bits = static_cast<sf::Uint32>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((bits >> shift) & 0xFFu));
}

sf::Int32 ReadLittleEndian(const char* bytes)
{
    sf::Uint32 bits = 0;
    // Starts at the highest byte: 2C 01 00 00 gives 0x12C, which is 300. The unsigned cast keeps a
    // byte of 0x80 or more from spreading sign bits over the others.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<sf::Int32>(bits);
}

BasicPacket& BasicPacket::operator<<(sf::Int32 value)
{
    // A first value of 0 leaves `id` at 0, so the value after it becomes the id.
    if (id == 0)
    {
        id = value;
        return *this;
    }
    std::vector<char> bytes;
    AppendLittleEndian(bytes, value);
    append(bytes.data(), bytes.size());
    return *this;
}

BasicPacket& BasicPacket::operator<<(const std::string& text)
{
    const char terminator = '\0';
    if (!text.empty())
        append(text.data(), text.size());
    append(&terminator, 1);
    return *this;
}

std::vector<char> BasicPacket::Frame()
{
    std::size_t size = 0;
    const char* body = static_cast<const char*>(onSend(size));
    const sf::Uint32 length = static_cast<sf::Uint32>(size);
    std::vector<char> frame;
    frame.reserve(size + 4);
    // The length leaves out its own 4 bytes: an id and one int32 give 00 00 00 08.
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.push_back(static_cast<char>((length >> shift) & 0xFFu));
    frame.insert(frame.end(), body, body + size);
    return frame;
}

const void* BasicPacket::onSend(std::size_t& size)
{
    m_sendBuffer.clear();
    AppendLittleEndian(m_sendBuffer, id);
    const char* bytes = static_cast<const char*>(getData());
    // The library returns null for an empty packet; the body is then the id alone.
    if (bytes != nullptr)
        m_sendBuffer.insert(m_sendBuffer.end(), bytes, bytes + getDataSize());
    size = m_sendBuffer.size();
    return m_sendBuffer.data();
}

void BasicPacket::onReceive(const void* data, std::size_t size)
{
    if (data == nullptr || size < 4)
        return;
    const char* bytes = static_cast<const char*>(data);
    id = ReadLittleEndian(bytes);
    std::cout << "id : " << id << std::endl;
    if (size > 4)
        append(bytes + 4, size - 4);
}
