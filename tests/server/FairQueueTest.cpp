#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/FairQueue.hpp"

using scoreserver::FairQueue;

namespace
{

/// How many items come out before `wanted`.
int PopsBefore(FairQueue<std::string>& queue, const std::string& wanted)
{
    std::string item;
    for (int pops = 0; queue.Pop(item); ++pops)
        if (item == wanted)
            return pops;
    return -1;
}

} // namespace

TEST(FairQueue, AFloodWaitsBehindAGameOfAnotherNetworkWhateverItsSize)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<std::string>> flood; ///< the networks of each flooding address
        std::vector<std::string> honest;
    };
    std::vector<std::vector<std::string>> addresses;
    std::vector<std::vector<std::string>> slash64s;
    for (int i = 0; i < 32; ++i)
    {
        addresses.push_back({"203.0.113." + std::to_string(i)});
        slash64s.push_back({"2001:db8::/48", "2001:db8::/56", "2001:db8:0:" + std::to_string(i) + "::/64"});
    }
    const Case cases[] = {
        {"32 IPv4 addresses", addresses, {"198.51.100.7"}},
        {"32 /64s of one /48", slash64s, {"2001:db8:1::/48", "2001:db8:1::/56", "2001:db8:1::/64"}},
        // Networks served alike are not taken in the order of their names.
        {"32 IPv4 addresses, the honest one's name last", addresses, {"203.0.113.99"}},
        {"32 /64s of one /48, the honest /48's name last",
         slash64s,
         {"2001:db8:ffff::/48", "2001:db8:ffff::/56", "2001:db8:ffff::/64"}},
    };
    for (const Case& c : cases)
    {
        FairQueue<std::string> queue;
        // Each flooding address has had long games played already, and queues more.
        for (int round = 0; round < 4; ++round)
            for (std::size_t a = 0; a < c.flood.size(); ++a)
                queue.Push(c.flood[a], 650, "flood");
        std::string item;
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(queue.Pop(item));
        // An honest game arrives behind the 88 still waiting: it is among the next few.
        queue.Push(c.honest, 30, "honest");
        const int before = PopsBefore(queue, "honest");
        EXPECT_GE(before, 0) << c.what;
        EXPECT_LE(before, 1) << c.what << ": the honest game waited behind " << before << " flood games";
    }
}

TEST(FairQueue, NetworksAreServedByCostAndAFreshOneStartsLevelWithTheOthers)
{
    FairQueue<std::string> queue;
    // Two networks: one queues long games, one short ones; each gets the same play time.
    for (int i = 0; i < 10; ++i)
    {
        queue.Push({"long"}, 100, "long");
        queue.Push({"short"}, 10, "short");
    }
    std::string item;
    int shortServed = 0;
    for (int i = 0; i < 11; ++i)
    {
        ASSERT_TRUE(queue.Pop(item));
        shortServed += item == "short" ? 1 : 0;
    }
    EXPECT_EQ(shortServed, 10) << "ten short games for one long one";

    // A network that joins now does not get a backlog of credit: it alternates with "long".
    queue.Push({"fresh"}, 100, "fresh1");
    queue.Push({"fresh"}, 100, "fresh2");
    std::vector<std::string> order;
    while (queue.Pop(item))
        order.push_back(item);
    ASSERT_EQ(order.size(), 11u);
    EXPECT_NE(order[0] + order[1], "fresh1fresh2") << "a fresh network went twice in a row";
}

TEST(FairQueue, AnItemStillWaitingCanBeTakenBack)
{
    FairQueue<std::string> queue;
    const auto first = queue.Push({"a"}, 1, "first");
    const auto second = queue.Push({"a", "b"}, 1, "second");
    EXPECT_TRUE(queue.Remove(second));
    EXPECT_FALSE(queue.Remove(second));
    EXPECT_EQ(queue.Size(), 1u);
    std::string item;
    ASSERT_TRUE(queue.Pop(item));
    EXPECT_EQ(item, "first");
    EXPECT_FALSE(queue.Remove(first)) << "taken already";
    EXPECT_FALSE(queue.Pop(item));
}
