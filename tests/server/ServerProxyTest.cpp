// Behind a load balancer: the PROXY protocol v2 header from a trusted balancer names the player,
// whose address the limits then count; from anybody else it is refused.
#include "ServerFixture.hpp"

#include <arpa/inet.h>

#include "server/Protocol.hpp"

using Bytes = std::vector<std::uint8_t>;

namespace
{

const char* const kBalancer = "127.0.0.5";
const char* const kStranger = "127.0.0.6";

/// A PROXY v2 header: PROXY over TCP from `source` (IPv4 or IPv6) to the server, or LOCAL.
Bytes ProxyHeader(const char* source, bool local = false)
{
    Bytes header = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
    header.push_back(local ? 0x20 : 0x21);
    Bytes block;
    in6_addr v6{};
    in_addr v4{};
    if (local)
    {
        header.push_back(0x00);
    }
    else if (inet_pton(AF_INET, source, &v4) == 1)
    {
        header.push_back(0x11);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&v4);
        block.assign(bytes, bytes + 4);
        block.insert(block.end(), {127, 0, 0, 1, 0x30, 0x39, 0x11, 0xD7}); // destination, ports
    }
    else if (inet_pton(AF_INET6, source, &v6) == 1)
    {
        header.push_back(0x21);
        block.assign(v6.s6_addr, v6.s6_addr + 16);
        block.insert(block.end(), 16, 0);
        block.insert(block.end(), {0x30, 0x39, 0x11, 0xD7});
    }
    header.push_back(static_cast<std::uint8_t>(block.size() >> 8));
    header.push_back(static_cast<std::uint8_t>(block.size() & 0xFF));
    header.insert(header.end(), block.begin(), block.end());
    return header;
}

} // namespace

class ServerProxy : public ServerFixture
{
protected:
    /// A player's connection through the balancer.
    std::unique_ptr<TestClient> Through(const char* player)
    {
        auto client = Connect(kBalancer);
        EXPECT_TRUE(client->Send(ProxyHeader(player)));
        return client;
    }
};

TEST_F(ServerProxy, TheTrustedBalancersHeaderNamesThePlayerWhomTheLimitsCount)
{
    StartServer({"--proxy-from", kBalancer, "--max-per-address", "1"});

    // One connection each: the player named in the header is counted, not the balancer.
    auto first = Through("198.51.100.7");
    EXPECT_EQ(first->Submit(50, "Proxied"), 1);
    EXPECT_TRUE(Through("198.51.100.7")->ToldBusy());
    EXPECT_TRUE(Server().WaitForLogLines("refused 198.51.100.7:12345 via 127.0.0.5:", 1)) << Server().Log();
    auto second = Through("198.51.100.8");
    EXPECT_EQ(second->Count(), 1);

    // IPv6 players: a site splitting its /48 into /64s gets the budget of its /56s (4 places
    // each) and of the whole /48 (8 places), no more.
    std::vector<std::unique_ptr<TestClient>> site;
    for (int slash64 = 0; slash64 < 4; ++slash64)
    {
        site.push_back(Through(("2001:db8:5:" + std::to_string(slash64) + "::1").c_str()));
        EXPECT_EQ(site.back()->Count(), 1) << slash64;
    }
    EXPECT_TRUE(Through("2001:db8:5:4::1")->ToldBusy()); // the same /56
    for (int slash56 = 1; slash56 <= 4; ++slash56)
    {
        site.push_back(Through(("2001:db8:5:" + std::to_string(slash56) + "00::1").c_str()));
        EXPECT_EQ(site.back()->Count(), 1) << slash56;
    }
    EXPECT_TRUE(Through("2001:db8:5:9900::1")->ToldBusy()); // the /48 is full
    EXPECT_EQ(Through("2001:db8:6::1")->Count(), 1);

    // The balancer's own health check (LOCAL) counts as the balancer.
    auto check = Connect(kBalancer);
    ASSERT_TRUE(check->Send(ProxyHeader(nullptr, true)));
    EXPECT_EQ(check->Count(), 1);
}

TEST_F(ServerProxy, AHeaderFromAnybodyElseOrNoHeaderFromTheBalancerIsRefused)
{
    StartServer({"--proxy-from", kBalancer});
    auto bystander = Connect();

    // A stranger naming another address is not believed: its header is no frame of the game.
    auto stranger = Connect(kStranger);
    ASSERT_TRUE(stranger->Send(ProxyHeader("198.51.100.7")));
    EXPECT_TRUE(stranger->WaitClosed());
    EXPECT_TRUE(Server().WaitForLogLines("closed 127.0.0.6:", 1)) << Server().Log();

    // The balancer must send the header: a request straight away (not waited on past 5 s), or a
    // broken header, is refused.
    Bytes broken = ProxyHeader("198.51.100.7");
    broken[12] = 0x31; // version 3
    for (const Bytes& bytes : {scoreserver::EncodeCountRequest(), broken})
    {
        auto client = Connect(kBalancer);
        ASSERT_TRUE(client->Send(bytes));
        EXPECT_TRUE(client->WaitClosed(8000));
    }
    EXPECT_TRUE(Server().WaitForLogLines("header from a trusted balancer", 2)) << Server().Log();
    EXPECT_EQ(Server().Log().find("198.51.100.7"), std::string::npos) << Server().Log();
    EXPECT_EQ(bystander->Count(), 0);
}
