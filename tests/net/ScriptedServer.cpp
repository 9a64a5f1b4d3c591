/*
 * Runs a small TCP server on its own thread that plays a fixed list of replies, and builds the
 * byte strings the tests send and compare. The thread serves one connection at a time: it reads a
 * length-prefixed request, records it, sends the next reply, then keeps the connection, closes it
 * or stalls. The place in the script carries over to the next connection. Tests see the thread's
 * progress through atomics and a request list behind a mutex, and m_stop ends its waits.
 */
#include "ScriptedServer.hpp"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/TcpSocket.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <memory>
#include <stdexcept>

namespace
{

// The longest a selector waits before the stop flag is looked at again, and so roughly what a
// destructor may have to wait.
const sf::Time POLL = sf::milliseconds(20);

/// Reads exactly `size` bytes unless the peer goes away or the server is stopped.
bool ReadExactly(sf::TcpSocket& socket, char* bytes, std::size_t size, const std::atomic<bool>& stop)
{
    std::size_t done = 0;
    while (done < size)
    {
        sf::SocketSelector selector;
        selector.add(socket);
        if (stop)
            return false;
        // Waiting with a limit before receive() keeps the thread out of a blocking call that the
        // stop flag could not end.
        if (!selector.wait(POLL))
            continue;
        std::size_t received = 0;
        if (socket.receive(bytes + done, size - done, received) != sf::Socket::Done)
            return false;
        // TCP may deliver a message in pieces, so the count goes on from where the last piece
        // ended.
        done += received;
    }
    return true;
}

bool ReadRequest(sf::TcpSocket& socket, std::string& request, const std::atomic<bool>& stop)
{
    char length[4];
    if (!ReadExactly(socket, length, 4, stop))
        return false;
    sf::Uint32 size = 0;
    // The prefix is big-endian: 00 00 00 0C gives 12. Without the cast, a byte of 0x80 or more
    // could be negative and would overwrite the higher bits.
    for (char byte : length)
        size = (size << 8) | static_cast<unsigned char>(byte);
    std::string body(size, '\0');
    if (size > 0 && !ReadExactly(socket, &body[0], size, stop))
        return false;
    request = std::string(length, 4) + body;
    return true;
}

/// A stall lasts until the client leaves, but never longer than this, so that a client with no
/// bound of its own fails its test instead of hanging it.
const sf::Time LONGEST_STALL = sf::seconds(10);

/// True when the client went away, false when the stall ran out (or the server was stopped).
bool WaitForClientToLeave(sf::TcpSocket& socket, const std::atomic<bool>& stop)
{
    const sf::Clock clock;
    while (!stop && clock.getElapsedTime() < LONGEST_STALL)
    {
        sf::SocketSelector selector;
        selector.add(socket);
        if (!selector.wait(POLL))
            continue;
        // Whatever the client sends during a stall is thrown away and not recorded as a request;
        // reading serves to notice the closed connection.
        char sink[256];
        std::size_t received = 0;
        if (socket.receive(sink, sizeof(sink), received) != sf::Socket::Done)
            return true;
    }
    return false;
}

} // namespace

ScriptedServer::ScriptedServer(std::vector<ScriptStep> script)
    : m_script(std::move(script))
{
    // A listener cannot be copied, so the thread's lambda takes a share in it, which keeps the
    // port open after the constructor returns.
    auto listener = std::make_shared<sf::TcpListener>();
    if (listener->listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) != sf::Socket::Done)
        throw std::runtime_error("scripted server: cannot listen on 127.0.0.1");
    m_port = listener->getLocalPort();
    // Started last, once the port is bound and stored. A client can connect as soon as the
    // constructor is done, even before the thread first accepts.
    m_thread = std::thread(
        [this, listener]
        {
            std::size_t step = 0;
            while (!m_stop)
            {
                sf::SocketSelector selector;
                selector.add(*listener);
                if (!selector.wait(POLL))
                    continue;
                sf::TcpSocket client;
                if (listener->accept(client) != sf::Socket::Done)
                    continue;
                ++m_connections;
                std::string request;
                bool open = true;
                while (open && ReadRequest(client, request, m_stop))
                {
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_requests.push_back(request);
                    }
                    // A request beyond the end of the script is still recorded, but its connection
                    // is closed without a reply.
                    if (step >= m_script.size())
                        break;
                    const ScriptStep& current = m_script[step++];
                    if (!current.reply.empty())
                        client.send(current.reply.data(), current.reply.size());
                    // The conditional picks the counter to raise: the client's if it left, the
                    // server's if the limit or the stop flag ended the stall.
                    if (current.after == ScriptStep::Stall)
                        ++(WaitForClientToLeave(client, m_stop) ? m_stallsEndedByClient : m_stallsEndedByServer);
                    open = current.after == ScriptStep::KeepOpen;
                }
                client.disconnect();
            }
        });
}

ScriptedServer::~ScriptedServer()
{
    // The flag must be set before the join, since the thread's loop has no other way to end.
    m_stop = true;
    m_thread.join();
}

ScoreServerAddress ScriptedServer::Address() const
{
    ScoreServerAddress address;
    address.host = "127.0.0.1";
    address.port = m_port;
    return address;
}

std::vector<std::string> ScriptedServer::Requests() const
{
    // Hands out a copy made under the lock, so a test can index it while the thread appends
    // further requests.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int ScriptedServer::Connections() const
{
    return m_connections;
}

bool ScriptedServer::ClientEndedStalls(int count) const
{
    // Only waits for the server thread to see what already happened: the stall ends at the latest
    // after LONGEST_STALL, so this returns in any case.
    const sf::Clock clock;
    while (m_stallsEndedByClient + m_stallsEndedByServer < count && clock.getElapsedTime() < LONGEST_STALL * 2.f)
        sf::sleep(POLL);
    return m_stallsEndedByClient == count && m_stallsEndedByServer == 0;
}

std::string Int32Bytes(sf::Int32 value)
{
    // Shifting the unsigned form is well defined for negative values too: 1520 becomes F0 05 00 00
    // and -7 becomes F9 FF FF FF.
    const sf::Uint32 bits = static_cast<sf::Uint32>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((bits >> shift) & 0xFFu));
    return bytes;
}

std::string WireMessage(const std::string& body)
{
    const sf::Uint32 size = static_cast<sf::Uint32>(body.size());
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((size >> shift) & 0xFFu));
    return bytes + body;
}

std::string Answer(sf::Int32 id, const std::vector<sf::Int32>& values, const std::string& tail)
{
    std::string body = Int32Bytes(id);
    for (sf::Int32 value : values)
        body += Int32Bytes(value);
    return WireMessage(body + tail);
}

std::string PageRecord(sf::Int32 score, const std::string& name)
{
    // A name of 20 bytes or more fills the field and leaves no zero byte, while "ann" is followed
    // by 17 of them.
    std::string field = name.substr(0, 20);
    field.resize(20, '\0');
    return Int32Bytes(score) + field;
}
