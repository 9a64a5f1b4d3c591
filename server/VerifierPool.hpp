#ifndef SCORESERVER_VERIFIERPOOL_HPP
#define SCORESERVER_VERIFIERPOOL_HPP

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>

namespace scoreserver
{

/// What playing a replay again found.
struct ReplayVerdict
{
    bool readable = false;    ///< false: damaged, truncated or not a replay (`error` says why)
    bool unavailable = false; ///< the server could not play it (its rules did not load)
    std::string error;
    std::int32_t rulesVersion = 0;
    std::int32_t level = 0;
    std::uint64_t seed = 0;
    std::string name;
    std::int32_t score = 0;   ///< the final score the server's own play computed
    double playSeconds = 0.0; ///< play time of the game as played again
    bool matches = false;     ///< the replay's recorded result and checkpoints agree with the play
};

/// Plays a replay again: the game's own rules, run without a window.
using ReplayJudge = std::function<ReplayVerdict(const std::vector<std::uint8_t>& replay)>;

/// A few threads that play submitted games again, away from the network thread, so that pages
/// and counts are answered while games are verified. The queue is bounded: a submission that
/// finds it full is refused at once (the client is told the server is busy).
///
/// `done` runs on the io_context. The io_context must outlive the pool.
class VerifierPool
{
public:
    using Done = std::function<void(ReplayVerdict)>;

    VerifierPool(asio::io_context& io, ReplayJudge verify, std::size_t threads, std::size_t maxInFlight);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    /// Queues a replay; false (and `done` never runs) when `maxInFlight` games are queued or running.
    bool TrySubmit(std::vector<std::uint8_t> replay, Done done);

    /// Games queued or being played.
    std::size_t InFlight() const;

    /// Finishes the games queued, then stops the threads.
    void Stop();

private:
    struct Job
    {
        std::vector<std::uint8_t> replay;
        Done done;
    };

    void Run();

    /// How much lower than the network thread's the verifier threads' priority is.
    static constexpr int kVerifierNice = 10;

    asio::io_context& m_io;
    ReplayJudge m_verify;
    const std::size_t m_maxInFlight;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace scoreserver

#endif // SCORESERVER_VERIFIERPOOL_HPP
