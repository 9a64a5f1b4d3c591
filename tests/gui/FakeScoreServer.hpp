#ifndef GREATGULP_TESTS_FAKESCORESERVER_HPP
#define GREATGULP_TESTS_FAKESCORESERVER_HPP

#include <SFML/Network/TcpListener.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// A score server on a loopback port for the menu tests. It serves one connection at a time on a
/// thread of its own, speaks the game's score protocol and stops by itself after a few seconds
/// without traffic. The online table has `entryCount` entries: rank r has the score 10000 - r and
/// the name "online<r>".
class FakeScoreServer
{
public:
    FakeScoreServer(unsigned short port, int entryCount, int rank);
    ~FakeScoreServer();

    bool IsListening() const { return m_listening; }

    /// The (first rank, last rank) of every page request received.
    std::vector<std::pair<int, int>> PageRequests() const;
    /// The (score, name) of every submission received.
    std::vector<std::pair<int, std::string>> Submissions() const;
    int Connections() const { return m_connections; }

private:
    void Serve();
    bool ServeOne(sf::TcpSocket& client);

    sf::TcpListener m_listener;
    bool m_listening = false;
    int m_entryCount;
    int m_rank;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_pageRequests;
    std::vector<std::pair<int, std::string>> m_submissions;
    std::thread m_thread;
};

#endif
