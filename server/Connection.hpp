#ifndef SCORESERVER_CONNECTION_HPP
#define SCORESERVER_CONNECTION_HPP

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "server/FrameDecoder.hpp"
#include "server/Request.hpp"

namespace scoreserver
{

class ScoreServer;

/// One client. Requests are served one at a time, in the order they arrive: the next frame is
/// only looked at once the answer to the previous one is written, which also bounds what a
/// client that never reads can make the server hold.
///
/// A client that sends no whole request, or reads no answer, for the idle timeout is closed; so is
/// one that sends anything the protocol does not allow. Each such closing writes one log line.
class Connection : public std::enable_shared_from_this<Connection>
{
public:
    /// The server must outlive the connection's handlers (it runs them on its io_context).
    Connection(ScoreServer& server, asio::ip::tcp::socket socket, std::string peer,
               std::chrono::steady_clock::duration idleTimeout);

    void Start();

    /// Closes the socket without a log line (server shutdown).
    void Close();

private:
    void ReadMore();
    void ServeBuffered();
    void Serve(const Request& request);
    void Submit(const Request& request);
    void Send(std::vector<std::uint8_t> frame);
    void ArmIdleTimer();
    void Refuse(const std::string& reason);

    ScoreServer& m_server;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_idleTimer;
    std::string m_peer;
    std::chrono::steady_clock::duration m_idleTimeout;
    FrameDecoder m_decoder;
    std::array<std::uint8_t, 4096> m_readBuffer{};
    std::vector<std::uint8_t> m_outgoing;
    bool m_awaitingStorage = false;
    bool m_closed = false;
};

} // namespace scoreserver

#endif // SCORESERVER_CONNECTION_HPP
