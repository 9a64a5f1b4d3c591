/*
 * Runs one thread per client, each with its own connection to every port it can reach. Results
 * meet in atomic counters and in a list guarded by the mutex. Stop only raises a flag that is read
 * between submissions, so it waits for exchanges under way; the destructor calls it so that no
 * thread outlives the members it uses.
 */
#include "SubmissionStream.hpp"

#include <memory>
#include <random>

#include "TestClient.hpp"

SubmissionStream::SubmissionStream(std::vector<std::uint16_t> ports, int clients, int perClient)
{
    for (int c = 0; c < clients; ++c)
        m_threads.emplace_back([this, ports, c, perClient] { RunClient(ports, c, perClient); });
}

SubmissionStream::~SubmissionStream()
{
    Stop();
}

void SubmissionStream::Stop()
{
    m_stop = true;
    Join();
}

void SubmissionStream::Join()
{
    // Joined threads are skipped, so the destructor can follow an earlier Stop or Join.
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

std::vector<Answer> SubmissionStream::Answers()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

void SubmissionStream::RunClient(const std::vector<std::uint16_t>& ports, int c, int perClient)
{
    std::vector<std::unique_ptr<TestClient>> servers;
    for (const std::uint16_t port : ports)
    {
        servers.push_back(std::make_unique<TestClient>());
        if (!servers.back()->Connect(port))
            servers.back().reset();
    }
    // A fixed seed per client repeats its random sequence in every run.
    std::mt19937 random(static_cast<unsigned>(c) + 1);
    for (int i = 0; i < perClient && !m_stop; ++i)
    {
        std::vector<std::size_t> alive;
        for (std::size_t s = 0; s < servers.size(); ++s)
            if (servers[s])
                alive.push_back(s);
        if (alive.empty())
            return;
        auto& server = servers[alive[random() % alive.size()]];
        Answer answer{"c" + std::to_string(c) + "n" + std::to_string(i), static_cast<std::int32_t>(random() % 30)};
        const auto rank = server->Submit(answer.score, answer.name);
        if (!rank)
        {
            // The outcome of this score is unknown, so it is neither sent again nor listed among
            // the answers.
            ++m_lostConnections;
            server.reset();
            continue;
        }
        answer.rank = *rank;
        ++(answer.rank > 0 ? m_acknowledged : m_zeroRanks);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back(answer);
    }
}
