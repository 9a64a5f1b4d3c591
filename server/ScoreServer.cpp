#include "server/ScoreServer.hpp"

#include <chrono>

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

} // namespace

ScoreServer::ScoreServer(asio::io_context& io, const ServerConfig& config, ScoreTable& table, StorageWriter& writer)
    : m_config(config)
    , m_table(table)
    , m_writer(writer)
    , m_acceptor(io)
    , m_retryTimer(io)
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
    return true;
}

void ScoreServer::Shutdown()
{
    m_shuttingDown = true;
    asio::error_code ignored;
    m_acceptor.close(ignored);
    m_retryTimer.cancel();
    auto connections = m_connections;
    for (auto& entry : connections)
        entry.second->Close();
}

void ScoreServer::Forget(Connection* connection)
{
    m_connections.erase(connection);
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
            asio::error_code ec;
            const asio::ip::tcp::endpoint remote = socket.remote_endpoint(ec);
            const std::string peer = ec ? std::string("unknown peer") : Describe(remote);
            if (m_connections.size() >= m_config.maxConnections)
            {
                LogLine("refused " + peer + ": " + std::to_string(m_config.maxConnections)
                        + " clients already connected");
                socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
                socket.close(ec);
            }
            else
            {
                const auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(m_config.idleTimeoutSeconds));
                auto connection = std::make_shared<Connection>(*this, std::move(socket), peer, timeout);
                m_connections.emplace(connection.get(), connection);
                connection->Start();
            }
            Accept();
        });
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

} // namespace scoreserver
