/*
 * Runs each judge on a thread of its own, fed from one shared queue. A submission enters the queue
 * under the mutex and wakes a worker, which judges it with the mutex released and posts the
 * verdict to the io_context, so callbacks don't run on the workers. The same mutex guards the
 * queue, the running count, the stop flag and the figures the getters return.
 */
#include "server/VerifierPool.hpp"

#include <chrono>
#include <exception>

#include <asio/post.hpp>

namespace scoreserver
{

VerifierPool::VerifierPool(asio::io_context& io, std::vector<ReplayJudge> judges, std::size_t maxInFlight,
                           std::vector<JudgeWarmup> warmups)
    : m_io(io)
    , m_judges(std::move(judges))
    , m_warmups(std::move(warmups))
    , m_maxInFlight(maxInFlight)
{
    if (m_warmups.empty())
        m_ready = m_judges.size();
    // Gives every judge a slot, empty if it has no warmup. Both vectors must keep their size from
    // here on, since the threads hold references into them.
    m_warmups.resize(m_judges.size());
    m_threads.reserve(m_judges.size());
    for (std::size_t i = 0; i < m_judges.size(); ++i)
        m_threads.emplace_back([this, i] { Run(m_judges[i], m_warmups[i]); });
}

VerifierPool::~VerifierPool()
{
    Stop();
}

VerifierPool::Id VerifierPool::TrySubmit(VerifyJob game, const std::vector<std::string>& path, double cost, Done done,
                                         PushedOut pushedOut)
{
    Id id = 0;
    Job out;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return 0;
        // Running games count towards the limit but only waiting ones can be pushed out. With a
        // limit of 8, 2 running and 6 waiting, one waiting game leaves and the new one brings the
        // total back to 8.
        if (m_queue.Size() + m_running >= m_maxInFlight && !m_queue.PushOut(path, cost, out))
            return 0;
        id = m_queue.Push(path, cost, Job{std::move(game), std::move(done), std::move(pushedOut)});
    }
    if (out.pushedOut)
        asio::post(m_io, std::move(out.pushedOut));
    m_wake.notify_one();
    return id;
}

bool VerifierPool::Refuses(const std::vector<std::string>& path, double cost) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping || (m_queue.Size() + m_running >= m_maxInFlight && !m_queue.CanPushOut(path, cost));
}

bool VerifierPool::Cancel(Id id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.Remove(id);
}

std::size_t VerifierPool::InFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.Size() + m_running;
}

std::size_t VerifierPool::Waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.Size();
}

double VerifierPool::SecondsPerGame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_secondsPerGame;
}

std::size_t VerifierPool::Ready() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ready;
}

std::uint64_t VerifierPool::RulesFingerprint() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rulesFingerprint;
}

void VerifierPool::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // Wakes all workers, as each has to see the flag and leave its loop before the joins can
    // return.
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void VerifierPool::Run(const ReplayJudge& judge, const JudgeWarmup& warmup)
{
    if (warmup)
    {
        // Called without the mutex, so submissions and getters aren't held up while a judge gets
        // ready.
        const std::uint64_t fingerprint = warmup();
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_ready;
        if (m_rulesFingerprint == 0)
            m_rulesFingerprint = fingerprint;
    }
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_queue.Size() > 0; });
            // After a stop the waiting games are still popped and played; a worker ends only when
            // none is left.
            if (!m_queue.Pop(job))
                return;
            ++m_running;
        }
        const auto started = std::chrono::steady_clock::now();
        ReplayVerdict verdict;
        try
        {
            verdict = judge(job.game);
        }
        catch (const std::exception& error)
        {
            // A replay that makes the rules throw is a damaged one; the server carries on.
            verdict = ReplayVerdict{};
            verdict.error = error.what();
        }
        {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
            // A moving average over the last twenty games or so.
            m_secondsPerGame += (took.count() - m_secondsPerGame) / 20;
        }
        // The handler owns the callback and verdict and doesn't refer to the pool.
        asio::post(m_io,
                   [done = std::move(job.done), verdict = std::move(verdict)]() mutable { done(std::move(verdict)); });
    }
}

} // namespace scoreserver
