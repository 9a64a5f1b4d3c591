#include "server/ScoreServer.hpp"

#include <chrono>
#include <cstdio>

#include "server/Connection.hpp"
#include "server/Log.hpp"

namespace scoreserver
{
namespace
{

std::string Describe(const asio::ip::tcp::endpoint& endpoint)
{
    const std::string address = endpoint.address().to_string();
    const std::string host = endpoint.address().is_v6() ? "[" + address + "]" : address;
    return host + ":" + std::to_string(endpoint.port());
}

std::string FormatSeconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

const char* const kNotAgain = " (not logged again for this address for a minute)";

} // namespace

ScoreServer::ScoreServer(asio::io_context& io, const ServerConfig& config, ScoreTable& table, StorageWriter& writer)
    : m_config(config)
    , m_table(table)
    , m_writer(writer)
    , m_limits(config.addressLimits)
    , m_acceptor(io)
    , m_retryTimer(io)
    , m_statsTimer(io)
{
}

bool ScoreServer::Listen(std::string& error)
{
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(m_config.bindAddress, ec);
    if (ec)
    {
        error = "not an IP address: " + m_config.bindAddress;
        return false;
    }
    const asio::ip::tcp::endpoint endpoint(address, m_config.port);
    m_acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        m_acceptor.bind(endpoint, ec);
    if (!ec)
        m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
    {
        error = "cannot listen on " + Describe(endpoint) + ": " + ec.message();
        return false;
    }
    LogLine("listening on " + Describe(m_acceptor.local_endpoint()));
    Accept();
    ScheduleStatistics();
    return true;
}

void ScoreServer::Shutdown(std::function<void()> drained)
{
    m_shuttingDown = true;
    m_drained = std::move(drained);
    asio::error_code ignored;
    m_acceptor.close(ignored);
    m_retryTimer.cancel();
    m_statsTimer.cancel();
    auto connections = m_connections;
    for (auto& entry : connections)
        entry.second->Drain();
    CheckDrained();
}

void ScoreServer::CloseAll()
{
    auto connections = m_connections;
    for (auto& entry : connections)
        entry.second->Close();
}

void ScoreServer::Forget(Connection* connection)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    m_limits.CloseConnection(connection->Client());
    m_connections.erase(it);
    CheckDrained();
}

void ScoreServer::CheckDrained()
{
    if (m_shuttingDown && m_connections.empty() && m_drained)
    {
        auto drained = std::move(m_drained);
        m_drained = nullptr;
        drained();
    }
}

bool ScoreServer::AdmitSubmission(const AddressLimits::Client& client, const std::string& peer)
{
    const auto now = std::chrono::steady_clock::now();
    const char* refusal = nullptr;
    AddressLimits::Limit limit = AddressLimits::Limit::Submissions;
    if (m_table.Count() + m_inFlight >= m_config.maxScores)
        refusal = "the table is full";
    else if (!m_limits.TakeSubmission(client, now))
        refusal = "too many submissions from this address";
    if (refusal == nullptr)
    {
        ++m_inFlight;
        return true;
    }
    ++m_counters.refusedSubmissions;
    if (m_limits.ShouldLog(client, limit, now))
        LogLine(std::string("answered rank 0 to ") + peer + ": " + refusal + kNotAgain);
    return false;
}

void ScoreServer::SubmissionFinished(bool stored)
{
    --m_inFlight;
    if (stored)
        ++m_counters.stored;
    else
        ++m_counters.refusedSubmissions;
}

void ScoreServer::Accept()
{
    m_acceptor.async_accept(
        [this](const asio::error_code& error, asio::ip::tcp::socket socket)
        {
            if (m_shuttingDown)
                return;
            if (error)
            {
                // Out of file descriptors and the like: pause rather than spin on the failing accept.
                LogLine("accept failed: " + error.message());
                AcceptLater();
                return;
            }
            Admit(std::move(socket));
            Accept();
        });
}

void ScoreServer::Admit(asio::ip::tcp::socket socket)
{
    asio::error_code ec;
    const asio::ip::tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec)
        return; // gone already
    const std::string peer = Describe(remote);
    const AddressLimits::Client client = m_limits.Identify(remote.address());
    const auto now = std::chrono::steady_clock::now();
    std::string refusal;
    if (m_connections.size() >= m_config.maxConnections)
    {
        refusal = std::to_string(m_config.maxConnections) + " clients already connected";
    }
    else if (!m_limits.OpenConnection(client, now))
    {
        if (m_limits.ShouldLog(client, AddressLimits::Limit::Connections, now))
            LogLine("refused " + peer + ": " + std::to_string(m_config.addressLimits.connections)
                    + " connections from this address already" + kNotAgain);
    }
    else
    {
        ++m_counters.accepted;
        auto connection = std::make_shared<Connection>(*this, std::move(socket), peer, client);
        m_connections.emplace(connection.get(), connection);
        connection->Start();
        return;
    }
    ++m_counters.refusedConnections;
    if (!refusal.empty() && m_limits.ShouldLog(client, AddressLimits::Limit::Connections, now))
        LogLine("refused " + peer + ": " + refusal + kNotAgain);
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket.close(ec);
}

void ScoreServer::AcceptLater()
{
    m_retryTimer.expires_after(std::chrono::milliseconds(100));
    m_retryTimer.async_wait(
        [this](const asio::error_code& error)
        {
            if (!error && !m_shuttingDown)
                Accept();
        });
}

void ScoreServer::ScheduleStatistics()
{
    m_statsTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_config.statsIntervalSeconds)));
    m_statsTimer.async_wait(
        [this](const asio::error_code& error)
        {
            if (error || m_shuttingDown)
                return;
            WriteStatistics();
            ScheduleStatistics();
        });
}

void ScoreServer::WriteStatistics()
{
    m_limits.Sweep(std::chrono::steady_clock::now());
    const Counters& c = m_counters;
    LogLine("statistics: " + std::to_string(m_connections.size()) + " connections open; in the last "
            + FormatSeconds(m_config.statsIntervalSeconds) + " " + std::to_string(c.accepted) + " accepted, "
            + std::to_string(c.requests) + " requests, " + std::to_string(c.stored) + " scores stored, "
            + std::to_string(c.refusedConnections) + " connections refused, " + std::to_string(c.refusedSubmissions)
            + " submissions refused, " + std::to_string(c.closedClients) + " clients closed; "
            + std::to_string(m_table.Count()) + " scores in the table, " + std::to_string(m_limits.TrackedAddresses())
            + " addresses tracked");
    m_counters = Counters{};
}

} // namespace scoreserver
