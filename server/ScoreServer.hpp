#ifndef SCORESERVER_SCORESERVER_HPP
#define SCORESERVER_SCORESERVER_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "server/AddressLimits.hpp"
#include "server/LevelTables.hpp"
#include "server/ServerConfig.hpp"
#include "server/StorageWriter.hpp"

namespace scoreserver
{

class Connection;
class VerifiedGames;

/// Accepts clients on one address and serves them all on the io_context's thread. Submissions
/// go to the storage writer; once committed they enter the ranked table and are answered.
/// Keeps the per-address limits and writes the statistics line.
///
/// The table and the writer are not owned and must outlive the server.
class ScoreServer
{
public:
    ScoreServer(asio::io_context& io, const ServerConfig& config, LevelTables& tables, StorageWriter& writer);

    /// Serves the messages of verified games with `games` (not owned; null: they are refused).
    void ServeGames(VerifiedGames* games) { m_games = games; }
    VerifiedGames* Games() { return m_games; }
    /// Names are banned whatever their letters' case: "CHEATER" is "cheater".
    bool IsBanned(const std::string& name) const;
    /// A bare score answered with rank 0 because only verified games are ranked here.
    void RefuseUnverified(const AddressLimits::Client& client, const std::string& peer);

    /// Binds and starts accepting; logs "listening on ADDRESS:PORT". On failure `error` says why.
    bool Listen(std::string& error);

    /// Busy answers delivered at once at most; past that a client is closed without one.
    static constexpr std::size_t kMaxBusyAnswers = 256;
    /// What a busy answer asks the client to wait.
    static constexpr std::int32_t kBusyRetrySeconds = 10;

    /// Stops accepting, lets every submission in flight be answered, closes every client, then
    /// calls `drained` (on the io_context).
    void Shutdown(std::function<void()> drained);

    /// Closes every client at once.
    void CloseAll();

    LevelTables& Tables() { return m_tables; }
    StorageWriter& Writer() { return m_writer; }
    const ServerConfig& Config() const { return m_config; }
    AddressLimits& Limits() { return m_limits; }

    /// Called by a connection when it closes.
    void Forget(Connection* connection);

    /// Whether a submission may go to storage: false (logged at most once a minute per address)
    /// when the address has used its submissions or the table is full.
    bool AdmitSubmission(const AddressLimits::Client& client, const std::string& peer, const std::string& name);

    /// The operator's changes: hidden entries leave the table (and come back when shown again),
    /// banned names are refused. `banned` at start, then the log's events as they come.
    void SetBannedNames(const std::vector<std::string>& banned);
    void ApplyModeration(const std::vector<ModerationEvent>& events);
    void SubmissionFinished(bool stored);
    /// A submission answered with rank 0 because storage did not answer in time.
    void SubmissionTimedOut(const AddressLimits::Client& client, const std::string& peer);
    std::int64_t SubmissionsInFlight() const { return m_inFlight; }
    void CountRequest() { ++m_counters.requests; }

    /// The page answer for ranks firstRank..lastRank. Pages near the top, which most requests
    /// ask for, are kept encoded until the table changes: a flood of them costs a copy each.
    std::vector<std::uint8_t> PageAnswer(std::int32_t firstRank, std::int32_t lastRank);
    void CountClosedClient() { ++m_counters.closedClients; }

    /// Room for `bytes` of frames not yet whole, within --frame-memory; false when none is left.
    bool TakeFrameMemory(std::size_t bytes);
    void ReleaseFrameMemory(std::size_t bytes) { m_frameMemory -= bytes; }
    std::size_t FrameMemory() const { return m_frameMemory; }

private:
    struct Counters
    {
        std::uint64_t accepted = 0;
        std::uint64_t requests = 0;
        std::uint64_t stored = 0;
        std::uint64_t refusedConnections = 0;
        std::uint64_t refusedSubmissions = 0;
        std::uint64_t timedOutSubmissions = 0;
        std::uint64_t closedClients = 0;
    };

    void Accept();
    void AcceptLater();
    void Admit(asio::ip::tcp::socket socket);
    /// A trusted balancer's connection: reads its PROXY header first, then admits the player.
    void ReadProxyHeader(asio::ip::tcp::socket socket, const asio::ip::tcp::endpoint& balancer);
    void AdmitFrom(asio::ip::tcp::socket socket, const asio::ip::address& address, const std::string& peer);

public:
    /// Tells a client that cannot be taken now that the server is busy, then closes.
    void AnswerBusy(asio::ip::tcp::socket socket);

private:
    void ScheduleStatistics();
    /// Forgets addresses that hold nothing any more, every few seconds: their records do not
    /// wait for the statistics line, however rarely it comes.
    void ScheduleSweep();
    void WriteStatistics();
    void CheckDrained();

    ServerConfig m_config;
    LevelTables& m_tables;
    VerifiedGames* m_games = nullptr;
    StorageWriter& m_writer;
    AddressLimits m_limits;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_retryTimer;
    asio::steady_timer m_statsTimer;
    asio::steady_timer m_sweepTimer;
    std::unordered_map<Connection*, std::shared_ptr<Connection>> m_connections;
    std::int64_t m_inFlight = 0;
    struct CachedPage
    {
        std::uint64_t version = 0;
        std::vector<std::uint8_t> frame;
    };
    std::unordered_map<std::uint64_t, CachedPage> m_pageCache;
    std::unordered_set<std::string> m_banned;
    std::size_t m_busyAnswers = 0; ///< busy answers being delivered
    std::size_t m_frameMemory = 0; ///< bytes held for frames not yet whole
    std::shared_ptr<const std::vector<std::uint8_t>> m_busyFrame;
    Counters m_counters;
    bool m_shuttingDown = false;
    std::function<void()> m_drained;
};

} // namespace scoreserver

#endif // SCORESERVER_SCORESERVER_HPP
