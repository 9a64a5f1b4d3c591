// Feeds arbitrary bytes to the score server's PROXY v2 header reader: nothing may crash or read
// past the input, and a header read as valid must name an address only for TCP families.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "server/ProxyHeader.hpp"

using namespace scoreserver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t block = 0;
    if (size >= ProxyHeader::kFixedSize && ProxyHeader::ReadFixed(data, block) == ProxyHeader::Status::Valid
        && block > ProxyHeader::kMaxAddressBlock)
        std::abort();
    bool hasSource = false;
    asio::ip::address source;
    std::uint16_t port = 0;
    if (ProxyHeader::Read(data, size, hasSource, source, port) == ProxyHeader::Status::Valid && hasSource
        && data[13] != 0x11 && data[13] != 0x21)
        std::abort();
    return 0;
}
