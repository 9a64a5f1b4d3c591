// Frames sent in part and then left: what they hold stays within the server's frame budget (past
// it a client is told "busy"), each holds its size once, and none is held past the frame timeout.
#include "ServerFixture.hpp"

#include <fstream>
#include <string>
#include <thread>

#include "server/GameMessages.hpp"

using namespace std::chrono_literals;

namespace
{

/// The server's resident memory, in kilobytes.
long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

/// A game submission of 64 KB less 100 bytes, cut before its last 100 bytes.
std::vector<std::uint8_t> MostOfASubmission()
{
    const std::vector<std::uint8_t> token(scoreserver::kGameTokenSize, 1);
    const std::vector<std::uint8_t> replay(scoreserver::kMaxReplaySize - 100, 2);
    std::vector<std::uint8_t> frame = scoreserver::EncodeSubmitGame(token, replay);
    frame.resize(frame.size() - 100);
    return frame;
}

/// What a connection may hold beside its frame, in kilobytes. AddressSanitizer's allocator keeps
/// freed blocks in quarantine and pads every block, so a sanitized server holds more for the same
/// frames; without a budget 1,024 such frames would hold about 2 GB all the same.
#if defined(__SANITIZE_ADDRESS__)
constexpr long PerConnectionKilobytes = 64;
#else
constexpr long PerConnectionKilobytes = 16;
#endif

} // namespace

class ServerFrameMemory : public ServerFixture
{
};

TEST_F(ServerFrameMemory, HalfSentFramesFrom64AddressesStayWithinTheBudgetAndExpire)
{
    // A budget of 16 MB: room for about 250 of the 1,024 frames below.
    StartServer({"--frame-memory", "16", "--frame-timeout", "3", "--idle-timeout", "60"});
    const long before = ResidentKilobytes(Server().Pid());
    const std::vector<std::uint8_t> frame = MostOfASubmission();
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int address = 0; address < 64; ++address)
    {
        const std::string source = "127.0.1." + std::to_string(address + 1);
        for (int i = 0; i < 16; ++i)
        {
            auto client = std::make_unique<TestClient>();
            ASSERT_TRUE(client->Connect(Server().Port(), source.c_str()));
            ASSERT_TRUE(client->Send(frame));
            clients.push_back(std::move(client));
        }
    }
    // Every frame has arrived (or its client was told busy): the server holds what it will hold.
    std::this_thread::sleep_for(1s);
    const long held = ResidentKilobytes(Server().Pid()) - before;
    EXPECT_LT(held, 16 * 1024 + 1024 * PerConnectionKilobytes) << "kB: the budget and a little a connection at most";
    // Past the budget clients are told busy (as many at once as the server delivers such answers;
    // the others are closed without one).
    int busy = 0;
    int refused = 0;
    for (auto& client : clients)
    {
        const auto answer = client->ReceiveFrame(1);
        const bool toldBusy = answer && answer->size() >= 8 && (*answer)[4] == 100;
        busy += toldBusy ? 1 : 0;
        refused += toldBusy || client->WaitClosed(1) ? 1 : 0;
    }
    EXPECT_GT(busy, 0);
    EXPECT_GT(refused, 500) << "past the budget";
    EXPECT_LT(refused, 1024 - 200) << "within it frames are taken";

    // Unfinished frames are dropped at the frame timeout: the budget is free again.
    std::this_thread::sleep_for(3s);
    auto late = Connect("127.0.0.9");
    ASSERT_TRUE(late->Send(frame));
    const std::vector<std::uint8_t> rest(100, 2);
    ASSERT_TRUE(late->Send(rest));
    const auto verdict = late->ReceiveFrame();
    ASSERT_TRUE(verdict.has_value()) << Server().Log();
    EXPECT_EQ((*verdict)[4], 10) << "a verdict, not busy";
    EXPECT_TRUE(Server().WaitForLogLines("a frame not whole within", 1)) << Server().Log();
}
