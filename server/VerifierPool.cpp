#include "server/VerifierPool.hpp"

#include <exception>

#include <asio/post.hpp>

namespace scoreserver
{

VerifierPool::VerifierPool(asio::io_context& io, std::vector<ReplayJudge> judges, std::size_t maxInFlight)
    : m_io(io)
    , m_judges(std::move(judges))
    , m_maxInFlight(maxInFlight)
{
    m_threads.reserve(m_judges.size());
    for (const ReplayJudge& judge : m_judges)
        m_threads.emplace_back([this, &judge] { Run(judge); });
}

VerifierPool::~VerifierPool()
{
    Stop();
}

bool VerifierPool::TrySubmit(VerifyJob game, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_queue.size() + m_running >= m_maxInFlight)
            return false;
        m_queue.push_back(Job{std::move(game), std::move(done)});
    }
    m_wake.notify_one();
    return true;
}

std::size_t VerifierPool::InFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() + m_running;
}

void VerifierPool::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void VerifierPool::Run(const ReplayJudge& judge)
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_running;
        }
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
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
        }
        asio::post(m_io,
                   [done = std::move(job.done), verdict = std::move(verdict)]() mutable { done(std::move(verdict)); });
    }
}

} // namespace scoreserver
