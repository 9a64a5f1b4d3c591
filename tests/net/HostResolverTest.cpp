/*
 * Checks that resolving a name keeps to its time limit and that waiting requests share one look-up
 * thread, even when the name server says nothing. HeldNameServer replaces the look-up function of
 * HostResolver, which belongs to the whole process, and holds each call until Release(). The tests
 * count look-ups and threads while the gate is shut, then open it to see the answers.
 */
#include "net/HostResolver.hpp"
#include "net/SessionClient.hpp"

#include <SFML/System/Clock.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace
{

/// Threads of this process right now.
int ThreadCount()
{
    // On Linux this folder has one entry for each thread of the process.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

/// A name server that answers only when told to: every look-up waits for Release(), then gives
/// 127.0.0.1 for any name but "nowhere". Look-up threads may outlive it, so they share its gate.
class HeldNameServer
{
public:
    HeldNameServer()
    {
        // The function holds its own shared pointer to the gate and does not capture this, so a
        // late thread never touches a destroyed object.
        HostResolver::SetLookup(
            [gate = m_gate](const std::string& host)
            {
                // Counted before the wait, so a look-up that is still held is already visible to
                // the test.
                ++gate->lookups;
                std::unique_lock<std::mutex> lock(gate->mutex);
                // The condition covers both a wake-up without a release and a release that came
                // before the wait.
                gate->released.wait(lock, [&gate] { return gate->open; });
                return host == "nowhere" ? sf::IpAddress::None : sf::IpAddress::LocalHost;
            });
    }
    // Opening the gate comes first so that no look-up thread stays blocked; then the function is
    // taken out, so later tests do not use it.
    ~HeldNameServer()
    {
        Release();
        HostResolver::SetLookup({});
    }
    // A copy would share the gate, and the first one destroyed would open it for both.
    HeldNameServer(const HeldNameServer&) = delete;
    HeldNameServer& operator=(const HeldNameServer&) = delete;

    void Release()
    {
        {
            // The flag changes under the mutex; otherwise a thread that had just tested it could
            // go to sleep after the notification and never wake.
            const std::lock_guard<std::mutex> lock(m_gate->mutex);
            m_gate->open = true;
        }
        m_gate->released.notify_all();
    }

    int Lookups() const { return m_gate->lookups; }

private:
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        // Atomic because look-up threads raise it without the mutex while the test reads it.
        std::atomic<int> lookups{0};
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

/// Resolves with a short bound; the outcome, and the address when resolved.
HostResolver::Outcome ResolveSoon(const std::string& host, sf::IpAddress& address, int milliseconds = 30)
{
    return HostResolver::Resolve(host, sf::milliseconds(milliseconds), address);
}

} // namespace

TEST(HostResolver, DottedAddressesNeedNoLookUp)
{
    HeldNameServer names;
    // Only four parts of 0 to 255 count as dotted: the short form 127.1 and the part 256 do not.
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true}, {"10.0.0.7", true},   {"255.255.255.255", true},
        {"127.1", false},    {"1.2.3.256", false}, {"localhost", false},
    };
    for (const auto& [host, dotted] : cases)
        EXPECT_EQ(HostResolver::IsDottedAddress(host), dotted) << host;

    sf::IpAddress address;
    EXPECT_EQ(ResolveSoon("10.0.0.7", address), HostResolver::Outcome::Resolved);
    EXPECT_EQ(address, sf::IpAddress(10, 0, 0, 7));
    // The gate is shut all along, so an address that needed a look-up would have timed out.
    EXPECT_EQ(names.Lookups(), 0);
}

TEST(HostResolver, OneLookUpInFlightServesEveryRequest)
{
    // Taken before any request, so the later comparison allows exactly one extra thread.
    const int threadsBefore = ThreadCount();
    HeldNameServer names;
    sf::IpAddress address;
    for (int i = 0; i < 20; ++i)
    {
        const sf::Clock clock;
        EXPECT_EQ(ResolveSoon("slow.example", address), HostResolver::Outcome::TimedOut);
        EXPECT_LT(clock.getElapsedTime(), sf::seconds(1)) << "each request keeps its own bound";
    }
    // A request for another name waits for the look-up in flight, within its bound.
    EXPECT_EQ(ResolveSoon("other.example", address), HostResolver::Outcome::TimedOut);
    // The twenty requests and the one for another name have together started a single look-up.
    EXPECT_EQ(names.Lookups(), 1);
    EXPECT_LE(ThreadCount(), threadsBefore + 1);

    names.Release();
    // The 2000 ms are a limit, not a delay: the call returns once the released look-up has
    // answered.
    EXPECT_EQ(ResolveSoon("slow.example", address, 2000), HostResolver::Outcome::Resolved);
    EXPECT_EQ(address, sf::IpAddress::LocalHost);
    // The look-up returns IpAddress::None for this name, which is reported as Unknown and not as a
    // timeout.
    EXPECT_EQ(ResolveSoon("nowhere", address, 2000), HostResolver::Outcome::Unknown);
}

TEST(HostResolver, RepeatedConnectsToASilentNameServerHoldOneThread)
{
    const int threadsBefore = ThreadCount();
    HeldNameServer names;
    ScoreServerAddress silent;
    // A name and not a dotted address, so that Connect has to go through the look-up.
    silent.host = "scores.silent.example";
    SessionClient client(silent);
    client.SetTimeouts(sf::milliseconds(40), sf::milliseconds(40));
    // Each attempt gives up on the name after its 40 ms and reports NotReady; ten of them must not
    // leave ten threads waiting.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(client.Connect(), sf::Socket::NotReady);
    EXPECT_EQ(names.Lookups(), 1);
    EXPECT_LE(ThreadCount(), threadsBefore + 1);
}
