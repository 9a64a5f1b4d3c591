/*
 * Runs one client's conversation as a loop of asynchronous steps: read bytes, cut a frame out of
 * them, serve it, write the answer, look for the next frame. ServeBuffered is the centre; OnRead
 * enters it when no answer is pending, and the end of a write in Send enters it again. The flags
 * m_awaitingStorage, m_throttled and m_writing mark a pending answer and hold the loop back
 * meanwhile. Five timers run beside it, and their handlers check m_closed before acting. These
 * flags have no lock, so the handlers of one connection must not run at the same time.
 */
#include "server/Connection.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include <asio/write.hpp>

#include "server/GameMessages.hpp"
#include "server/Log.hpp"
#include "server/Protocol.hpp"
#include "server/ScoreServer.hpp"
#include "server/VerifiedGames.hpp"

namespace scoreserver
{
namespace
{

// Bounds the upper end only: 3,000,000,000 becomes 2,147,483,647, and smaller values pass
// unchanged.
std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
}

/// Bytes read ahead while an answer is pending: enough for a few pipelined requests.
constexpr std::size_t kReadAheadWhileBusy = 4096;

// Keeps fractions of a second, so 0.25 gives 250 ms; a plain cast to whole seconds would make that
// 0.
std::chrono::steady_clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

// The timers take their executor from m_socket, not from the parameter, which has been moved from
// by then. This relies on m_socket being declared before them in the class.
Connection::Connection(ScoreServer& server, asio::ip::tcp::socket socket, std::string peer,
                       AddressLimits::Client client)
    : m_server(server)
    , m_socket(std::move(socket))
    , m_idleTimer(m_socket.get_executor())
    , m_lifetimeTimer(m_socket.get_executor())
    , m_storageTimer(m_socket.get_executor())
    , m_throttleTimer(m_socket.get_executor())
    , m_frameTimer(m_socket.get_executor())
    , m_peer(std::move(peer))
    , m_client(std::move(client))
{
}

// Separate from the constructor because the handlers set up here need shared_from_this, which
// works only once a shared_ptr owns the object.
void Connection::Start()
{
    // Must come before WaitForIdleDeadline, which arms its timer at m_idleDeadline: left at its
    // default, that time is already past and the connection would be closed as idle.
    Touch();
    WaitForIdleDeadline();
    ArmLifetimeTimer();
    ReadMore();
}

// May be called repeatedly; the first call does the work. Handlers still queued hold their own
// reference to the connection, find m_closed set and return.
void Connection::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Errors do not matter here: the peer may have gone already, or the socket may have been moved
    // away by GuardPartialFrame.
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
    m_idleTimer.cancel();
    m_lifetimeTimer.cancel();
    m_storageTimer.cancel();
    m_throttleTimer.cancel();
    m_frameTimer.cancel();
    m_server.ReleaseFrameMemory(m_frameCharge);
    m_frameCharge = 0;
    m_server.Forget(this);
}

// With a submission or a write in flight only the flag is set, and CloseIfDue closes once the
// answer is written. A request waiting for its read budget does not hold the closing back and is
// dropped.
void Connection::Drain()
{
    m_draining = true;
    if (!m_awaitingStorage && !m_writing)
        Close();
}

// The closing is counted whether or not the limits let its line into the log. The check of
// m_closed keeps one connection from being counted twice.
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

// Draining is looked at first, so a connection closed by a shutdown is neither counted nor logged,
// even if its lifetime is over too.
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

// At most one read is in flight, because all reads share m_readBuffer and a second would overwrite
// the first. That lets callers ask for more without knowing whether a read is already running.
void Connection::ReadMore()
{
    if (m_reading || m_closed)
        return;
    m_reading = true;
    auto self = shared_from_this();
    m_socket.async_read_some(asio::buffer(m_readBuffer),
                             [this, self](const asio::error_code& error, std::size_t size) { OnRead(error, size); });
}

