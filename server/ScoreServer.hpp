#ifndef SCORESERVER_SCORESERVER_HPP
#define SCORESERVER_SCORESERVER_HPP

#include <memory>
#include <string>
#include <unordered_map>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "server/ScoreTable.hpp"
#include "server/ServerConfig.hpp"
#include "server/StorageWriter.hpp"

namespace scoreserver
{

class Connection;

/// Accepts clients on one address and serves them all on the io_context's thread. Submissions
/// go to the storage writer; once committed they enter the ranked table and are answered.
///
/// The table and the writer are not owned and must outlive the server.
class ScoreServer
{
public:
    ScoreServer(asio::io_context& io, const ServerConfig& config, ScoreTable& table, StorageWriter& writer);

    /// Binds and starts accepting; logs "listening on ADDRESS:PORT". On failure `error` says why.
    bool Listen(std::string& error);

    /// Stops accepting and closes every client.
    void Shutdown();

    ScoreTable& Table() { return m_table; }
    StorageWriter& Writer() { return m_writer; }

    /// Called by a connection when it closes.
    void Forget(Connection* connection);

private:
    void Accept();
    void AcceptLater();

    ServerConfig m_config;
    ScoreTable& m_table;
    StorageWriter& m_writer;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_retryTimer;
    std::unordered_map<Connection*, std::shared_ptr<Connection>> m_connections;
    bool m_shuttingDown = false;
};

} // namespace scoreserver

#endif // SCORESERVER_SCORESERVER_HPP
