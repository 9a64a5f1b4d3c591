#include "net/SessionClient.hpp"

#include "net/AnswerFrame.hpp"
#include "net/HostResolver.hpp"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

namespace
{
/// The longest a wait goes without looking whether it has been abandoned.
const sf::Time WAIT_SLICE = sf::milliseconds(20);

/// Waits up to `milliseconds` for a connection attempt on `socket` to end: 1 when it has (either
/// way), 0 when it has not yet, -1 on an error of the wait itself.
int WaitForConnectAttempt(sf::SocketHandle socket, int milliseconds)
{
#ifdef _WIN32
    // select, not WSAPoll: Windows reports a refused connection only in the exception set.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = ::select(0, nullptr, &writable, &failed, &wait);
    return ready == SOCKET_ERROR ? -1 : (ready > 0 ? 1 : 0);
#else
    pollfd watch{};
    watch.fd = socket;
    watch.events = POLLOUT;
    const int ready = ::poll(&watch, 1, milliseconds);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    return ready > 0 ? 1 : 0;
#endif
}

/// The socket's pending error (0 when the connection was made); false when it cannot be read.
bool PendingError(sf::SocketHandle socket, int& error)
{
#ifdef _WIN32
    int size = sizeof(error);
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0;
#else
    socklen_t size = sizeof(error);
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0;
#endif
}
} // namespace

SessionClient* SessionClient::Instance()
{
    static SessionClient* instance = new SessionClient(ScoreServerAddress::FromEnvironment());
    return instance;
}

SessionClient::SessionClient(ScoreServerAddress server)
    : m_server(std::move(server))
{
}

void SessionClient::LogRead()
{
    std::cout << "[ Read ]" << std::endl;
}

void SessionClient::LogWrite()
{
    std::cout << "[ Write ]" << std::endl;
}

void SessionClient::SetTimeouts(sf::Time connectTimeout, sf::Time answerTimeout)
{
    m_connectTimeout = connectTimeout;
    m_answerTimeout = answerTimeout;
}

sf::Socket::Status SessionClient::Connect()
{
    if (connected)
        return sf::Socket::Done;

    // The connect timeout covers the name lookup and the connection together.
    const sf::Clock clock;
    sf::IpAddress address;
    switch (HostResolver::Resolve(m_server.host, m_connectTimeout, address))
    {
    case HostResolver::Outcome::Resolved:
        break;
    case HostResolver::Outcome::Unknown:
        std::cout << "Unknown score server host " << m_server.host << std::endl;
        return sf::Socket::Error;
    case HostResolver::Outcome::TimedOut:
        std::cout << "No address for score server host " << m_server.host << " in time" << std::endl;
        return sf::Socket::NotReady;
    }
    const sf::Time remaining = m_connectTimeout - clock.getElapsedTime();
    if (remaining <= sf::Time::Zero || m_abandoned)
        return sf::Socket::NotReady;
    // The socket stays non-blocking: the connection opens while this waits for it in short
    // slices, so that the wait can be abandoned; sending and receiving are bounded the same way.
    setBlocking(false);
    sf::Socket::Status status = connect(address, m_server.port, remaining);
    if (status == sf::Socket::NotReady)
        status = WaitUntilConnected(remaining);
    if (status == sf::Socket::Done)
        OnConnected();
    else
        disconnect();
    return status;
}

sf::Socket::Status SessionClient::Exchange(BasicPacket& packet)
{
    if (!connected)
        return sf::Socket::Disconnected;
    // The server closes connections that stay idle (a player reading the online table); find
    // that out before sending, so that the request goes over a fresh connection instead of
    // getting lost.
    if (HasGoneStale())
    {
        Disconnect();
        const sf::Socket::Status reconnected = Connect();
        if (reconnected != sf::Socket::Done)
            return reconnected;
    }
    const sf::Clock clock;
    AnswerFrame frame;
    const bool whole = !m_abandoned && SendAll(packet.Frame(), clock) && ReceiveFrame(frame, clock);
    packet.clear();
    if (!whole)
        Disconnect();
    else if (!frame.Body().empty())
        packet.onReceive(frame.Body().data(), frame.Body().size());
    return sf::Socket::Done;
}

