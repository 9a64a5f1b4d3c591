/*
 * Accepts TCP clients, applies the connection and submission limits, and writes a periodic
 * statistics line. A socket goes from Accept through Admit, by way of ReadProxyHeader if it comes
 * from a configured balancer, to AdmitFrom, which starts a Connection or hands the socket to
 * AnswerBusy. Listen starts the accept loop and two repeating timers; Shutdown stops them, drains
 * the connections and reports once the last has called Forget. The handlers share the connection
 * map, the in-flight count and the counters without locks, so they must run on one thread.
 */
#include "server/ScoreServer.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>

#include <asio/read.hpp>
#include <asio/write.hpp>

#include "server/Connection.hpp"
#include "server/Log.hpp"
#include "server/Protocol.hpp"
#include "server/ProxyHeader.hpp"
#include "server/VerifiedGames.hpp"

namespace scoreserver
{
namespace
{

// An IPv6 address goes in brackets, since its own colons would otherwise run into the one before
// the port.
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

// Folds ASCII letters by hand, whatever the process locale. Banned names are folded when stored
// and again when looked up; skipping either side would let a ban miss.
std::string Lowered(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

} // namespace

bool ScoreServer::IsBanned(const std::string& name) const
{
    return m_banned.count(Lowered(name)) > 0;
}

ScoreServer::ScoreServer(asio::io_context& io, const ServerConfig& config, LevelTables& tables, StorageWriter& writer)
    : m_config(config)
    , m_tables(tables)
    , m_writer(writer)
    , m_limits(config.addressLimits)
    , m_acceptor(io)
    , m_retryTimer(io)
    , m_statsTimer(io)
    , m_sweepTimer(io)
    , m_busyFrame(std::make_shared<const std::vector<std::uint8_t>>(EncodeServerBusy(kBusyRetrySeconds)))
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
    // Each step runs only if the one before left `ec` clear, so the message below gives the first
    // failure.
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
    // The bound endpoint is logged, not the requested one: with port 0 the system picks the port.
    LogLine("listening on " + Describe(m_acceptor.local_endpoint()));
    Accept();
    ScheduleStatistics();
    ScheduleSweep();
    return true;
}

void ScoreServer::Shutdown(std::function<void()> drained)
{
    // Set before anything is cancelled: the cancelled handlers run later and check it, so that
    // none of them starts a new accept or timer.
    m_shuttingDown = true;
    m_drained = std::move(drained);
    asio::error_code ignored;
    m_acceptor.close(ignored);
    m_retryTimer.cancel();
    m_statsTimer.cancel();
    m_sweepTimer.cancel();
    // A connection that closes while draining calls Forget, which erases from m_connections. The
    // copy keeps the loop's iterators valid and the connections alive.
    auto connections = m_connections;
    for (auto& entry : connections)
        entry.second->Drain();
    // With no client connected, no Forget call will come to report the end.
    CheckDrained();
}

void ScoreServer::CloseAll()
{
    auto connections = m_connections;
    for (auto& entry : connections)
        entry.second->Close();
}

// Gives back the address's connection place once: a repeated call finds no entry and returns
// before touching the limits. Erasing may destroy the connection, so its Client() is read first.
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
        // A moved-from std::function has an unspecified value, so the member is cleared
        // explicitly. The callback then runs once, even if it leads back here.
        auto drained = std::move(m_drained);
        m_drained = nullptr;
        drained();
    }
}

void ScoreServer::SetBannedNames(const std::vector<std::string>& banned)
{
    m_banned.clear();
    for (const std::string& name : banned)
        m_banned.insert(Lowered(name));
}

