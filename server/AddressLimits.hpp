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

/// What one address may do. Defaults suit a few people playing behind one address (a household,
/// or a carrier's shared IPv4 address): windows open at once, games in a row, and no reason to
/// stay connected for long. A whole IPv6 site may do a few times more (kSlash56Share, kSlash48Share).
struct AddressLimitSettings
{
    std::size_t connections = 16;        ///< connections open at once
    double submitBurst = 10;             ///< submissions in a row
    double submitIntervalSeconds = 5;    ///< then one more every this many seconds
    double readBurst = 40;               ///< count and page requests in a row
    double readsPerSecond = 20;          ///< then this many a second; 0: no limit
    std::vector<AddressRange> raisedFor; ///< counted but never refused (a load balancer, a load tool)
};

/// Per-address abuse limits. Addresses are counted as an IPv4 address (also when mapped into
/// IPv6), and an IPv6 address at once by its /64 (the block one subscriber usually holds), its
/// /56 and its /48 (what one site can be given): a /48 split into 65,536 /64s still has only the
/// budget of a few. Entries of addresses that hold nothing any more are swept away, so the map is
/// bounded by the addresses of the last minute.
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
        Held, ///< not a limit: the log line of a game held for review, kept to one a minute
    };

    /// How many times the budget of one address a whole /56 and a whole /48 have.
    static constexpr unsigned kSlash56Share = 4;
    static constexpr unsigned kSlash48Share = 8;

    /// One budget a client draws on: the network it belongs to, and that network's share.
    struct Budget
    {
        std::string key;
        unsigned share = 1;
    };

    /// How one address is counted: `key` names it in the log (its IPv4 address or /64), and
    /// `budgets` are every network it draws on, the address itself first.
    struct Client
    {
        std::string key;
        std::vector<Budget> budgets;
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

    /// Takes `cost` tokens for a count, page or replay request (a replay costs one for each
    /// kReadTokenBytes of its answer): zero when the request may be served now, otherwise how long
    /// to wait before asking again.
    Clock::duration TakeRead(const Client& client, Clock::time_point now, double cost = 1);
    static constexpr std::size_t kReadTokenBytes = 4096;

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
    const AddressLimitSettings& Settings() const { return m_settings; }

private:
    struct Entry
    {
        unsigned share = 1;
        std::size_t connections = 0;
        double tokens = 0;
        Clock::time_point refilled;
        double readTokens = 0;
        Clock::time_point readRefilled;
        std::array<Clock::time_point, 4> logged{}; ///< the epoch: never
        Clock::time_point closingsSince;
        int closingsLogged = 0;
    };

    Entry& EntryFor(const Budget& budget, Clock::time_point now);
    void Refill(Entry& entry, Clock::time_point now) const;

    AddressLimitSettings m_settings;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace scoreserver

#endif // SCORESERVER_ADDRESSLIMITS_HPP
