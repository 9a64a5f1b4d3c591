/*
 * Keeps connection counts and token buckets per network, in one map keyed by the network's text
 * form, and answers whether a client may connect, submit or read. Identify turns a peer address
 * into a Client with its list of budgets, and the limit checks find or create one entry for each
 * of them. A request has to fit in every budget: all are tested first and charged in a second
 * pass, so a refusal takes nothing from any of them. Callers pass in the time, pair each granted
 * OpenConnection with one CloseConnection, and run Sweep to shrink the map.
 */
#include "server/AddressLimits.hpp"

#include <algorithm>
#include <cstdlib>

namespace scoreserver
{
namespace
{

constexpr std::chrono::seconds kLogEvery(60);

/// An IPv4 address mapped into IPv6 (::ffff:a.b.c.d) counts as that IPv4 address.
asio::ip::address Unmapped(const asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address;
}

} // namespace

bool AddressRange::Parse(const std::string& text, AddressRange& range)
{
    const std::size_t slash = text.find('/');
    asio::error_code error;
    range.network = Unmapped(asio::ip::make_address(text.substr(0, slash), error));
    if (error)
        return false;
    const unsigned width = range.network.is_v4() ? 32 : 128;
    range.prefix = width;
    if (slash == std::string::npos)
        return true;
    const std::string digits = text.substr(slash + 1);
    // Three digits at most keep atoi from overflowing, and signs or spaces, which atoi would
    // accept, are refused.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    range.prefix = static_cast<unsigned>(std::atoi(digits.c_str()));
    return range.prefix <= width;
}

bool AddressRange::Contains(const asio::ip::address& candidate) const
{
    const asio::ip::address address = Unmapped(candidate);
    if (address.is_v4() != network.is_v4())
        return false;
    std::array<unsigned char, 16> a{};
    std::array<unsigned char, 16> b{};
    if (address.is_v4())
    {
        const auto bytesA = address.to_v4().to_bytes();
        const auto bytesB = network.to_v4().to_bytes();
        std::copy(bytesA.begin(), bytesA.end(), a.begin());
        std::copy(bytesB.begin(), bytesB.end(), b.begin());
    }
    else
    {
        a = address.to_v6().to_bytes();
        b = network.to_v6().to_bytes();
    }
    for (unsigned bit = 0; bit < prefix; ++bit)
    {
        // Bits count from the high end of each byte: bit 10 is in byte 1, under mask 0x80 >> 2 =
        // 0x20.
        const unsigned mask = 0x80u >> (bit % 8);
        if ((a[bit / 8] & mask) != (b[bit / 8] & mask))
            return false;
    }
    return true;
}

AddressLimits::AddressLimits(AddressLimitSettings settings)
    : m_settings(std::move(settings))
{
}

AddressLimits::Client AddressLimits::Identify(const asio::ip::address& peer) const
{
    const asio::ip::address address = Unmapped(peer);
    Client client;
    if (address.is_v4())
    {
        client.key = address.to_string();
        client.budgets.push_back(Budget{client.key, 1});
    }
    else
    {
        const struct
        {
            unsigned prefix;
            unsigned share;
        } levels[] = {{64, 1}, {56, kSlash56Share}, {48, kSlash48Share}};
        for (const auto& level : levels)
        {
            auto bytes = address.to_v6().to_bytes();
            // Clears whole bytes, so a level's prefix has to be a multiple of 8; for /56, bytes 7
            // to 15 become zero. The prefix is also part of the key, since 2001:db8:: can be the
            // start of a /64, a /56 and a /48 at once.
            std::fill(bytes.begin() + level.prefix / 8, bytes.end(), 0);
            client.budgets.push_back(
                Budget{asio::ip::address_v6(bytes).to_string() + "/" + std::to_string(level.prefix), level.share});
        }
        client.key = client.budgets.front().key;
    }
    client.raised = std::any_of(m_settings.raisedFor.begin(), m_settings.raisedFor.end(),
                                [&address](const AddressRange& range) { return range.Contains(address); });
    return client;
}

// A new entry starts with full buckets, so a network that Sweep dropped loses and gains nothing.
// With the default settings a /56 (share 4) starts with 40 submission tokens.
AddressLimits::Entry& AddressLimits::EntryFor(const Budget& budget, Clock::time_point now)
{
    auto [it, added] = m_entries.try_emplace(budget.key);
    if (added)
    {
        it->second.share = budget.share;
        it->second.tokens = m_settings.submitBurst * budget.share;
        it->second.refilled = now;
        it->second.readTokens = m_settings.readBurst * budget.share;
        it->second.readRefilled = now;
    }
    return it->second;
}

// A raised client skips the test but is still counted, so its connections also fill the /56 and
// /48 budgets it shares with others.
bool AddressLimits::OpenConnection(const Client& client, Clock::time_point now)
{
    if (!client.raised)
        for (const Budget& budget : client.budgets)
            if (EntryFor(budget, now).connections >= m_settings.connections * budget.share)
                return false;
    for (const Budget& budget : client.budgets)
        ++EntryFor(budget, now).connections;
    return true;
}

void AddressLimits::CloseConnection(const Client& client)
{
    for (const Budget& budget : client.budgets)
    {
        // Looks up without creating. An entry with open connections is never swept, so the one
        // OpenConnection counted in is still there.
        const auto it = m_entries.find(budget.key);
        if (it != m_entries.end() && it->second.connections > 0)
            --it->second.connections;
    }
}

// Adds the tokens earned since the last call, capped at the burst. With share 1 and an interval of
// 5 seconds, 9 tokens become 9.5 after 2.5 seconds. An interval of 0 or less fills the bucket at
// once, which also avoids the division.
void AddressLimits::Refill(Entry& entry, Clock::time_point now) const
{
    const std::chrono::duration<double> elapsed = now - entry.refilled;
    entry.refilled = now;
    const double burst = m_settings.submitBurst * entry.share;
    if (m_settings.submitIntervalSeconds <= 0)
        entry.tokens = burst;
    else
        entry.tokens = std::min(burst, entry.tokens + elapsed.count() * entry.share / m_settings.submitIntervalSeconds);
}

bool AddressLimits::TakeSubmission(const Client& client, Clock::time_point now)
{
    bool admitted = true;
    for (const Budget& budget : client.budgets)
    {
        Entry& entry = EntryFor(budget, now);
        Refill(entry, now);
        admitted = admitted && entry.tokens >= 1;
    }
    // A raised client that is short of tokens passes without paying, so its buckets do not go
    // below zero.
    if (!admitted)
        return client.raised;
    for (const Budget& budget : client.budgets)
        EntryFor(budget, now).tokens -= 1;
    return true;
}

AddressLimits::Clock::duration AddressLimits::TakeRead(const Client& client, Clock::time_point now, double cost)
{
    // A request larger than a whole burst costs a whole burst: it waits, but is served.
    cost = std::min(std::max(cost, 1.0), m_settings.readBurst);
    if (client.raised || m_settings.readsPerSecond <= 0)
        return Clock::duration::zero();
    double wait = 0; // seconds until every budget has a token
    for (const Budget& budget : client.budgets)
    {
        Entry& entry = EntryFor(budget, now);
        const std::chrono::duration<double> elapsed = now - entry.readRefilled;
        entry.readRefilled = now;
        const double rate = m_settings.readsPerSecond * entry.share;
        entry.readTokens = std::min(m_settings.readBurst * entry.share, entry.readTokens + elapsed.count() * rate);
        // The slowest budget sets the wait: 1 token left, a cost of 4 and 20 tokens a second give
        // 3 / 20 = 0.15 seconds. The refill above is kept even when the request has to wait.
        if (entry.readTokens < cost)
            wait = std::max(wait, (cost - entry.readTokens) / rate);
    }
    if (wait > 0)
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    for (const Budget& budget : client.budgets)
        EntryFor(budget, now).readTokens -= cost;
    return Clock::duration::zero();
}

bool AddressLimits::ShouldLog(const Client& client, Limit limit, Clock::time_point now)
{
    Entry& entry = EntryFor(client.budgets.front(), now);
    Clock::time_point& last = entry.logged[static_cast<std::size_t>(limit)];
    if (last != Clock::time_point{} && now - last < kLogEvery)
        return false;
    last = now;
    return true;
}

bool AddressLimits::ShouldLogClosing(const Client& client, Clock::time_point now)
{
    Entry& entry = EntryFor(client.budgets.front(), now);
    // The first closing, or one a minute or more after the window began, opens a new window.
    // Closings past the cap still count but do not extend it.
    if (entry.closingsLogged == 0 || now - entry.closingsSince >= kLogEvery)
    {
        entry.closingsSince = now;
        entry.closingsLogged = 0;
    }
    return ++entry.closingsLogged <= kClosingLinesPerMinute;
}

void AddressLimits::Sweep(Clock::time_point now)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        Entry& entry = it->second;
        Refill(entry, now);
        const bool recentlyLogged =
            std::any_of(entry.logged.begin(), entry.logged.end(),
                        [now](Clock::time_point at) { return at != Clock::time_point{} && now - at < kLogEvery; });
        const bool recentlyClosed = entry.closingsLogged > 0 && now - entry.closingsSince < kLogEvery;
        const std::chrono::duration<double> sinceRead = now - entry.readRefilled;
        // Works out the read refill without storing it. An entry may go only when both buckets are
        // full, otherwise a client could regain its burst early by being forgotten.
        const bool readsRefilled = m_settings.readsPerSecond <= 0
                                   || entry.readTokens + sinceRead.count() * m_settings.readsPerSecond * entry.share
                                          >= m_settings.readBurst * entry.share;
        if (entry.connections == 0 && entry.tokens >= m_settings.submitBurst * entry.share && readsRefilled
            && !recentlyLogged && !recentlyClosed)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

} // namespace scoreserver
