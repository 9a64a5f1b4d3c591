#include "net/HostResolver.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

/// Shared between the caller and the lookup thread, which may outlive the call.
struct Lookup
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    sf::IpAddress address;
};

} // namespace

HostResolver::Outcome HostResolver::Resolve(const std::string& host, sf::Time timeout, sf::IpAddress& address)
{
    auto lookup = std::make_shared<Lookup>();
    std::thread(
        [lookup, host]
        {
            const sf::IpAddress resolved(host);
            {
                const std::lock_guard<std::mutex> lock(lookup->mutex);
                lookup->address = resolved;
                lookup->done = true;
            }
            lookup->finished.notify_all();
        })
        .detach();

    std::unique_lock<std::mutex> lock(lookup->mutex);
    const auto limit = std::chrono::microseconds(timeout.asMicroseconds());
    if (!lookup->finished.wait_for(lock, limit, [&lookup] { return lookup->done; }))
        return Outcome::TimedOut;
    if (lookup->address == sf::IpAddress::None)
        return Outcome::Unknown;
    address = lookup->address;
    return Outcome::Resolved;
}
