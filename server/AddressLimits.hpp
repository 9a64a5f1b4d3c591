#ifndef SCORESERVER_ADDRESSLIMITS_HPP
#define SCORESERVER_ADDRESSLIMITS_HPP

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <asio/ip/address.hpp>

namespace scoreserver
{

/// A network written as ADDRESS or ADDRESS/PREFIX (IPv4 or IPv6).
struct AddressRange
{
    asio::ip::address network;
    unsigned prefix = 0;

    /// Reads "127.0.0.1", "10.0.0.0/8", "2001:db8::/32"; false when it is none of these.
    static bool Parse(const std::string& text, AddressRange& range);
    bool Contains(const asio::ip::address& address) const;
};

/// What one address may do. Defaults suit one person playing: a few windows, a handful of games
/// in a row, and no reason to stay connected for long.
struct AddressLimitSettings
{
    std::size_t connections = 8;         ///< connections open at once
    double submitBurst = 5;              ///< submissions in a row
    double submitIntervalSeconds = 10;   ///< then one more every this many seconds
    std::vector<AddressRange> raisedFor; ///< counted but never refused (a load balancer, a load tool)
};

/// Per-address abuse limits. Addresses are counted as an IPv4 address (also when mapped into
/// IPv6) or an IPv6 /64, the block one subscriber usually holds. Entries of addresses that hold
/// nothing any more are swept away, so the map is bounded by the addresses of the last minute.
///
/// Not thread-safe: the network thread owns it.
class AddressLimits
{
public:
    using Clock = std::chrono::steady_clock;
    enum class Limit
    {
        Connections,
        Submissions,
        Lifetime,
    };

    /// How one address is counted.
    struct Client
    {
        std::string key;
        bool raised = false;
    };

    explicit AddressLimits(AddressLimitSettings settings);

    Client Identify(const asio::ip::address& address) const;

    /// Takes a connection place for the address; false when it already holds its share.
    bool OpenConnection(const Client& client, Clock::time_point now);
    void CloseConnection(const Client& client);

    /// Takes a submission token; false when the address has used its burst and no new token has
    /// come since.
    bool TakeSubmission(const Client& client, Clock::time_point now);

    /// True at most once a minute for each address and limit: whether to log this refusal.
    bool ShouldLog(const Client& client, Limit limit, Clock::time_point now);

    /// Whether to log a connection closed for breaking the protocol: the first
    /// kClosingLinesPerMinute of each address in a minute, so that a flood of bad clients
    /// cannot fill the disk with log lines.
    bool ShouldLogClosing(const Client& client, Clock::time_point now);
    static constexpr int kClosingLinesPerMinute = 20;

    /// Forgets addresses with no connection, a full bucket and no recent log line.
    void Sweep(Clock::time_point now);

    std::size_t TrackedAddresses() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::size_t connections = 0;
        double tokens = 0;
        Clock::time_point refilled;
        std::array<Clock::time_point, 3> logged{}; ///< the epoch: never
        Clock::time_point closingsSince;
        int closingsLogged = 0;
    };

    Entry& EntryFor(const Client& client, Clock::time_point now);
    void Refill(Entry& entry, Clock::time_point now) const;

    AddressLimitSettings m_settings;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace scoreserver

#endif // SCORESERVER_ADDRESSLIMITS_HPP