void Connection::OnRead(const asio::error_code& error, std::size_t size)
{
    m_reading = false;
    if (m_closed)
        return;
    if (error)
    {
        // A client leaving between requests, or while its submission waits, is the normal end;
        // leaving mid-frame is not.
        if (m_decoder.Buffered() > 0)
            Refuse("disconnected in the middle of a frame (" + std::to_string(m_decoder.Buffered())
                   + " bytes pending)");
        else
            Close();
        return;
    }
    m_decoder.Append(m_readBuffer.data(), size);
    // Bytes that arrive now are kept in the decoder but not served. With 4,000 bytes held another
    // read is started; with 4,096 or more it is not, and reading goes on after the answer, through
    // ServeBuffered.
    if (m_awaitingStorage || m_writing || m_throttled)
    {
        // The next request waits for this answer; reading on (a bounded amount) only notices a
        // hang-up.
        if (m_decoder.Buffered() < kReadAheadWhileBusy)
            ReadMore();
        return;
    }
    ServeBuffered();
}

// Takes at most one frame per call. Further frames already in the decoder are reached when the
// answer's write ends, so they need no new read, and the stack does not grow with their number.
void Connection::ServeBuffered()
{
    if (CloseIfDue())
        return;
    Frame frame;
    switch (m_decoder.Next(frame))
    {
    case FrameDecoder::Status::NeedMore:
        if (GuardPartialFrame())
            ReadMore();
        return;
    case FrameDecoder::Status::TooLarge:
        Refuse("frame longer than " + std::to_string(kMaxFrameBody) + " bytes");
        return;
    case FrameDecoder::Status::TooSmall:
        Refuse("frame too short to hold a message type");
        return;
    case FrameDecoder::Status::TooLargeForType:
        Refuse("frame longer than its message type allows");
        return;
    case FrameDecoder::Status::UnknownType:
        Refuse(Describe(Request::Error::UnknownId));
        return;
    case FrameDecoder::Status::OversizedSubmission:
        // Refused like any other game that cannot be ranked: the client keeps its connection.
        Touch();
        m_server.CountRequest();
        Send(EncodeVerdict(0, Verdict::TooLarge, 0));
        return;
    case FrameDecoder::Status::FrameReady:
        break;
    }
    // Done before serving, so that neither the frame's deadline nor its share of the memory budget
    // lasts into the time spent on the answer.
    FrameTaken();
    Touch();
    if (IsGameMessage(frame.id))
    {
        ServeGame(frame);
        return;
    }
    const Request request = ParseRequest(frame);
    if (request.kind == Request::Kind::Invalid)
    {
        Refuse(Describe(request.error));
        return;
    }
    m_server.CountRequest();
    // Submissions bypass the read budget. The other requests may wait for it, so the lambda copies
    // the request: the local one is gone by the time a delayed call runs.
    if (request.kind == Request::Kind::Submit)
        Serve(request);
    else
        WhenReadAllowed([this, request] { Serve(request); });
}

bool Connection::GuardPartialFrame()
{
    const std::size_t declared = m_decoder.DeclaredSize();
    // Charges just the difference. A declared 60,000 bytes with nothing held takes 60,000; the
    // next partial read of the same frame finds the charge equal and takes nothing more.
    if (declared > m_frameCharge)
    {
        if (!m_server.TakeFrameMemory(declared - m_frameCharge))
        {
            if (m_server.Limits().ShouldLogClosing(m_client, std::chrono::steady_clock::now()))
                LogLine("told " + m_peer + " the server is busy: no memory left for frames not yet whole");
            m_server.CountClosedClient();
            // The socket is handed over before Close, which would otherwise shut it down before
            // the busy answer could go out. Close then cleans up the rest: timers, frame charge
            // and the server's record of the connection.
            m_server.AnswerBusy(std::move(m_socket));
            Close();
            return false;
        }
        m_frameCharge = declared;
        m_decoder.ReserveFrame();
    }
    // Armed once per frame, not per read, so a client sending a few bytes at a time cannot push
    // the deadline on.
    if (m_decoder.Buffered() > 0 && !m_frameTimerArmed)
    {
        m_frameTimerArmed = true;
        m_frameTimer.expires_after(Seconds(m_server.Config().frameTimeoutSeconds));
        auto self = shared_from_this();
        const std::uint64_t frame = m_framesTaken;
        m_frameTimer.async_wait(
            [this, self, frame](const asio::error_code& error)
            {
                // Cancelling does not recall a handler that is already queued, so the frame number
                // decides. A wait set when m_framesTaken was 3 does nothing once the frame is
                // complete and the count is 4, even if the next frame is partly there.
                if (error || m_closed || frame != m_framesTaken || m_decoder.Buffered() == 0)
                    return;
                Refuse("a frame not whole within " + std::to_string(m_server.Config().frameTimeoutSeconds) + " s ("
                       + std::to_string(m_decoder.Buffered()) + " bytes of it)");
            });
    }
    return true;
}

