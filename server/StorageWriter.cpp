#include "server/StorageWriter.hpp"

#include <memory>
#include <vector>

#include <asio/post.hpp>

#include "server/Log.hpp"

namespace scoreserver
{

StorageWriter::StorageWriter(ScoreDatabase& database, asio::io_context& io)
    : m_database(database)
    , m_io(io)
    , m_thread([this] { Run(); })
{
}

StorageWriter::~StorageWriter()
{
    Stop();
}

void StorageWriter::Submit(NewScore score, Done done)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(Pending{std::move(score), std::move(done)});
    }
    m_wake.notify_one();
}

void StorageWriter::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void StorageWriter::Run()
{
    for (;;)
    {
        auto batch = std::make_shared<std::vector<Pending>>();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            while (!m_queue.empty() && batch->size() < kMaxBatch)
            {
                batch->push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }

        std::vector<NewScore> scores;
        scores.reserve(batch->size());
        for (const Pending& pending : *batch)
            scores.push_back(pending.score);
        std::string error;
        const bool committed = m_database.AddScores(scores, error);
        if (!committed)
            LogLine("storing " + std::to_string(scores.size()) + " scores failed: " + error);

        asio::post(m_io,
                   [batch, committed]
                   {
                       for (Pending& pending : *batch)
                           pending.done(committed);
                   });
    }
}

} // namespace scoreserver
