#ifndef GREATGULP_TESTS_SERVER_TESTCLIENT_HPP
#define GREATGULP_TESTS_SERVER_TESTCLIENT_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// A blocking loopback client with time limits, speaking raw bytes or whole requests.
class TestClient
{
public:
    TestClient() = default;
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    /// Connects to 127.0.0.1 from the loopback address `source`, so that tests can play several
    /// players' addresses.
    bool Connect(std::uint16_t port, const char* source = "127.0.0.1");
    bool Send(const std::vector<std::uint8_t>& bytes);
    /// One whole frame (length prefix included), or nothing if none arrives in time.
    std::optional<std::vector<std::uint8_t>> ReceiveFrame(int timeoutMs = 5000);
    /// True when the server closes the connection within the time, sending nothing first.
    bool WaitClosed(int timeoutMs = 5000);
    /// Sends a count request as the game would, and is true when the answer is the server's busy
    /// message and the server then closes the connection.
    bool ToldBusy(int timeoutMs = 5000);
    void Close();

    // Whole exchanges; nothing when the answer is missing or of the wrong type.
    std::optional<std::int32_t> Submit(std::int32_t score, const std::string& name);
    std::optional<std::int32_t> Count();
    struct Page
    {
        std::int32_t firstRank = 0;
        std::vector<std::pair<std::int32_t, std::string>> records;
    };
    std::optional<Page> FetchPage(std::int32_t firstRank, std::int32_t lastRank);
    /// The whole table in rank order, page by page; nothing when an answer is missing.
    std::optional<std::vector<std::pair<std::int32_t, std::string>>> FetchAll();

    /// Sends a whole request and returns the payload of its answer (after the id); nothing when the
    /// answer is missing or not of type `answerId`.
    std::optional<std::vector<std::uint8_t>> Exchange(const std::vector<std::uint8_t>& request, std::int32_t answerId);
    /// How long Exchange waits for the answer (5 s, as the game does, unless set).
    void SetAnswerTimeout(int timeoutMs) { m_answerTimeoutMs = timeoutMs; }

private:
    bool ReadExactly(std::uint8_t* data, std::size_t size, int timeoutMs);

    int m_fd = -1;
    int m_answerTimeoutMs = 5000;
};

#endif // GREATGULP_TESTS_SERVER_TESTCLIENT_HPP