void Connection::FrameTaken()
{
    ++m_framesTaken;
    m_frameTimerArmed = false;
    m_frameTimer.cancel();
    m_server.ReleaseFrameMemory(m_frameCharge);
    m_frameCharge = 0;
}

void Connection::ServeGame(const Frame& frame)
{
    GameRequest request = ParseGameRequest(frame);
    if (request.kind == GameRequest::Kind::Invalid)
    {
        Refuse(request.error ? request.error : "not a request of verified games");
        return;
    }
    // Null when this server offers no verified games. ServeGameRead dereferences the same pointer
    // unchecked and relies on this test.
    VerifiedGames* games = m_server.Games();
    if (games == nullptr)
    {
        Refuse("verified games are not served here");
        return;
    }
    m_server.CountRequest();
    switch (request.kind)
    {
    case GameRequest::Kind::Start:
        Send(games->Start(m_client, request.level));
        return;
    case GameRequest::Kind::DailyStart:
        Send(games->StartDaily(m_client));
        return;
    case GameRequest::Kind::Submit:
        SubmitGame(*games, request);
        return;
    case GameRequest::Kind::LevelCount:
    case GameRequest::Kind::LevelPage:
    case GameRequest::Kind::Replay:
    case GameRequest::Kind::DailyPage:
    case GameRequest::Kind::DailyReplay:
    {
        // A replay draws on the read budget by its size: a 12-byte request answered with 64 KB.
        const std::size_t replayBytes =
            request.kind == GameRequest::Kind::Replay        ? games->ReplaySize(request.level, request.rank)
            : request.kind == GameRequest::Kind::DailyReplay ? games->DailyReplaySize(request.day, request.rank)
                                                             : 0;
        // A count or a page costs 1. A replay of twice kReadTokenBytes costs 1 + 2 = 3, so large
        // replays use up the budget faster.
        const double cost = 1.0 + static_cast<double>(replayBytes) / AddressLimits::kReadTokenBytes;
        // Shared, so that copying the waiting function does not copy the request.
        auto read = std::make_shared<const GameRequest>(std::move(request));
        WhenReadAllowed([this, read] { ServeGameRead(*read); }, cost);
        return;
    }
    case GameRequest::Kind::Invalid:
        return;
    }
}

// Reached only for the five kinds that ServeGame queues, which is why the last branch can take
// Replay for granted.
void Connection::ServeGameRead(const GameRequest& request)
{
    VerifiedGames& games = *m_server.Games();
    if (request.kind == GameRequest::Kind::LevelCount)
        Send(games.CountAnswer(request.level));
    else if (request.kind == GameRequest::Kind::LevelPage)
        Send(games.PageAnswer(request.level, request.firstRank, request.lastRank));
    else if (request.kind == GameRequest::Kind::DailyPage)
        Send(games.DailyPageAnswer(request.day, request.firstRank, request.lastRank));
    else if (request.kind == GameRequest::Kind::DailyReplay)
        Send(games.DailyReplayAnswer(request.day, request.rank));
    else
        Send(games.ReplayAnswer(request.level, request.rank));
}

void Connection::SubmitGame(VerifiedGames& games, const GameRequest& request)
{
    // The answer comes once the game is played again and stored: meanwhile the connection waits
    // as for a stored score, reading a little to notice a hang-up.
    m_awaitingStorage = true;
    const std::uint64_t submission = ++m_submission;
    auto self = shared_from_this();
    games.Submit(m_client, m_peer, request,
                 [this, self, submission](std::vector<std::uint8_t> frame)
                 {
                     if (m_closed || submission != m_submission || !m_awaitingStorage)
                         return;
                     m_awaitingStorage = false;
                     Touch();
                     Send(std::move(frame));
                 });
    // The callback may already have run inside Submit. Then the flag is clear and the answer is
    // being written, and ServeBuffered will read on after it.
    if (m_awaitingStorage)
        ReadMore();
}

