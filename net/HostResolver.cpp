#include "net/HostResolver.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

namespace
{

/// One name look-up, shared by the thread that runs it and every request waiting for it.
struct PendingLookup
{
    std::string host;
    bool done = false;
    sf::IpAddress address;
};

/// The process's one look-up in flight (or the last one), guarded by `mutex`.
struct ResolverState
{
    std::mutex mutex;
    std::condition_variable finished;
    std::shared_ptr<PendingLookup> current;
    HostResolver::Lookup lookup;
};

ResolverState& State()
{
    // Never destroyed: a look-up thread still running at exit may touch it.
    static ResolverState* state = new ResolverState();
    return *state;
}

sf::IpAddress LibraryLookup(const std::string& host)
{
    return sf::IpAddress(host);
}

/// Starts looking `host` up on a thread of its own; none when no thread can be started.
std::shared_ptr<PendingLookup> StartLookup(ResolverState& state, const std::string& host)
{
    auto pending = std::make_shared<PendingLookup>();
    pending->host = host;
    const HostResolver::Lookup lookup = state.lookup ? state.lookup : LibraryLookup;
    try
    {
        std::thread(
            [&state, pending, lookup]
            {
                const sf::IpAddress resolved = lookup(pending->host);
                {
                    const std::lock_guard<std::mutex> lock(state.mutex);
                    pending->address = resolved;
                    pending->done = true;
                }
                state.finished.notify_all();
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
    return pending;
}

} // namespace

HostResolver::Outcome HostResolver::Resolve(const std::string& host, sf::Time timeout, sf::IpAddress& address)
{
    if (IsDottedAddress(host))
    {
        address = sf::IpAddress(host);
        return Outcome::Resolved;
    }

    ResolverState& state = State();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout.asMicroseconds());
    std::unique_lock<std::mutex> lock(state.mutex);
    const auto currentDone = [&state] { return !state.current || state.current->done; };
    // A look-up of another name still running must end before this one may start.
    if (state.current && state.current->host != host && !state.finished.wait_until(lock, deadline, currentDone))
        return Outcome::TimedOut;
    // Reuse the look-up of this name in flight; start one when there is none.
    if (!state.current || state.current->done || state.current->host != host)
        state.current = StartLookup(state, host);
    const std::shared_ptr<PendingLookup> pending = state.current;
    if (!pending)
        return Outcome::TimedOut;
    if (!state.finished.wait_until(lock, deadline, [&pending] { return pending->done; }))
        return Outcome::TimedOut;
    if (pending->address == sf::IpAddress::None)
        return Outcome::Unknown;
    address = pending->address;
    return Outcome::Resolved;
}

bool HostResolver::IsDottedAddress(const std::string& host)
{
    in_addr parsed{};
    return ::inet_pton(AF_INET, host.c_str(), &parsed) == 1;
}

void HostResolver::SetLookup(Lookup lookup)
{
    ResolverState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.lookup = std::move(lookup);
}
