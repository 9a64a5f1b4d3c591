#ifndef SCORESERVER_SCORESERVER_HPP
#define SCORESERVER_SCORESERVER_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "server/AddressLimits.hpp"
#include "server/ScoreTable.hpp"
#include "server/ServerConfig.hpp"
#include "server/StorageWriter.hpp"

namespace scoreserver
{

class Connection;

/// Accepts clients on one address and serves them all on the io_context's thread. Submissions
/// go to the storage writer; once committed they enter the ranked table and are answered.
/// Keeps the per-address limits and writes the statistics line.
///
/// The table and the writer are not owned and must outlive the server.
class ScoreServer
{
public:
    ScoreServer(asio::io_context& io, const ServerConfig& config, ScoreTable& table, StorageWriter& writer);

    /// Binds and starts accepting; logs "listening on ADDRESS:PORT". On failure `error` says why.
    bool Listen(std::string& error);

    /// Stops accepting, lets every submission in flight be answered, closes every client, then
    /// calls `drained` (on the io_context).
    void Shutdown(std::function<void()> drained);

    /// Closes every client at once.
    void CloseAll();

    ScoreTable& Table() { return m_table; }
    StorageWriter& Writer() { return m_writer; }
    const ServerConfig& Config() const { return m_config; }
    AddressLimits& Limits() { return m_limits; }

    /// Called by a connection when it closes.
    void Forget(Connection* connection);

    /// Whether a submission may go to storage: false (logged at most once a minute per address)
    /// when the address has used its submissions or the table is full.
    bool AdmitSubmission(const AddressLimits::Client& client, const std::string& peer);
    void SubmissionFinished(bool stored);
    std::int64_t SubmissionsInFlight() const { return m_inFlight; }
    void CountRequest() { ++m_counters.requests; }
    void CountClosedClient() { ++m_counters.closedClients; }

private:
    struct Counters
    {
        std::uint64_t accepted = 0;
        std::uint64_t requests = 0;
        std::uint64_t stored = 0;
        std::uint64_t refusedConnections = 0;
        std::uint64_t refusedSubmissions = 0;
        std::uint64_t closedClients = 0;
    };

    void Accept();
    void AcceptLater();
    void Admit(asio::ip::tcp::socket socket);
    void ScheduleStatistics();
    void WriteStatistics();
    void CheckDrained();

    ServerConfig m_config;
    ScoreTable& m_table;
    StorageWriter& m_writer;
    AddressLimits m_limits;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_retryTimer;
    asio::steady_timer m_statsTimer;
    std::unordered_map<Connection*, std::shared_ptr<Connection>> m_connections;
    std::int64_t m_inFlight = 0;
    Counters m_counters;
    bool m_shuttingDown = false;
    std::function<void()> m_drained;
};

} // namespace scoreserver

#endif // SCORESERVER_SCORESERVER_HPP
