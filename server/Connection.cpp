#include "server/Connection.hpp"

#include <algorithm>
#include <climits>

#include <asio/write.hpp>

#include "server/Log.hpp"
#include "server/Protocol.hpp"
#include "server/ScoreServer.hpp"

namespace scoreserver
{
namespace
{

std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
}

std::chrono::steady_clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

Connection::Connection(ScoreServer& server, asio::ip::tcp::socket socket, std::string peer,
                       AddressLimits::Client client)
    : m_server(server)
    , m_socket(std::move(socket))
    , m_idleTimer(m_socket.get_executor())
    , m_lifetimeTimer(m_socket.get_executor())
    , m_peer(std::move(peer))
    , m_client(std::move(client))
{
}

void Connection::Start()
{
    Touch();
    WaitForIdleDeadline();
    ArmLifetimeTimer();
    ReadMore();
}

void Connection::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
    m_idleTimer.cancel();
    m_lifetimeTimer.cancel();
    m_server.Forget(this);
}

void Connection::Drain()
{
    m_draining = true;
    if (!m_awaitingStorage && !m_writing)
        Close();
}

void Connection::Refuse(const std::string& reason)
{
    if (m_closed)
        return;
    m_server.CountClosedClient();
    const auto now = std::chrono::steady_clock::now();
    if (m_server.Limits().ShouldLogClosing(m_client, now))
        LogLine("closed " + m_peer + ": " + reason);
    Close();
}

bool Connection::CloseIfDue()
{
    if (m_draining)
    {
        Close();
        return true;
    }
    if (!m_expired)
        return false;
    m_server.CountClosedClient();
    if (m_server.Limits().ShouldLog(m_client, AddressLimits::Limit::Lifetime, std::chrono::steady_clock::now()))
        LogLine("closed " + m_peer + ": connected for longer than the lifetime of a connection"
                + " (not logged again for this address for a minute)");
    Close();
    return true;
}

void Connection::ReadMore()
{
    auto self = shared_from_this();
    m_socket.async_read_some(asio::buffer(m_readBuffer),
                             [this, self](const asio::error_code& error, std::size_t size)
                             {
                                 if (m_closed)
                                     return;
                                 if (error)
                                 {
                                     // A client leaving between requests is the normal end; leaving mid-frame is not.
                                     if (m_decoder.Buffered() > 0)
                                         Refuse("disconnected in the middle of a frame ("
                                                + std::to_string(m_decoder.Buffered()) + " bytes pending)");
                                     else
                                         Close();
                                     return;
                                 }
                                 m_decoder.Append(m_readBuffer.data(), size);
                                 ServeBuffered();
                             });
}

void Connection::ServeBuffered()
{
    if (CloseIfDue())
        return;
    Frame frame;
    switch (m_decoder.Next(frame))
    {
    case FrameDecoder::Status::NeedMore:
        ReadMore();
        return;
    case FrameDecoder::Status::TooLarge:
        Refuse("frame longer than " + std::to_string(kMaxFrameBody) + " bytes");
        return;
    case FrameDecoder::Status::TooSmall:
        Refuse("frame too short to hold a message type");
        return;
    case FrameDecoder::Status::FrameReady:
        break;
    }
    Touch();
    const Request request = ParseRequest(frame);
    if (request.kind == Request::Kind::Invalid)
    {
        Refuse(Describe(request.error));
        return;
    }
    m_server.CountRequest();
    Serve(request);
}

void Connection::Serve(const Request& request)
{
    ScoreTable& table = m_server.Table();
    switch (request.kind)
    {
    case Request::Kind::Count:
        Send(EncodeCountAnswer(ClampToInt32(table.Count())));
        return;
    case Request::Kind::Page:
    {
        std::int64_t firstFound = 0;
        const std::vector<ScoreRecord> records =
            table.Page(request.firstRank, request.lastRank, kMaxPageRecords, firstFound);
        Send(EncodePageAnswer(ClampToInt32(firstFound), records));
        return;
    }
    case Request::Kind::Submit:
        Submit(request);
        return;
    case Request::Kind::Invalid:
        return;
    }
}

void Connection::Submit(const Request& request)
{
    // Refused submissions get the protocol's answer for "no rank" and keep the connection.
    if (!m_server.AdmitSubmission(m_client, m_peer))
    {
        Send(EncodeRankAnswer(0));
        return;
    }
    m_awaitingStorage = true;
    auto self = shared_from_this();
    m_server.Writer().Submit(NewScore{request.score, request.name},
                             [this, self](std::int64_t rank)
                             {
                                 m_awaitingStorage = false;
                                 m_server.SubmissionFinished(rank > 0);
                                 if (m_closed)
                                     return;
                                 Touch();
                                 Send(EncodeRankAnswer(ClampToInt32(rank)));
                             });
}

void Connection::Send(std::vector<std::uint8_t> frame)
{
    m_outgoing = std::move(frame);
    m_writing = true;
    auto self = shared_from_this();
    asio::async_write(m_socket, asio::buffer(m_outgoing),
                      [this, self](const asio::error_code& error, std::size_t)
                      {
                          m_writing = false;
                          if (m_closed)
                              return;
                          if (error)
                          {
                              Close();
                              return;
                          }
                          Touch();
                          ServeBuffered();
                      });
}

void Connection::Touch()
{
    m_idleDeadline = std::chrono::steady_clock::now() + Seconds(m_server.Config().idleTimeoutSeconds);
}

void Connection::WaitForIdleDeadline()
{
    // Re-arming a timer for every request costs a cancelled wait each time; instead the timer
    // wakes at the deadline it was set for and, if the deadline has moved on, sleeps again.
    m_idleTimer.expires_at(m_idleDeadline);
    auto self = shared_from_this();
    m_idleTimer.async_wait(
        [this, self](const asio::error_code& error)
        {
            if (error || m_closed)
                return;
            if (m_awaitingStorage)
                Touch();
            if (std::chrono::steady_clock::now() < m_idleDeadline)
            {
                WaitForIdleDeadline();
                return;
            }
            Refuse("idle for too long (" + std::to_string(m_decoder.Buffered()) + " bytes of an unfinished frame)");
        });
}

void Connection::ArmLifetimeTimer()
{
    m_lifetimeTimer.expires_after(Seconds(m_server.Config().lifetimeSeconds));
    auto self = shared_from_this();
    m_lifetimeTimer.async_wait(
        [this, self](const asio::error_code& error)
        {
            if (error || m_closed)
                return;
            m_expired = true;
            if (!m_awaitingStorage && !m_writing)
                CloseIfDue();
        });
}

} // namespace scoreserver
