#ifndef GREATGULP_TESTS_SERVER_SUBMISSIONSTREAM_HPP
#define GREATGULP_TESTS_SERVER_SUBMISSIONSTREAM_HPP

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// One submission and what the server answered.
struct Answer
{
    std::string name; ///< "c<client>n<index>": the client and its submission order
    std::int32_t score = 0;
    std::int32_t rank = 0; ///< 0: not acknowledged
};

/// Clients that submit scores (0 to 29, many ties), each to a server picked at random for every
/// score, until stopped or `perClient` scores each. A client whose server is gone keeps to the
/// others, and stops when none is left.
class SubmissionStream
{
public:
    SubmissionStream(std::vector<std::uint16_t> ports, int clients, int perClient);
    ~SubmissionStream();

    /// Tells the clients to stop and waits for them.
    void Stop();
    /// Waits until every client has sent its scores (or lost every server).
    void Join();

    int Acknowledged() const { return m_acknowledged; }
    int ZeroRanks() const { return m_zeroRanks; }
    int LostConnections() const { return m_lostConnections; }
    std::vector<Answer> Answers();

    /// Waits until `condition` holds (at most `timeout`).
    template <typename Condition>
    static bool WaitFor(Condition condition, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    void RunClient(const std::vector<std::uint16_t>& ports, int c, int perClient);

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_acknowledged{0};
    std::atomic<int> m_zeroRanks{0};
    std::atomic<int> m_lostConnections{0};
    std::mutex m_mutex;
    std::vector<Answer> m_answers;
    std::vector<std::thread> m_threads;
};

#endif // GREATGULP_TESTS_SERVER_SUBMISSIONSTREAM_HPP
