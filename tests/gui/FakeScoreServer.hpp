#ifndef GREATGULP_TESTS_FAKESCORESERVER_HPP
#define GREATGULP_TESTS_FAKESCORESERVER_HPP

#include <SFML/Network/TcpListener.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// A score server on a loopback port for the menu tests. It serves one connection at a time on a
/// thread of its own, speaks the game's score protocol and stops by itself after a few seconds
/// without traffic. The online table, and each level's table, has `entryCount` entries: rank r
/// has the score 10000 - r and the name "online<r>" ("easy<r>" at level 2, "hard<r>" at level 4);
/// the first three ranks of each page of ten have their replay kept. A verified game is answered with
/// the rank `rank`, or with the verdict set by SetVerdict.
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

    /// Seed handed out with each start (token: 66 bytes of 'T').
    static constexpr std::uint64_t Seed = 0x0123456789ABCDEFull;
    /// The day of the daily game handed out (2027-01-03), its seed (token: 66 bytes of 'D') and the
    /// seconds left of it.
    static constexpr std::int32_t DailyDay = 20821;
    static constexpr std::uint64_t DailySeed = 0x0DA11E5EED000001ull;
    static constexpr std::int32_t DailySecondsLeft = 3600;
    /// The (day, first rank, last rank) of every daily page request received.
    std::vector<std::vector<int>> DailyPageRequests() const;
    /// The levels of every start request received.
    std::vector<int> StartRequests() const;
    /// The token and replay bytes of every game submitted.
    std::vector<std::pair<std::string, std::string>> GamesSubmitted() const;
    /// The (level, first rank, last rank) of every level page request received.
    std::vector<std::vector<int>> LevelPageRequests() const;
    /// The (level, rank) of every replay request received; (day, rank) of a daily replay's, whose
    /// rank 1 alone is kept.
    std::vector<std::pair<int, int>> ReplayRequests() const;

    /// Set before the first request: starts are answered only after this delay.
    void SetStartDelay(int milliseconds) { m_startDelayMs = milliseconds; }
    /// Set before the first request: starts are answered with a start answer of this payload
    /// instead (for answers that are not what they should be).
    void SetStartPayload(const std::string& payload);
    /// Set before the first request: the verdict code and reason of every submitted game.
    void SetVerdict(int verdict, const std::string& reason);
    /// Set before the first request: the bytes served as the replay of every kept rank.
    void SetReplay(const std::string& bytes);

private:
    void Serve();
    bool ServeOne(sf::TcpSocket& client);
    /// The messages of verified games and level tables.
    bool ServeGame(sf::TcpSocket& client, std::int32_t id, const std::vector<char>& body);

    sf::TcpListener m_listener;
    bool m_listening = false;
    int m_entryCount;
    int m_rank;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_pageRequests;
    std::vector<std::pair<int, std::string>> m_submissions;
    std::vector<int> m_startRequests;
    std::vector<std::pair<std::string, std::string>> m_games;
    std::vector<std::vector<int>> m_levelPageRequests;
    std::vector<std::pair<int, int>> m_replayRequests;
    std::vector<std::vector<int>> m_dailyPageRequests;
    std::atomic<int> m_startDelayMs{0};
    int m_verdict = 0;
    std::string m_reason = "ranked";
    std::string m_replay;
    std::string m_startPayload;
    std::thread m_thread;
};

#endif
