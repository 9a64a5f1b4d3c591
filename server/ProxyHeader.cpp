/*
 * Parses a binary PROXY version 2 header in two stages. ReadFixed checks the first 16 bytes and
 * tells how many more belong to the header; Read takes the complete header, repeats that check and
 * extracts the source address. The source and its port are written only when hasSource ends up
 * true.
 */
#include "server/ProxyHeader.hpp"

#include <algorithm>
#include <array>

namespace scoreserver
{
namespace
{

constexpr std::array<std::uint8_t, 12> kSignature = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D,
                                                     0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
constexpr std::uint8_t kVersion2 = 0x20;
constexpr std::uint8_t kCommandLocal = 0x00;
constexpr std::uint8_t kCommandProxy = 0x01;
constexpr std::uint8_t kTcpOverIPv4 = 0x11;
constexpr std::uint8_t kTcpOverIPv6 = 0x21;

} // namespace

// Takes no size, so the caller must hold kFixedSize bytes. `addressBlock` stays untouched on
// NotProxy but is set on TooLong.
ProxyHeader::Status ProxyHeader::ReadFixed(const std::uint8_t* bytes, std::size_t& addressBlock)
{
    if (!std::equal(kSignature.begin(), kSignature.end(), bytes))
        return Status::NotProxy;
    const std::uint8_t command = bytes[12] & 0x0F;
    if ((bytes[12] & 0xF0) != kVersion2 || (command != kCommandLocal && command != kCommandProxy))
        return Status::NotProxy;
    // Big-endian: 00 0C means 12 bytes follow, while 02 01 means 513 and is too long.
    addressBlock = static_cast<std::size_t>(bytes[14]) << 8 | bytes[15];
    return addressBlock > kMaxAddressBlock ? Status::TooLong : Status::Valid;
}

ProxyHeader::Status ProxyHeader::Read(const std::uint8_t* bytes, std::size_t size, bool& hasSource,
                                      asio::ip::address& source, std::uint16_t& sourcePort)
{
    hasSource = false;
    std::size_t addressBlock = 0;
    if (size < kFixedSize)
        return Status::NotProxy;
    const Status fixed = ReadFixed(bytes, addressBlock);
    if (fixed != Status::Valid)
        return fixed;
    if (size != kFixedSize + addressBlock)
        return Status::BadAddress;
    if ((bytes[12] & 0x0F) == kCommandLocal)
        return Status::Valid;
    const std::uint8_t* block = bytes + kFixedSize;
    if (bytes[13] == kTcpOverIPv4)
    {
        // 4 + 4 + 2 + 2 = 12, which puts the source port at offset 8. A longer block passes and
        // its remainder is ignored.
        if (addressBlock < 12) // source, destination, two ports
            return Status::BadAddress;
        asio::ip::address_v4::bytes_type address;
        std::copy(block, block + 4, address.begin());
        source = asio::ip::address_v4(address);
        sourcePort = static_cast<std::uint16_t>(block[8] << 8 | block[9]);
        hasSource = true;
    }
    else if (bytes[13] == kTcpOverIPv6)
    {
        // Two 16-byte addresses and two ports make 36, with the source port at offset 32.
        if (addressBlock < 36)
            return Status::BadAddress;
        asio::ip::address_v6::bytes_type address;
        std::copy(block, block + 16, address.begin());
        source = asio::ip::address_v6(address);
        sourcePort = static_cast<std::uint16_t>(block[32] << 8 | block[33]);
        hasSource = true;
    }
    return Status::Valid;
}

} // namespace scoreserver
