#ifndef SCORESERVER_PROXYHEADER_HPP
#define SCORESERVER_PROXYHEADER_HPP

#include <cstddef>
#include <cstdint>

#include <asio/ip/address.hpp>

namespace scoreserver
{

/// The PROXY protocol's version 2 header, which a load balancer sends first on each connection
/// it opens to a server: the player's own address, in binary. The server reads it only from the
/// balancers it trusts (--proxy-from): anybody else could name any address.
struct ProxyHeader
{
    /// The fixed part: 12 signature bytes, version and command, family, 2-byte length.
    static constexpr std::size_t kFixedSize = 16;
    /// The longest address block taken (the protocol allows 65535: TLVs the server skips).
    static constexpr std::size_t kMaxAddressBlock = 512;

    enum class Status
    {
        Valid,
        NotProxy,   ///< no PROXY v2 signature, or a version or command it does not define
        TooLong,    ///< an address block over kMaxAddressBlock
        BadAddress, ///< a block too short for its address family
    };

    /// Reads the fixed part: `addressBlock` receives how many bytes follow it.
    static Status ReadFixed(const std::uint8_t* bytes, std::size_t& addressBlock);

    /// Reads the whole header (the fixed part and `addressBlock` bytes). `hasSource` is false for
    /// the balancer's own connections (the LOCAL command: its health checks) and for families
    /// other than TCP over IPv4 or IPv6: the connection then counts as the balancer's address.
    static Status Read(const std::uint8_t* bytes, std::size_t size, bool& hasSource, asio::ip::address& source,
                       std::uint16_t& sourcePort);
};

} // namespace scoreserver

#endif // SCORESERVER_PROXYHEADER_HPP
