/*
 * Checks how clients are held to limits on connections, submissions, reads and log lines. An
 * address is first turned into a Client by Identify, and that client is then passed to the calls
 * that count it, so addresses with the same key draw on the same budget. The current time is an
 * argument, which lets the tests step through seconds and minutes without sleeping. A connection's
 * place is given back by CloseConnection, while submissions and reads refill as the passed time
 * moves on.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "server/AddressLimits.hpp"

using namespace scoreserver;
using namespace std::chrono_literals;
using Clock = AddressLimits::Clock;

namespace
{

// The raised flag depends on the settings of the limits asked, so the tests identify a client with
// the same object that later counts it. make_address throws on malformed text, which fails the
// test.
AddressLimits::Client ClientOf(const AddressLimits& limits, const char* address)
{
    return limits.Identify(asio::ip::make_address(address));
}

} // namespace

// A mapped address has to be reduced to its IPv4 form before the key is cut: its upper 64 bits are
// zero, so otherwise all IPv4 clients of a dual-stack socket would share ::/64 with ::1.
TEST(AddressLimits, IPv4CountsByAddressAndIPv6ByItsSlash64)
{
    const AddressLimits limits(AddressLimitSettings{});
    const struct
    {
        const char* address;
        const char* key;
    } cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"::ffff:192.0.2.7", "192.0.2.7"}, // a v4 client on a dual-stack socket
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientOf(limits, c.address).key, c.key) << c.address;
}

TEST(AddressLimits, RaisedRangesMatchByPrefix)
{
    AddressLimitSettings settings;
    for (const char* text : {"10.1.0.0/16", "2001:db8::/32", "127.0.0.1"})
    {
        AddressRange range;
        ASSERT_TRUE(AddressRange::Parse(text, range)) << text;
        settings.raisedFor.push_back(range);
    }
    const AddressLimits limits(settings);
    for (const char* raised : {"10.1.200.3", "::ffff:10.1.0.1", "2001:db8:ffff::1", "127.0.0.1"})
        EXPECT_TRUE(ClientOf(limits, raised).raised) << raised;
    for (const char* plain : {"10.2.0.1", "2001:db9::1", "127.0.0.2", "::1"})
        EXPECT_FALSE(ClientOf(limits, plain).raised) << plain;

    AddressRange range;
    // A prefix may be at most 32 bits for IPv4 and 128 for IPv6. A missing or non-numeric length,
    // a second slash and a host name are refused as well.
    for (const char* bad : {"", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/x", "host.example", "1.2.3.4/8/8"})
        EXPECT_FALSE(AddressRange::Parse(bad, range)) << bad;
}

TEST(AddressLimits, ConnectionsPerAddressAreCappedAndFreedAgain)
{
    AddressLimitSettings settings;
    settings.connections = 2;
    AddressLimits limits(settings);
    const auto now = Clock::now();
    const auto a = ClientOf(limits, "2001:db8::1");
    const auto sameSlash64 = ClientOf(limits, "2001:db8::2");
    // Another /64 of the same /56, so this also shows that the wider budget still has room when
    // one /64 is full.
    const auto other = ClientOf(limits, "2001:db8:0:1::1");
    EXPECT_TRUE(limits.OpenConnection(a, now));
    EXPECT_TRUE(limits.OpenConnection(sameSlash64, now));
    EXPECT_FALSE(limits.OpenConnection(a, now));
    EXPECT_TRUE(limits.OpenConnection(other, now));
    // Places are counted by key, not by full address: the one freed by ::1 is taken by ::2.
    limits.CloseConnection(a);
    EXPECT_TRUE(limits.OpenConnection(sameSlash64, now));
}

TEST(AddressLimits, SubmissionsFollowATokenBucket)
{
    AddressLimitSettings settings;
    settings.submitBurst = 3;
    settings.submitIntervalSeconds = 10;
    AddressLimits limits(settings);
    const auto start = Clock::now();
    const auto player = ClientOf(limits, "198.51.100.1");
    const auto neighbour = ClientOf(limits, "198.51.100.2");

    // The steps share one bucket, so their order matters. The refusal at 5 s must cost nothing, or
    // the token due at 10 s would not be complete. From 10 s to 60 s five tokens accrue, but the
    // bucket holds three.
    const struct
    {
        std::chrono::milliseconds at;
        bool admitted;
    } steps[] = {
        {0ms, true},     {0ms, true},      {0ms, true},                       // the burst
        {0ms, false},    {5000ms, false},                                     // half a token back
        {10000ms, true}, {10000ms, false},                                    // one token per 10 s
        {60000ms, true}, {60000ms, true},  {60000ms, true}, {60000ms, false}, // refilled to the burst, never beyond
    };
    for (const auto& step : steps)
        EXPECT_EQ(limits.TakeSubmission(player, start + step.at), step.admitted) << step.at.count() << " ms";
    EXPECT_TRUE(limits.TakeSubmission(neighbour, start));

    AddressLimitSettings raisedSettings = settings;
    AddressRange range;
    ASSERT_TRUE(AddressRange::Parse("198.51.100.9", range));
    raisedSettings.raisedFor.push_back(range);
    AddressLimits raisedLimits(raisedSettings);
    const auto balancer = ClientOf(raisedLimits, "198.51.100.9");
    // All 100 come at the same instant with a burst of 3, so refilling cannot explain their being
    // admitted.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(raisedLimits.TakeSubmission(balancer, start)) << i;
}

TEST(AddressLimits, EachLimitIsLoggedOnceAMinutePerAddressAndIdleAddressesAreForgotten)
{
    AddressLimitSettings settings;
    settings.submitBurst = 1;
    settings.submitIntervalSeconds = 1;
    AddressLimits limits(settings);
    const auto start = Clock::now();
    const auto a = ClientOf(limits, "203.0.113.1");
    const auto b = ClientOf(limits, "203.0.113.2");
    EXPECT_TRUE(limits.ShouldLog(a, AddressLimits::Limit::Submissions, start));
    // A refused question must not restart the minute, or the one at 60 s below would be refused
    // too. The two kinds of limit keep separate minutes.
    EXPECT_FALSE(limits.ShouldLog(a, AddressLimits::Limit::Submissions, start + 59s));
    EXPECT_TRUE(limits.ShouldLog(a, AddressLimits::Limit::Connections, start + 59s));
    EXPECT_TRUE(limits.ShouldLog(b, AddressLimits::Limit::Submissions, start + 59s));
    EXPECT_TRUE(limits.ShouldLog(a, AddressLimits::Limit::Submissions, start + 60s));

    ASSERT_TRUE(limits.OpenConnection(b, start));
    limits.Sweep(start + 200s); // a logged nothing lately and holds nothing; b holds a connection
    EXPECT_EQ(limits.TrackedAddresses(), 1u);
    limits.CloseConnection(b);
    limits.Sweep(start + 200s);
    EXPECT_EQ(limits.TrackedAddresses(), 0u);
}

TEST(AddressLimits, ClosingsAreLoggedUpToABudgetPerMinute)
{
    AddressLimits limits(AddressLimitSettings{});
    const auto start = Clock::now();
    const auto flooder = ClientOf(limits, "203.0.113.9");
    int logged = 0;
    // The 100 closings fall within 100 ms, so the count shows the cap only while
    // kClosingLinesPerMinute is below 100.
    for (int i = 0; i < 100; ++i)
        logged += limits.ShouldLogClosing(flooder, start + std::chrono::milliseconds(i)) ? 1 : 0;
    EXPECT_EQ(logged, AddressLimits::kClosingLinesPerMinute);
    EXPECT_TRUE(limits.ShouldLogClosing(ClientOf(limits, "203.0.113.10"), start));
    EXPECT_TRUE(limits.ShouldLogClosing(flooder, start + 61s));
}

TEST(AddressLimits, AnIPv6SiteSplitIntoSlash64sIsHeldToTheBudgetsOfItsSlash56AndSlash48)
{
    AddressLimitSettings settings;
    settings.connections = 2;
    settings.submitBurst = 1;
    settings.submitIntervalSeconds = 60;
    AddressLimits limits(settings);
    const auto now = Clock::now();
    const auto addressIn = [&](unsigned slash56, unsigned slash64)
    {
        char text[64];
        // The fourth group is the /56 number as high byte and the /64 number as low byte: 9 and 9
        // give 909. Without the zero padding, 1 and 2 would give 12, which lies in /56 number 0.
        std::snprintf(text, sizeof text, "2001:db8:7:%x%02x::1", slash56, slash64);
        return ClientOf(limits, text);
    };

    // One /56: 4 times the budget of one /64, however many /64s it uses.
    int connections = 0;
    int submissions = 0;
    // Each /64 asks once, below its own limits of 2 and 1, so the refusals come from the /56.
    for (unsigned slash64 = 0; slash64 < 256; ++slash64)
    {
        connections += limits.OpenConnection(addressIn(0, slash64), now) ? 1 : 0;
        submissions += limits.TakeSubmission(addressIn(0, slash64), now) ? 1 : 0;
    }
    EXPECT_EQ(connections, 2 * AddressLimits::kSlash56Share);
    EXPECT_EQ(submissions, 1 * static_cast<int>(AddressLimits::kSlash56Share));

    // The whole /48: 8 times, across all its /56s.
    for (unsigned slash56 = 1; slash56 < 256; ++slash56)
        for (unsigned slash64 = 0; slash64 < 4; ++slash64)
        {
            // Four requests per /56 stay within its budget, leaving the /48 as the limit. The
            // totals carry on from the first loop, whose refused requests must not have been
            // charged to the /48, or nothing would be left here.
            connections += limits.OpenConnection(addressIn(slash56, slash64), now) ? 1 : 0;
            submissions += limits.TakeSubmission(addressIn(slash56, slash64), now) ? 1 : 0;
        }
    EXPECT_EQ(connections, 2 * AddressLimits::kSlash48Share);
    EXPECT_EQ(submissions, 1 * static_cast<int>(AddressLimits::kSlash48Share));

    // The next /48 has its own budget; a connection closed in the site gives back a place.
    EXPECT_TRUE(limits.OpenConnection(ClientOf(limits, "2001:db8:8::1"), now));
    // This address was the first one admitted, so it does hold a place. The next one uses a fresh
    // /64 and a /56 with room, and needs just the place freed in the /48.
    limits.CloseConnection(addressIn(0, 0));
    EXPECT_TRUE(limits.OpenConnection(addressIn(9, 9), now));
}

TEST(AddressLimits, AReadCostsItsSizeAndOneLargerThanTheBurstWaitsForAWholeBurst)
{
    AddressLimitSettings settings;
    settings.readBurst = 40;
    settings.readsPerSecond = 20;
    AddressLimits limits(settings);
    const auto client = ClientOf(limits, "192.0.2.7");
    const auto now = Clock::now();
    // Two replays of 64 KB (17 tokens each) in a row, then the third waits for what it lacks.
    EXPECT_EQ(limits.TakeRead(client, now, 17), Clock::duration::zero());
    EXPECT_EQ(limits.TakeRead(client, now, 17), Clock::duration::zero());
    // Zero means served, anything else is the time to wait. After 34 of 40 tokens 6 are left, so
    // 17 lacks 11, or 550 ms.
    const auto wait = limits.TakeRead(client, now, 17);
    EXPECT_GT(wait, 500ms); // 11 tokens missing at 20 a second
    EXPECT_LT(wait, 600ms);
    // Costlier than the burst: it waits until the whole burst is back, and is then served.
    const auto later = now + 2s;
    // Two seconds add 40 tokens to the 6 left, capped at 40. Had the waiting read been charged,
    // the bucket would not be full and this read would have to wait.
    EXPECT_EQ(limits.TakeRead(client, later, 1000), Clock::duration::zero());
    EXPECT_GT(limits.TakeRead(client, later, 1), Clock::duration::zero());
}
