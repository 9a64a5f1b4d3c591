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

} // namespace

Connection::Connection(ScoreServer& server, asio::ip::tcp::socket socket, std::string peer,
                       std::chrono::steady_clock::duration idleTimeout)
    : m_server(server)
    , m_socket(std::move(socket))
    , m_idleTimer(m_socket.get_executor())
    , m_peer(std::move(peer))
    , m_idleTimeout(idleTimeout)
{
}

void Connection::Start()
{
    ArmIdleTimer();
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
    m_server.Forget(this);
}

void Connection::Refuse(const std::string& reason)
{
    if (m_closed)
        return;
    LogLine("closed " + m_peer + ": " + reason);
    Close();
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
    ArmIdleTimer();
    const Request request = ParseRequest(frame);
    if (request.kind == Request::Kind::Invalid)
    {
        Refuse(Describe(request.error));
        return;
    }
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
    m_awaitingStorage = true;
    auto self = shared_from_this();
    const std::int32_t score = request.score;
    const NameField name = MakeNameField(request.name);
    m_server.Writer().Submit(NewScore{score, request.name},
                             [this, self, score, name](bool committed)
                             {
                                 m_awaitingStorage = false;
                                 if (!committed)
                                 {
                                     Refuse("the score could not be stored");
                                     return;
                                 }
                                 // Every committed score enters the table, also when its client has gone meanwhile.
                                 const std::int64_t rank = m_server.Table().Add(score, name);
                                 if (m_closed)
                                     return;
                                 ArmIdleTimer();
                                 Send(EncodeRankAnswer(ClampToInt32(rank)));
                             });
}

void Connection::Send(std::vector<std::uint8_t> frame)
{
    m_outgoing = std::move(frame);
    auto self = shared_from_this();
    asio::async_write(m_socket, asio::buffer(m_outgoing),
                      [this, self](const asio::error_code& error, std::size_t)
                      {
                          if (m_closed)
                              return;
                          if (error)
                          {
                              Close();
                              return;
                          }
                          ArmIdleTimer();
                          ServeBuffered();
                      });
}

void Connection::ArmIdleTimer()
{
    m_idleTimer.expires_after(m_idleTimeout);
    auto self = shared_from_this();
    m_idleTimer.async_wait(
        [this, self](const asio::error_code& error)
        {
            // A wait whose expiry was moved on may still complete without an error: check the time.
            if (error || m_closed || m_idleTimer.expiry() > std::chrono::steady_clock::now())
                return;
            if (m_awaitingStorage)
            {
                ArmIdleTimer();
                return;
            }
            Refuse("idle for too long (" + std::to_string(m_decoder.Buffered()) + " bytes of an unfinished frame)");
        });
}

} // namespace scoreserver
