#ifndef SCORESERVER_STORAGEWRITER_HPP
#define SCORESERVER_STORAGEWRITER_HPP

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <asio/io_context.hpp>

#include "server/ScoreDatabase.hpp"

namespace scoreserver
{

/// Writes submissions on a thread of its own, so that a commit waiting for the disk never holds
/// up the network thread. Submissions that queue up while a commit runs go into the next
/// transaction together (group commit): one fsync serves all of them.
///
/// `done(true)` runs on the io_context after the score's transaction has committed, in the order
/// of submission; `done(false)` when it could not be stored.
class StorageWriter
{
public:
    using Done = std::function<void(bool committed)>;

    /// The database and the io_context must outlive the writer.
    StorageWriter(ScoreDatabase& database, asio::io_context& io);
    ~StorageWriter();
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;

    void Submit(NewScore score, Done done);

    /// Commits what is queued, then stops the thread.
    void Stop();

private:
    struct Pending
    {
        NewScore score;
        Done done;
    };

    void Run();

    static constexpr std::size_t kMaxBatch = 1024;

    ScoreDatabase& m_database;
    asio::io_context& m_io;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace scoreserver

#endif // SCORESERVER_STORAGEWRITER_HPP
