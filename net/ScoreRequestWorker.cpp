#include "net/ScoreRequestWorker.hpp"

#include "net/SessionClient.hpp"

#include <system_error>
#include <utility>

ScoreRequestWorker::ScoreRequestWorker(SessionClient& client)
    : m_client(client)
{
}

ScoreRequestWorker::~ScoreRequestWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
        m_client.Abandon();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ScoreRequestWorker::Post(Job job)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
        {
            try
            {
                m_thread = std::thread([this] { Run(); });
            }
            catch (const std::system_error&)
            {
                return false;
            }
        }
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
    return true;
}

void ScoreRequestWorker::Abandon()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
    // Only a job under way can be told to give up; the next one starts with a clean slate.
    if (m_running)
        m_client.Abandon();
}

bool ScoreRequestWorker::IsBusy() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_running || !m_jobs.empty();
}

void ScoreRequestWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true)
    {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Under the lock, so that an Abandon() either comes before (and dropped the job) or
        // reaches this job.
        m_client.ClearAbandon();
        m_running = true;
        lock.unlock();
        job(m_client);
        lock.lock();
        m_running = false;
    }
}