// Asks the budget, and either serves at once or sleeps for the time given and asks again. Waking
// is no permission in itself: the second request to the budget may bring another wait.
void Connection::WhenReadAllowed(std::function<void()> serve, double cost)
{
    const auto wait = m_server.Limits().TakeRead(m_client, std::chrono::steady_clock::now(), cost);
    if (wait == std::chrono::steady_clock::duration::zero())
    {
        m_throttled = false;
        serve();
        return;
    }
    // Keeps OnRead from serving later frames ahead of this one, and the idle timer from closing
    // the connection over a delay the server imposed.
    m_throttled = true;
    m_throttleTimer.expires_after(wait);
    auto self = shared_from_this();
    m_throttleTimer.async_wait(
        [this, self, serve = std::move(serve), cost](const asio::error_code& error) mutable
        {
            if (!error && !m_closed)
                WhenReadAllowed(std::move(serve), cost);
        });
    ReadMore();
}

void Connection::Serve(const Request& request)
{
    ScoreTable& table = m_server.Tables().Bare();
    switch (request.kind)
    {
    case Request::Kind::Count:
        Send(EncodeCountAnswer(ClampToInt32(table.Count())));
        return;
    case Request::Kind::Page:
        Send(m_server.PageAnswer(request.firstRank, request.lastRank));
        return;
    case Request::Kind::Submit:
        Submit(request);
        return;
    case Request::Kind::Invalid:
        return;
    }
}

void Connection::Submit(const Request& request)
{
    // Refused submissions get the protocol's answer for "no rank" and keep the connection. A bare
    // score is stored only where the operator asked for it: nobody can show it was played.
    if (!m_server.Config().acceptUnverified)
    {
        m_server.RefuseUnverified(m_client, m_peer);
        Send(EncodeRankAnswer(0));
        return;
    }
    if (!m_server.AdmitSubmission(m_client, m_peer, request.name))
    {
        Send(EncodeRankAnswer(0));
        return;
    }
    m_awaitingStorage = true;
    const std::uint64_t submission = ++m_submission;
    auto self = shared_from_this();
    m_server.Writer().Submit(NewScore{request.score, request.name},
                             [this, self, submission](std::int64_t rank)
                             {
                                 // Comes before the check below, so the server hears of the
                                 // outcome even when the client has left or was answered at the
                                 // deadline.
                                 m_server.SubmissionFinished(rank > 0);
                                 // The number matters as well as the flag. If submission 7 timed
                                 // out and 8 is now waiting, m_awaitingStorage is true again, and
                                 // only 7 != 8 keeps the late rank of 7 from being sent as the
                                 // answer to 8.
                                 if (m_closed || submission != m_submission || !m_awaitingStorage)
                                     return; // gone, or answered at its deadline already
                                 m_awaitingStorage = false;
                                 m_storageTimer.cancel();
                                 Touch();
                                 Send(EncodeRankAnswer(ClampToInt32(rank)));
                             });
    WaitForStorageDeadline();
    ReadMore();
}

void Connection::WaitForStorageDeadline()
{
    m_storageTimer.expires_after(Seconds(m_server.Config().storageTimeoutSeconds));
    auto self = shared_from_this();
    const std::uint64_t submission = m_submission;
    m_storageTimer.async_wait(
        [this, self, submission](const asio::error_code& error)
        {
            // The storage result and this deadline race; whichever comes first clears
            // m_awaitingStorage, and the other then returns without a second answer.
            if (error || m_closed || submission != m_submission || !m_awaitingStorage)
                return;
            // The score may still be stored later; it was not acknowledged, which is all a rank
            // of 0 says.
            m_awaitingStorage = false;
            m_server.SubmissionTimedOut(m_client, m_peer);
            Touch();
            Send(EncodeRankAnswer(0));
        });
}

void Connection::Send(std::vector<std::uint8_t> frame)
{
    // asio::buffer refers to the bytes without copying them, so they must stay in the member until
    // the write ends. For the same reason a second Send must not start before then.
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
                          // Also where a draining or expired connection ends: ServeBuffered calls
                          // CloseIfDue before it looks at the next frame.
                          ServeBuffered();
                      });
}

// Called for whole frames and for answers, not for bytes received, so a trickle of partial data
// does not count as activity.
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
            // These delays are not the client's doing. A write in progress is left out, so a
            // client that does not read its answer still runs into the deadline.
            if (m_awaitingStorage || m_throttled)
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
            // With an answer in flight only m_expired is set, and the closing follows the write. A
            // request waiting for its read budget is not spared.
            if (!m_awaitingStorage && !m_writing)
                CloseIfDue();
        });
}

} // namespace scoreserver