void ScoreServer::ApplyModeration(const std::vector<ModerationEvent>& events)
{
    // Events apply in list order: a ban followed by an unban of the same name leaves it allowed. A
    // ban changes only the set of names, and entries already in the tables stay until a Hide names
    // them.
    for (const ModerationEvent& event : events)
    {
        switch (event.kind)
        {
        case ModerationEvent::Kind::Hide:
            if (event.entry.id > 0)
                m_tables.Remove(event.entry);
            break;
        case ModerationEvent::Kind::Unhide:
            // An entry the storage thread has not read yet comes with its rows; adding it twice
            // changes nothing.
            if (event.entry.id > 0)
                m_tables.Add(event.entry);
            break;
        case ModerationEvent::Kind::Ban:
            m_banned.insert(Lowered(event.name));
            break;
        case ModerationEvent::Kind::Unban:
            m_banned.erase(Lowered(event.name));
            break;
        }
    }
}

// Returning true counts the submission in m_inFlight, so each admitted one needs exactly one
// SubmissionFinished call. Without it the count stays high and later submissions are refused.
bool ScoreServer::AdmitSubmission(const AddressLimits::Client& client, const std::string& peer, const std::string& name)
{
    const auto now = std::chrono::steady_clock::now();
    const char* refusal = nullptr;
    AddressLimits::Limit limit = AddressLimits::Limit::Submissions;
    // Full is given the in-flight count because those scores are admitted but not yet in the
    // table. The storage limit is twice the client limit: with maxConnections at 1000, a
    // submission that finds 2000 in flight is refused. TakeSubmission comes last, so a submission
    // refused for another reason does not use up the address's allowance.
    if (m_tables.Bare().Full(m_inFlight))
        refusal = "the table is full";
    else if (IsBanned(name))
        refusal = "a banned name";
    else if (m_inFlight >= 2 * static_cast<std::int64_t>(m_config.maxConnections))
        refusal = "storage is behind"; // a stalled store: timed-out submissions pile up no further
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

// One budget for all connections. A refused call reserves nothing; a granted one must be matched
// by ReleaseFrameMemory with the same size, since the unsigned total would wrap below zero.
// Filling the budget exactly is allowed: with 100 bytes left, 100 are granted and 101 refused.
bool ScoreServer::TakeFrameMemory(std::size_t bytes)
{
    if (m_frameMemory + bytes > m_config.frameMemoryBytes)
        return false;
    m_frameMemory += bytes;
    return true;
}

void ScoreServer::RefuseUnverified(const AddressLimits::Client& client, const std::string& peer)
{
    ++m_counters.refusedSubmissions;
    if (m_limits.ShouldLog(client, AddressLimits::Limit::Submissions, std::chrono::steady_clock::now()))
        LogLine(std::string("answered rank 0 to ") + peer + ": a bare score (only games played again are ranked)"
                + kNotAgain);
}

void ScoreServer::SubmissionFinished(bool stored)
{
    --m_inFlight;
    if (stored)
        ++m_counters.stored;
    else
        ++m_counters.refusedSubmissions;
}

std::vector<std::uint8_t> ScoreServer::PageAnswer(std::int32_t firstRank, std::int32_t lastRank)
{
    // The game's pages (ranks 1-10, 11-20, ...) of the top thousand: a hundred answers at most.
    constexpr std::int32_t kCachedRanks = 1000;
    constexpr std::int32_t kGamePage = 10;
    const auto encode = [&]
    {
        std::int64_t firstFound = 0;
        const std::vector<ScoreRecord> records = m_tables.Bare().Page(firstRank, lastRank, kMaxPageRecords, firstFound);
        return EncodePageAnswer(static_cast<std::int32_t>(firstFound), records);
    };
    // Ranks 11 to 20 pass, as (11 - 1) % 10 is 0 and 11 + 10 - 1 is 20; ranks 12 to 21 or 11 to 15
    // are encoded afresh. Clients choose the ranks, so caching arbitrary pairs would let the map
    // grow without bound. The range test comes first, which keeps the later sum from overflowing.
    if (firstRank < 1 || firstRank > kCachedRanks || (firstRank - 1) % kGamePage != 0
        || lastRank != firstRank + kGamePage - 1)
        return encode();
    // The first rank fills the upper 32 bits and the last rank the lower, so each pair has its own
    // key.
    const std::uint64_t key = static_cast<std::uint64_t>(firstRank) << 32 | static_cast<std::uint32_t>(lastRank);
    // A new entry has version 0, which the table's version might equal, so the empty frame is what
    // marks it as not yet filled.
    CachedPage& cached = m_pageCache[key];
    if (cached.frame.empty() || cached.version != m_tables.Bare().Version())
    {
        cached.frame = encode();
        cached.version = m_tables.Bare().Version();
    }
    return cached.frame;
}

// Leaves m_inFlight alone: the write may still finish, and until SubmissionFinished is called it
// counts toward the limit in AdmitSubmission.
void ScoreServer::SubmissionTimedOut(const AddressLimits::Client& client, const std::string& peer)
{
    ++m_counters.timedOutSubmissions;
    if (m_limits.ShouldLog(client, AddressLimits::Limit::Submissions, std::chrono::steady_clock::now()))
        LogLine("answered rank 0 to " + peer + ": storage did not answer within "
                + FormatSeconds(m_config.storageTimeoutSeconds) + kNotAgain);
}

// Takes one socket, then starts the next accept from the handler. After an error AcceptLater does
// that instead, so a single accept is pending at a time.
void ScoreServer::Accept()
{
    m_acceptor.async_accept(
        [this](const asio::error_code& error, asio::ip::tcp::socket socket)
        {
            // Comes before the error test because Shutdown closes the acceptor, which ends the
            // pending accept with an error that is neither logged nor retried.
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
    const asio::ip::address address = remote.address();
    // The socket's own peer address decides, not the bytes received. A balancer outside these
    // ranges is treated as one player, and its clients share one address's limits.
    if (std::any_of(m_config.proxyFrom.begin(), m_config.proxyFrom.end(),
                    [&address](const AddressRange& range) { return range.Contains(address); }))
    {
        ReadProxyHeader(std::move(socket), remote);
        return;
    }
    AdmitFrom(std::move(socket), address, Describe(remote));
}

namespace
{

/// A balancer's connection whose PROXY header is on its way.
struct ProxyRead
{
    explicit ProxyRead(asio::ip::tcp::socket s)
        : socket(std::move(s))
        , timer(socket.get_executor())
    {
    }
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(ProxyHeader::kFixedSize);
};

} // namespace

// Reads in two steps, because the fixed part tells how many bytes follow. The handlers share
// ownership of `read`, which keeps the socket, timer and buffer alive until the last of them is
// done.
void ScoreServer::ReadProxyHeader(asio::ip::tcp::socket socket, const asio::ip::tcp::endpoint& balancer)
{
    auto read = std::make_shared<ProxyRead>(std::move(socket));
    const std::string via = Describe(balancer);
    const auto refuse = [this, read, via](const std::string& why)
    {
        asio::error_code ignored;
        read->timer.cancel();
        read->socket.close(ignored);
        ++m_counters.refusedConnections;
        LogLine("refused " + via + ": " + why);
    };
    // A balancer sends the header at once; one that does not is not waited for.
    read->timer.expires_after(std::chrono::seconds(5));
    // One deadline covers both reads. On expiry only the socket is closed: the pending read then
    // fails and its handler calls `refuse`, so a timeout is counted and logged in the same place
    // as other failures.
    read->timer.async_wait(
        [read](const asio::error_code& error)
        {
            asio::error_code ignored;
            if (!error)
                read->socket.close(ignored);
        });
    asio::async_read(
        read->socket, asio::buffer(read->bytes),
        [this, read, via, refuse, balancer](const asio::error_code& error, std::size_t)
        {
            std::size_t block = 0;
            if (error || m_shuttingDown)
            {
                refuse("no PROXY header from a trusted balancer");
                return;
            }
            const ProxyHeader::Status fixed = ProxyHeader::ReadFixed(read->bytes.data(), block);
            if (fixed != ProxyHeader::Status::Valid)
            {
                refuse("no valid PROXY v2 header from a trusted balancer");
                return;
            }
            // Growing the vector may move its bytes, so the pointer for the second read is taken
            // afterwards. A block of 12 makes 28 bytes in all, read from offset 16; a block of 0
            // completes without waiting for data.
            read->bytes.resize(ProxyHeader::kFixedSize + block);
            asio::async_read(
                read->socket, asio::buffer(read->bytes.data() + ProxyHeader::kFixedSize, block),
                [this, read, via, refuse, balancer](const asio::error_code& blockError, std::size_t)
                {
                    bool hasSource = false;
                    asio::ip::address source;
                    std::uint16_t port = 0;
                    if (blockError || m_shuttingDown
                        || ProxyHeader::Read(read->bytes.data(), read->bytes.size(), hasSource, source, port)
                               != ProxyHeader::Status::Valid)
                    {
                        refuse("no valid PROXY v2 header from a trusted balancer");
                        return;
                    }
                    // The deadline ends here, before the socket moves on. With a source, the
                    // limits apply to the player's address, while the log text names both player
                    // and balancer.
                    read->timer.cancel();
                    if (!hasSource)
                        AdmitFrom(std::move(read->socket), balancer.address(), via);
                    else
                        AdmitFrom(std::move(read->socket), source,
                                  Describe(asio::ip::tcp::endpoint(source, port)) + " via " + via);
                });
        });
}

void ScoreServer::AdmitFrom(asio::ip::tcp::socket socket, const asio::ip::address& address, const std::string& peer)
{
    const AddressLimits::Client client = m_limits.Identify(address);
    const auto now = std::chrono::steady_clock::now();
    std::string refusal;
    // Tested before OpenConnection, which takes a place for the address: a client refused here has
    // none to give back. For an admitted client, Forget returns it.
    if (m_connections.size() >= m_config.maxConnections)
    {
        refusal = std::to_string(m_config.maxConnections) + " clients already connected";
    }
    else if (!m_limits.OpenConnection(client, now))
    {
        // Logged here with `refusal` left empty, so the common path below does not ask ShouldLog a
        // second time.
        if (m_limits.ShouldLog(client, AddressLimits::Limit::Connections, now))
            LogLine("refused " + peer + ": " + std::to_string(m_config.addressLimits.connections)
                    + " connections from this address already" + kNotAgain);
    }
    else
    {
        ++m_counters.accepted;
        auto connection = std::make_shared<Connection>(*this, std::move(socket), peer, client);
        // The map owns the connection until Forget. It is entered before Start, so that a
        // connection closing at once is found there and gives its place back.
        m_connections.emplace(connection.get(), connection);
        connection->Start();
        return;
    }
    ++m_counters.refusedConnections;
    if (!refusal.empty() && m_limits.ShouldLog(client, AddressLimits::Limit::Connections, now))
        LogLine("refused " + peer + ": " + refusal + kNotAgain);
    AnswerBusy(std::move(socket));
}

namespace
{

/// A socket being told "busy": it holds no client place, only a descriptor for a second at most.
struct BusyAnswer
{
    explicit BusyAnswer(asio::ip::tcp::socket s)
        : socket(std::move(s))
        , timer(socket.get_executor())
    {
    }
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    std::array<std::uint8_t, 512> discard{};
};

// Reads again after each success until a read fails. A socket still open then means the client
// ended the connection; a closed one means `finished` has already run, and a second run would
// lower m_busyAnswers twice.
void DiscardUntilClosed(const std::shared_ptr<BusyAnswer>& busy, const std::function<void()>& finished)
{
    busy->socket.async_read_some(asio::buffer(busy->discard),
                                 [busy, finished](const asio::error_code& error, std::size_t)
                                 {
                                     if (!error)
                                         DiscardUntilClosed(busy, finished);
                                     else if (busy->socket.is_open())
                                         finished();
                                 });
}

} // namespace

void ScoreServer::AnswerBusy(asio::ip::tcp::socket socket)
{
    asio::error_code ignored;
    // Sockets being answered are not in m_connections and do not count toward maxConnections,
    // hence a cap of their own.
    if (m_busyAnswers >= kMaxBusyAnswers || m_shuttingDown)
    {
        socket.close(ignored);
        return;
    }
    ++m_busyAnswers;
    auto busy = std::make_shared<BusyAnswer>(std::move(socket));
    // The request the client sends meanwhile is read and dropped: closing a socket with unread
    // bytes would reset the connection, and the reset could overtake the answer.
    const auto finished = [this, busy]
    {
        asio::error_code ignoredError;
        busy->timer.cancel();
        busy->socket.close(ignoredError);
        --m_busyAnswers;
    };
    asio::async_write(busy->socket, asio::buffer(*m_busyFrame),
                      [busy, finished, frame = m_busyFrame](const asio::error_code& error, std::size_t)
                      {
                          if (error)
                          {
                              finished();
                              return;
                          }
                          asio::error_code ignoredError;
                          // Shutting down only the sending side lets the client see the end of the
                          // answer while its bytes are still read. The timer limits that wait to
                          // one second from here.
                          busy->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignoredError);
                          busy->timer.expires_after(std::chrono::seconds(1));
                          busy->timer.async_wait(
                              [busy, finished](const asio::error_code& timerError)
                              {
                                  if (!timerError && busy->socket.is_open())
                                      finished();
                              });
                          DiscardUntilClosed(busy, finished);
                      });
}

void ScoreServer::AcceptLater()
{
    // A lasting failure thus costs about ten attempts and log lines a second.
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
    // The interval may be a fraction such as 0.5, and a floating-point duration converts to the
    // clock's whole ticks only by an explicit cast.
    m_statsTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_config.statsIntervalSeconds)));
    m_statsTimer.async_wait(
        [this](const asio::error_code& error)
        {
            // Cancelling cannot recall a handler already queued as successful, so the flag is
            // tested too; otherwise the timer would start again after Shutdown. The sweep does the
            // same.
            if (error || m_shuttingDown)
                return;
            WriteStatistics();
            ScheduleStatistics();
        });
}

