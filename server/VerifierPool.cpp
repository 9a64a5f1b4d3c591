#include "server/VerifierPool.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>

#include <asio/post.hpp>

namespace scoreserver
{

VerifierPool::VerifierPool(asio::io_context& io, ReplayJudge verify, std::size_t threads, std::size_t maxInFlight)
    : m_io(io)
    , m_verify(std::move(verify))
    , m_maxInFlight(maxInFlight)
{
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Run(); });
}

VerifierPool::~VerifierPool()
{
    Stop();
}

bool VerifierPool::TrySubmit(std::vector<std::uint8_t> replay, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_queue.size() + m_running >= m_maxInFlight)
            return false;
        m_queue.push_back(Job{std::move(replay), std::move(done)});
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

void VerifierPool::Run()
{
    // Playing games again may take every core it is given; pages and counts, answered on the
    // network thread, must not wait for it: the verifier threads run only on a core that nothing
    // else wants (Linux's idle scheduling class), or failing that at a lower priority.
    const sched_param idle{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kVerifierNice);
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
            verdict = m_verify(job.replay);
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
