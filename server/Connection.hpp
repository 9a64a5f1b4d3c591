#ifndef SCORESERVER_CONNECTION_HPP
#define SCORESERVER_CONNECTION_HPP

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "server/AddressLimits.hpp"
#include "server/FrameDecoder.hpp"
#include "server/GameMessages.hpp"
#include "server/Request.hpp"

namespace scoreserver
{

class ScoreServer;
class VerifiedGames;

/// One client. Requests are served one at a time, in the order they arrive: the next frame is
/// only looked at once the answer to the previous one is written, which also bounds what a
/// client that never reads can make the server hold. While a submission waits for storage the
/// socket is still read (a little), so a client that hangs up gives its place back at once; and
/// the submission is answered with rank 0 once it has waited for the storage timeout.
///
/// A frame being received holds its whole size of the server's frame budget, taken when its length
/// is known, and must be whole within the frame timeout.
///
/// A client that sends no whole request, or reads no answer, for the idle timeout is closed; so is
/// one that sends anything the protocol does not allow, and any client at the end of its lifetime
/// (after the answer to a submission in flight). Each such closing writes one log line, the
/// lifetime's at most once a minute per address.
class Connection : public std::enable_shared_from_this<Connection>
{
public:
    /// The server must outlive the connection's handlers (it runs them on its io_context).
    Connection(ScoreServer& server, asio::ip::tcp::socket socket, std::string peer, AddressLimits::Client client);

    void Start();

    /// Closes the socket without a log line.
    void Close();

    /// Server shutdown: serves no further request, and closes once a submission in flight has
    /// been answered.
    void Drain();

    const AddressLimits::Client& Client() const { return m_client; }

private:
    void ReadMore();
    /// A frame being received: its memory is taken from the server's budget at once (false, and
    /// the client told "busy" and closed, when none is left) and its deadline is set.
    bool GuardPartialFrame();
    void FrameTaken();
    void OnRead(const asio::error_code& error, std::size_t size);
    void WaitForStorageDeadline();
    void ServeBuffered();
    void Serve(const Request& request);
    /// Count, page and replay requests draw on the address's read budget: over it, `serve` waits.
    void WhenReadAllowed(std::function<void()> serve, double cost = 1);
    void Submit(const Request& request);
    /// The requests of verified games.
    void ServeGame(const Frame& frame);
    void ServeGameRead(const GameRequest& request);
    void SubmitGame(VerifiedGames& games, const GameRequest& request);
    void Send(std::vector<std::uint8_t> frame);
    /// Moves the idle deadline on (the timer itself is armed once and follows the deadline).
    void Touch();
    void WaitForIdleDeadline();
    void ArmLifetimeTimer();
    void Refuse(const std::string& reason);
    /// After an answer: closes when the lifetime is over or the server stops; true if it did.
    bool CloseIfDue();

    ScoreServer& m_server;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_idleTimer;
    std::chrono::steady_clock::time_point m_idleDeadline;
    asio::steady_timer m_lifetimeTimer;
    asio::steady_timer m_storageTimer;
    asio::steady_timer m_throttleTimer;
    asio::steady_timer m_frameTimer;
    bool m_frameTimerArmed = false;
    std::uint64_t m_framesTaken = 0;
    std::size_t m_frameCharge = 0; ///< bytes of the server's frame budget this connection holds
    std::string m_peer;
    AddressLimits::Client m_client;
    FrameDecoder m_decoder;
    std::array<std::uint8_t, 4096> m_readBuffer{};
    std::vector<std::uint8_t> m_outgoing;
    bool m_awaitingStorage = false;
    /// Numbers the submissions, so that the late answer of one already answered is dropped.
    std::uint64_t m_submission = 0;
    bool m_reading = false;
    bool m_throttled = false;
    bool m_writing = false;
    bool m_expired = false;
    bool m_draining = false;
    bool m_closed = false;
};

} // namespace scoreserver

#endif // SCORESERVER_CONNECTION_HPP
