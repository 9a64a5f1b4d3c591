#ifndef GREATGULP_SESSIONCLIENT_HPP
#define GREATGULP_SESSIONCLIENT_HPP

#include "net/BasicPacket.hpp"
#include "net/ISession.hpp"
#include "net/ScoreMessages.hpp"
#include "net/ScoreServerAddress.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

class AnswerFrame;

/// The game's connection to the online score server. It stays open across exchanges until
/// `Disconnect()`. Every wait is bounded: a server that is down, slow or silent costs at most the
/// connect timeout or the answer timeout, never more. The game runs it on a thread of its own
/// (ScoreRequestWorker), from where a wait can also be given up at once with `Abandon()`.
class SessionClient : public ISession
{
public:
    static constexpr float CONNECT_TIMEOUT_SECONDS = 3.f;
    static constexpr float ANSWER_TIMEOUT_SECONDS = 5.f;

    /// The game's client, created on first use with the address from GREATGULP_SERVER. It lives
    /// until the process ends.
    static SessionClient* Instance();

    /// A client of the server at `server`; not connected yet.
    explicit SessionClient(ScoreServerAddress server);

    void LogRead() override;
    void LogWrite() override;

    /// Opens the connection unless it is open: Done when it was open or has just opened
    /// (`OnConnected` ran), otherwise NotReady (timed out), Disconnected or Error.
    sf::Socket::Status Connect();

    /// Sends `packet` and receives the answer into it (bytes cleared first; `id` changes only when
    /// an answer arrives whole). A connection that the server closed since the last exchange is
    /// opened afresh first. Returns Done when the request went out; the answer is missing when the
    /// `id` did not change, and the connection is then closed, since the stream may hold the rest
    /// of a stale answer. Otherwise returns the status of the connection that could not be opened
    /// (Disconnected when the client was not connected), and nothing was sent.
    sf::Socket::Status Exchange(BasicPacket& packet);

    /// The number of entries of the online table, or nothing without a valid answer.
    std::optional<sf::Int32> RequestScoreCount();

    /// The records of the online table's page `page`, or nothing without a valid answer.
    std::optional<std::vector<ScoreRecord>> RequestScorePage(int page);

    /// Submits a finished game's score. Nothing is sent when `connectStatus` (the result of
    /// `Connect()`) says the connection failed; the result keeps that status and the rank the
    /// server answered with, if any (`SubmissionMessage` gives the line to show).
    ScoreSubmission SubmitScore(sf::Socket::Status connectStatus, sf::Int32 finalScore, const std::string& playerName);

    /// Bounds for connecting and for one exchange (send and answer together).
    void SetTimeouts(sf::Time connectTimeout, sf::Time answerTimeout);

    /// May be called from any thread: the connect or exchange under way gives up within a few
    /// milliseconds (a connect then reports NotReady, an exchange its answer missing) and the
    /// connection is closed, since the stream may hold the rest of an answer. Every later call
    /// gives up at once too, until `ClearAbandon()`.
    void Abandon() { m_abandoned = true; }
    void ClearAbandon() { m_abandoned = false; }
    bool IsAbandoned() const { return m_abandoned; }

    const ScoreServerAddress& Server() const { return m_server; }

private:
    /// True when the server has closed the open connection or sent unasked bytes since the
    /// last exchange.
    bool HasGoneStale();
    bool SendAll(const std::vector<char>& bytes, const sf::Clock& clock);
    bool ReceiveFrame(AnswerFrame& frame, const sf::Clock& clock);
    bool WaitUntilReadable(const sf::Clock& clock);
    /// Waits for a connection under way to open, at most `limit`; gives up when abandoned.
    sf::Socket::Status WaitUntilConnected(sf::Time limit);

    ScoreServerAddress m_server;
    sf::Time m_connectTimeout = sf::seconds(CONNECT_TIMEOUT_SECONDS);
    sf::Time m_answerTimeout = sf::seconds(ANSWER_TIMEOUT_SECONDS);
    std::atomic<bool> m_abandoned{false};
};

#endif