sf::Socket::Status SessionClient::WaitUntilConnected(sf::Time limit)
{
    const sf::Clock clock;
    while (!m_abandoned)
    {
        const sf::Time remaining = limit - clock.getElapsedTime();
        if (remaining <= sf::Time::Zero)
            return sf::Socket::NotReady;
        const int ready = WaitForConnectAttempt(getHandle(), std::min(WAIT_SLICE, remaining).asMilliseconds() + 1);
        if (ready < 0)
            return sf::Socket::Error;
        if (ready == 0)
            continue;
        // The attempt has ended; the socket's pending error tells how.
        int error = 0;
        if (!PendingError(getHandle(), error) || error != 0)
            return sf::Socket::Error;
        return sf::Socket::Done;
    }
    return sf::Socket::NotReady;
}

bool SessionClient::HasGoneStale()
{
    sf::SocketSelector selector;
    selector.add(*this);
    // Between exchanges nothing is due from the server: a quiet socket is a healthy one.
    // (A zero timeout would make the selector wait forever.)
    if (!selector.wait(sf::microseconds(1)))
        return false;
    // Readable means the server hung up or sent bytes nobody asked for: either way the stream
    // cannot be trusted any more.
    char byte = 0;
    std::size_t received = 0;
    receive(&byte, 1, received);
    return true;
}

bool SessionClient::SendAll(const std::vector<char>& bytes, const sf::Clock& clock)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        std::size_t sent = 0;
        const sf::Socket::Status status = send(bytes.data() + done, bytes.size() - done, sent);
        done += sent;
        if (status == sf::Socket::Done)
            return true;
        if (status != sf::Socket::Partial && status != sf::Socket::NotReady)
            return false;
        if (clock.getElapsedTime() >= m_answerTimeout || m_abandoned)
            return false;
        // The send buffer is full: the server is not reading. Give it a moment.
        sf::sleep(sf::milliseconds(1));
    }
    return true;
}

bool SessionClient::ReceiveFrame(AnswerFrame& frame, const sf::Clock& clock)
{
    char buffer[4096];
    while (frame.Missing() > 0)
    {
        std::size_t received = 0;
        const sf::Socket::Status status = receive(buffer, std::min(frame.Missing(), sizeof(buffer)), received);
        if (status == sf::Socket::Done)
            frame.Append(buffer, received);
        else if (status != sf::Socket::NotReady || !WaitUntilReadable(clock))
            return false;
    }
    return frame.IsComplete();
}

bool SessionClient::WaitUntilReadable(const sf::Clock& clock)
{
    sf::SocketSelector selector;
    selector.add(*this);
    while (!m_abandoned)
    {
        const sf::Time remaining = m_answerTimeout - clock.getElapsedTime();
        // A zero timeout would make the selector wait forever.
        if (remaining <= sf::Time::Zero)
            return false;
        if (selector.wait(std::min(WAIT_SLICE, remaining)))
            return true;
    }
    return false;
}

std::optional<sf::Int32> SessionClient::RequestScoreCount()
{
    BasicPacket packet = MakeCountRequest();
    Exchange(packet);
    return ReadAnswerValue(packet, PACKET_COUNT_ANSWER);
}

std::optional<std::vector<ScoreRecord>> SessionClient::RequestScorePage(int page)
{
    BasicPacket packet = MakePageRequest(page);
    Exchange(packet);
    return ReadPageAnswer(packet);
}

ScoreSubmission SessionClient::SubmitScore(sf::Socket::Status connectStatus, sf::Int32 finalScore,
                                           const std::string& playerName)
{
    BasicPacket packet = MakeScoreSubmission(finalScore, playerName);
    if (connectStatus == sf::Socket::NotReady || connectStatus == sf::Socket::Disconnected
        || connectStatus == sf::Socket::Error)
        return {connectStatus, std::nullopt};
    // A connection that has to be opened afresh and cannot be fails like the first connect.
    const sf::Socket::Status status = Exchange(packet);
    if (status != sf::Socket::Done)
        return {status, std::nullopt};
    return {sf::Socket::Done, ReadAnswerValue(packet, PACKET_RANK_ANSWER)};
}
