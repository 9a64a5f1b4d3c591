#ifndef GREATGULP_TESTS_SCRIPTEDSERVER_HPP
#define GREATGULP_TESTS_SCRIPTEDSERVER_HPP

#include "net/ScoreServerAddress.hpp"

#include <SFML/Config.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// One answer of the scripted server: the bytes it sends after reading a request, then what it
/// does with the connection.
struct ScriptStep
{
    enum After
    {
        KeepOpen, ///< read the next request on the same connection
        Close,    ///< close the connection and accept the next one
        Stall     ///< say nothing more until the client goes away
    };
    std::string reply;
    After after = KeepOpen;
};

/// A score server on 127.0.0.1 and a free port that answers each request with the next step of
/// its script. It stops by itself when destroyed.
class ScriptedServer
{
public:
    explicit ScriptedServer(std::vector<ScriptStep> script);
    ~ScriptedServer();

    ScoreServerAddress Address() const;

    /// Every request read so far, whole as it came over the wire (length prefix included).
    std::vector<std::string> Requests() const;

    /// Connections accepted so far.
    int Connections() const;

    /// Waits until `count` stalls have ended and tells whether the client ended every one of
    /// them by going away, rather than the server by its own limit (a client with no bound).
    bool ClientEndedStalls(int count) const;

private:
    void Run();

    std::vector<ScriptStep> m_script;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_stallsEndedByClient{0};
    std::atomic<int> m_stallsEndedByServer{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

/// 4 little-endian bytes.
std::string Int32Bytes(sf::Int32 value);

/// A message as the server sends it: 4-byte big-endian length, then `body` (id and payload).
std::string WireMessage(const std::string& body);

/// A whole answer: the id and int32 values, then `tail` as raw bytes.
std::string Answer(sf::Int32 id, const std::vector<sf::Int32>& values, const std::string& tail = "");

/// One 24-byte page record: the score, then the name padded with zero bytes to 20.
std::string PageRecord(sf::Int32 score, const std::string& name);

#endif
