#ifndef GREATGULP_HOSTRESOLVER_HPP
#define GREATGULP_HOSTRESOLVER_HPP

#include <SFML/Network/IpAddress.hpp>
#include <SFML/System/Time.hpp>

#include <functional>
#include <string>

/// Turns a host name or a dotted IPv4 address into an address within a time limit, so that a
/// slow or unreachable name server cannot hold the frame loop for the resolver's own timeouts.
///
/// A dotted address is read at once. A name is looked up on a thread of its own, and at most one
/// look-up is in flight in the whole process: a request for the name being looked up waits for
/// that look-up, a request for another name waits for it to end first, each within its own time
/// limit. Repeated requests against a name server that never answers therefore hold one thread.
class HostResolver
{
public:
    enum class Outcome
    {
        Resolved,
        Unknown, ///< the name has no IPv4 address
        TimedOut ///< no answer in time (or no thread to ask on); the look-up may still finish
    };

    /// Blocking name look-up: the address of a name, or sf::IpAddress::None.
    using Lookup = std::function<sf::IpAddress(const std::string& host)>;

    /// Looks `host` up, waiting at most `timeout`. `address` is set when Resolved.
    static Outcome Resolve(const std::string& host, sf::Time timeout, sf::IpAddress& address);

    /// True for four decimal numbers from 0 to 255 separated by dots ("127.0.0.1").
    static bool IsDottedAddress(const std::string& host);

    /// Replaces the name look-up (the network library's by default; an empty one restores it).
    /// Tests use it to stand for a name server that is slow or silent.
    static void SetLookup(Lookup lookup);
};

#endif
