#ifndef SCORESERVER_VERIFIERPOOL_HPP
#define SCORESERVER_VERIFIERPOOL_HPP

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>

#include "server/FairQueue.hpp"
#include "server/VerifierWire.hpp"

namespace scoreserver
{

/// Plays a game again: in the server, a verifier process's exchange; in tests, anything.
using ReplayJudge = std::function<ReplayVerdict(const VerifyJob& job)>;
/// Readies a judge before its first game (on the server: waits until its verifier process has read
/// the rules) and returns the fingerprint of the rules it plays, 0 when it has none.
using JudgeWarmup = std::function<std::uint64_t()>;

/// A few threads that play submitted games again, away from the network thread, so that pages
/// and counts are answered while games are verified: each thread has a judge of its own (on the
/// server, a verifier process it waits for). The queue is bounded and shared fairly among networks
/// (FairQueue): a flood from one network waits behind everybody else's games, and when the queue is
/// full, a game of a network that is behind takes the place of the newest game of the one furthest
/// ahead (FairQueue::PushOut); a submission that finds no such place is refused at once (the client
/// is told the server is busy).
///
/// `done` runs on the io_context. The io_context must outlive the pool.
class VerifierPool
{
public:
    using Done = std::function<void(ReplayVerdict)>;
    using PushedOut = std::function<void()>;

    /// One thread for each judge. With `warmups` (one for each judge), each thread readies its judge
    /// first; games wait in the queue meanwhile, and Ready() says when one can be played.
    VerifierPool(asio::io_context& io, std::vector<ReplayJudge> judges, std::size_t maxInFlight,
                 std::vector<JudgeWarmup> warmups = {});
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    using Id = std::uint64_t;

    /// Queues a game under the networks of `path` (widest first), `cost` being what it will cost
    /// to play, roughly; its id, or 0 (and `done` never runs) when `maxInFlight` games are queued
    /// or being played and none can be pushed out for it. A game pushed out later to make room
    /// gets `pushedOut` instead of `done`, on the io_context.
    Id TrySubmit(VerifyJob job, const std::vector<std::string>& path, double cost, Done done,
                 PushedOut pushedOut = nullptr);
    /// Tests and tools with no networks to share among.
    Id TrySubmit(VerifyJob job, Done done) { return TrySubmit(std::move(job), {"all"}, 1, std::move(done)); }

    /// Takes back a game still waiting: true, and its `done` never runs; false once it is being
    /// played (or was).
    bool Cancel(Id id);

    /// Games waiting, not being played.
    std::size_t Waiting() const;
    /// What playing one game has taken lately, in seconds (of the pool's threads' time).
    double SecondsPerGame() const;
    std::size_t Threads() const { return m_threads.size(); }
    /// Judges readied so far (all of them at once when the pool was made without warmups).
    std::size_t Ready() const;
    /// The first non-zero fingerprint a warmup returned; 0 while none has.
    std::uint64_t RulesFingerprint() const;

    /// Games queued or being played.
    std::size_t InFlight() const;
    /// Whether TrySubmit would refuse a game of `path` costing `cost` now.
    bool Refuses(const std::vector<std::string>& path, double cost) const;

    /// Finishes the games queued, then stops the threads.
    void Stop();

private:
    struct Job
    {
        VerifyJob game;
        Done done;
        PushedOut pushedOut;
    };

    void Run(const ReplayJudge& judge, const JudgeWarmup& warmup);

    asio::io_context& m_io;
    std::vector<ReplayJudge> m_judges;
    std::vector<JudgeWarmup> m_warmups;
    const std::size_t m_maxInFlight;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    FairQueue<Job> m_queue;
    std::size_t m_running = 0;
    std::size_t m_ready = 0;
    std::uint64_t m_rulesFingerprint = 0;
    double m_secondsPerGame = 0.05;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace scoreserver

#endif // SCORESERVER_VERIFIERPOOL_HPP
