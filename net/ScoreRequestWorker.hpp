#ifndef GREATGULP_SCOREREQUESTWORKER_HPP
#define GREATGULP_SCOREREQUESTWORKER_HPP

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SessionClient;

/// Runs the exchanges with the score server on a thread of its own, one job after the other, so
/// that connecting and waiting for answers never hold the thread that posts them. While the worker
/// exists, only its jobs touch the client.
///
/// A job reports back through whatever it captured; it runs to its end even when abandoned, but
/// every wait of the client then gives up at once.
class ScoreRequestWorker
{
public:
    using Job = std::function<void(SessionClient&)>;

    explicit ScoreRequestWorker(SessionClient& client);
    /// Abandons what is under way and waits for the thread to end.
    ~ScoreRequestWorker();
    ScoreRequestWorker(const ScoreRequestWorker&) = delete;
    ScoreRequestWorker& operator=(const ScoreRequestWorker&) = delete;

    /// Queues `job` behind the ones already posted; the thread starts with the first job. False
    /// when no thread could be started (the job is dropped then).
    bool Post(Job job);

    /// The job under way gives up its waits and the queued ones are dropped. Jobs posted later
    /// run normally.
    void Abandon();

    /// True while a job runs or waits to run.
    bool IsBusy() const;

private:
    void Run();

    SessionClient& m_client;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

#endif