void ScoreServer::ScheduleSweep()
{
    m_sweepTimer.expires_after(std::chrono::seconds(10));
    m_sweepTimer.async_wait(
        [this](const asio::error_code& error)
        {
            if (error || m_shuttingDown)
                return;
            m_limits.Sweep(std::chrono::steady_clock::now());
            ScheduleSweep();
        });
}

void ScoreServer::WriteStatistics()
{
    // Done first so that the tracked-address figure below leaves out addresses just forgotten.
    m_limits.Sweep(std::chrono::steady_clock::now());
    const Counters& c = m_counters;
    LogLine("statistics: " + std::to_string(m_connections.size()) + " connections open; in the last "
            + FormatSeconds(m_config.statsIntervalSeconds) + " " + std::to_string(c.accepted) + " accepted, "
            + std::to_string(c.requests) + " requests, " + std::to_string(c.stored) + " bare scores stored, "
            + std::to_string(c.refusedConnections) + " connections refused, " + std::to_string(c.refusedSubmissions)
            + " submissions refused, " + std::to_string(c.timedOutSubmissions) + " submissions timed out, "
            + std::to_string(c.closedClients) + " clients closed, "
            + (m_games != nullptr ? m_games->TakeStatistics() : std::string("no games served")) + "; "
            + "scores in the tables: " + std::to_string(m_tables.Bare().Count()) + " bare, "
            + std::to_string(m_tables.Table(2).Count()) + " easy, " + std::to_string(m_tables.Table(3).Count())
            + " medium, " + std::to_string(m_tables.Table(4).Count()) + " hard; "
            + std::to_string(m_limits.TrackedAddresses()) + " addresses tracked");
    // Starts the next interval. `c` refers to m_counters, so the reset must follow the log line;
    // open connections and table sizes are current totals and are not reset.
    m_counters = Counters{};
}

} // namespace scoreserver
