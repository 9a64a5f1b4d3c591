#ifndef GREATGULP_HOSTRESOLVER_HPP
#define GREATGULP_HOSTRESOLVER_HPP

#include <SFML/Network/IpAddress.hpp>
#include <SFML/System/Time.hpp>

#include <string>

/// Turns a host name or a dotted IPv4 address into an address within a time limit, so that a
/// slow or unreachable name server cannot hold the frame loop for the resolver's own timeouts.
class HostResolver
{
public:
    enum class Outcome
    {
        Resolved,
        Unknown, ///< the name has no IPv4 address
        TimedOut ///< no answer in time; the lookup finishes on its own in the background
    };

    /// Looks `host` up, waiting at most `timeout`. `address` is set when Resolved.
    static Outcome Resolve(const std::string& host, sf::Time timeout, sf::IpAddress& address);
};

#endif
