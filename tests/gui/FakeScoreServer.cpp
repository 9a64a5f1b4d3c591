/*
 * Plays the server side of the score protocol with made-up tables, so that client code can be
 * tested over a real socket. The constructor starts a thread in Serve, which accepts a client and
 * calls ServeOne for each message until that returns false; ServeOne answers the plain table
 * messages and hands the other ids to ServeGame. A message is a big-endian length followed by a
 * little-endian id and its fields. The test's thread and the server's share the request lists and
 * the settable answers under m_mutex, while the stop flag, the connection count and the start
 * delay are atomics.
 */
#include "FakeScoreServer.hpp"

#include "net/protocol/WireProtocol.hpp"

#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace
{

// Limit of each single wait in ReadExactly, not of a whole message: a client that keeps sending a
// few bytes is not cut off.
constexpr float IdleSeconds = 5.0f;

// Works on the unsigned value so that negative numbers shift cleanly. 20821 is 0x5155 and goes out
// as 55 51 00 00.
void PutLittleEndian(std::vector<char>& bytes, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// Builds the value from the highest byte down. The cast to unsigned char matters: a byte of 0x80
// or more in a signed char would spread ones over the upper bits. The caller must have checked
// that four bytes are there.
std::int32_t GetLittleEndian(const char* bytes)
{
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<std::int32_t>(u);
}

/// Waits for bytes and reads exactly size of them; false on timeout or a closed connection.
bool ReadExactly(sf::TcpSocket& socket, char* out, std::size_t size)
{
    sf::SocketSelector selector;
    selector.add(socket);
    std::size_t done = 0;
    while (done < size)
    {
        if (!selector.wait(sf::seconds(IdleSeconds)))
            return false;
        // TCP is a stream, so one receive may bring only part of a message; done remembers how far
        // the buffer is filled.
        std::size_t received = 0;
        if (socket.receive(out + done, size - done, received) != sf::Socket::Done)
            return false;
        done += received;
    }
    return true;
}

// The length counts the four bytes of the id and the payload but not itself: an answer of one
// integer has length 8, sent as 00 00 00 08. Only this prefix is big-endian.
bool SendMessage(sf::TcpSocket& socket, std::int32_t id, const std::vector<char>& payload)
{
    const auto length = static_cast<std::uint32_t>(4 + payload.size());
    std::vector<char> bytes = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                               static_cast<char>(length >> 8), static_cast<char>(length)};
    PutLittleEndian(bytes, id);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return socket.send(bytes.data(), bytes.size()) == sf::Socket::Done;
}

} // namespace

FakeScoreServer::FakeScoreServer(unsigned short port, int entryCount, int rank)
    : m_entryCount(entryCount)
    , m_rank(rank)
{
    // If the port cannot be opened no thread starts, and IsListening tells the test so.
    m_listening = m_listener.listen(port, sf::IpAddress::LocalHost) == sf::Socket::Done;
    if (m_listening)
        m_thread = std::thread([this] { Serve(); });
}

FakeScoreServer::~FakeScoreServer()
{
    // The flag must be set before the join, or Serve would run on until its idle limit. The
    // listener is closed only after the thread has ended, because Serve waits on it and accepts
    // from it.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_listener.close();
}

// Like the other getters, this returns a copy made under the lock, so a test can look at it while
// the thread goes on adding requests.
std::vector<std::pair<int, int>> FakeScoreServer::PageRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pageRequests;
}

std::vector<std::pair<int, std::string>> FakeScoreServer::Submissions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_submissions;
}

std::vector<std::vector<int>> FakeScoreServer::DailyPageRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dailyPageRequests;
}

std::vector<int> FakeScoreServer::StartRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_startRequests;
}

std::vector<std::pair<std::string, std::string>> FakeScoreServer::GamesSubmitted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_games;
}

std::vector<std::vector<int>> FakeScoreServer::LevelPageRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_levelPageRequests;
}

std::vector<std::pair<int, int>> FakeScoreServer::ReplayRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replayRequests;
}

// Both change under one lock, so an answer cannot pair the new verdict with the old reason.
void FakeScoreServer::SetVerdict(int verdict, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_verdict = verdict;
    m_reason = reason;
}

// An empty payload stands for the built-in start answer, which is also the default.
void FakeScoreServer::SetStartPayload(const std::string& payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_startPayload = payload;
}

void FakeScoreServer::SetReplay(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replay = bytes;
}

void FakeScoreServer::Serve()
{
    sf::SocketSelector selector;
    selector.add(m_listener);
    // Short waits so that the destructor is never kept waiting long; the whole run is bounded.
    for (int idle = 0; !m_stop && idle < 50; ++idle)
    {
        // Fifty waits of 100 ms without a client, about five seconds, end the thread.
        if (!selector.wait(sf::milliseconds(100)))
            continue;
        sf::TcpSocket client;
        if (m_listener.accept(client) != sf::Socket::Done)
            continue;
        ++m_connections;
        // Ends when the client closes, stays silent too long, or sends something that ServeOne
        // does not answer. The socket then goes out of scope, which closes the connection.
        while (!m_stop && ServeOne(client))
        {
        }
        idle = 0;
    }
}

// Reads and answers one message. False means that the connection is over, whether by a read or
// send that failed or by a message not understood.
bool FakeScoreServer::ServeOne(sf::TcpSocket& client)
{
    char lengthBytes[4];
    if (!ReadExactly(client, lengthBytes, 4))
        return false;
    const std::uint32_t length = (static_cast<std::uint32_t>(static_cast<unsigned char>(lengthBytes[0])) << 24)
                                 | (static_cast<std::uint32_t>(static_cast<unsigned char>(lengthBytes[1])) << 16)
                                 | (static_cast<std::uint32_t>(static_cast<unsigned char>(lengthBytes[2])) << 8)
                                 | static_cast<std::uint32_t>(static_cast<unsigned char>(lengthBytes[3]));
    // Below 4 there is no room for the id; the upper limit keeps a nonsense prefix from asking for
    // a huge buffer. A submitted game, with its token, has to fit in it too.
    if (length < 4 || length > 64 * 1024)
        return false;
    std::vector<char> body(length);
    if (!ReadExactly(client, body.data(), body.size()))
        return false;
    const std::int32_t id = GetLittleEndian(body.data());
    std::vector<char> payload;
    if (id == 3)
    {
        PutLittleEndian(payload, m_entryCount);
        return SendMessage(client, 4, payload);
    }
    // 12 bytes are the id and two ranks. A shorter message falls through to ServeGame, which knows
    // no id 1 and so ends the connection.
    if (id == 1 && length >= 12)
    {
        const int first = GetLittleEndian(body.data() + 4);
        const int last = GetLittleEndian(body.data() + 8);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pageRequests.emplace_back(first, last);
        }
        PutLittleEndian(payload, 0);
        // The page is cut to the ranks that exist. With 12 entries a request for 11 to 20 gets
        // ranks 11 and 12, with scores 9989 and 9988; a page past the end gets no entries.
        for (int r = std::max(first, 1); r <= last && r <= m_entryCount; ++r)
        {
            PutLittleEndian(payload, 10000 - r);
            // Names take a fixed field of 20 bytes, filled up with zeros.
            char name[20] = {};
            const std::string text = "online" + std::to_string(r);
            std::memcpy(name, text.data(), std::min<std::size_t>(text.size(), sizeof name));
            payload.insert(payload.end(), name, name + sizeof name);
        }
        return SendMessage(client, 2, payload);
    }
    if (id == 5 && length >= 8)
    {
        const int score = GetLittleEndian(body.data() + 4);
        std::string name(body.data() + 8, body.size() - 8);
        // Drops the zeros after the name; without a zero, find gives npos and the whole rest is
        // the name.
        name = name.substr(0, name.find('\0'));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_submissions.emplace_back(score, name);
        }
        PutLittleEndian(payload, m_rank);
        return SendMessage(client, 6, payload);
    }
    return ServeGame(client, id, body);
}

// Sizes here are those of the fields after the id, and most must match exactly. ServeOne has
// already made sure that the body holds the four bytes of the id.
bool FakeScoreServer::ServeGame(sf::TcpSocket& client, std::int32_t id, const std::vector<char>& body)
{
    std::vector<char> payload;
    const char* fields = body.data() + 4;
    const std::size_t size = body.size() - 4;
    if (id == 7 && size == 4)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Noted before the delay, so a test can see the request while its answer is still
            // pending.
            m_startRequests.push_back(GetLittleEndian(fields));
        }
        // Slept without the lock; otherwise the getters would block the test for the whole delay.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_startDelayMs.load()));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_startPayload.empty())
                return SendMessage(client, 8, std::vector<char>(m_startPayload.begin(), m_startPayload.end()));
        }
        PutLittleEndian(payload, 0);
        // The seed goes out low byte first: EF, CD, AB and so on up to 01. With the leading
        // integer and the token the payload has 78 bytes.
        for (int shift = 0; shift < 64; shift += 8)
            payload.push_back(static_cast<char>((Seed >> shift) & 0xFF));
        payload.insert(payload.end(), 66, 'T');
        return SendMessage(client, 8, payload);
    }
    // The first 66 bytes are the token and the rest is the replay, which must have at least one
    // byte.
    if (id == 9 && size > 66)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_games.emplace_back(std::string(fields, 66), std::string(fields + 66, size - 66));
        // Only verdict 0 carries a rank; with any other the rank field is 0.
        PutLittleEndian(payload, m_verdict == 0 ? m_rank : 0);
        PutLittleEndian(payload, m_verdict);
        PutLittleEndian(payload, 0);
        payload.insert(payload.end(), m_reason.begin(), m_reason.end());
        payload.push_back('\0');
        return SendMessage(client, 10, payload);
    }
    if (id == 11 && size == 4)
    {
        PutLittleEndian(payload, GetLittleEndian(fields));
        PutLittleEndian(payload, m_entryCount);
        return SendMessage(client, 12, payload);
    }
    if (id == 13 && size == 12)
    {
        const int level = GetLittleEndian(fields);
        const int first = GetLittleEndian(fields + 4);
        const int last = GetLittleEndian(fields + 8);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_levelPageRequests.push_back({level, first, last});
        }
        const char* prefix = level == 2 ? "easy" : level == 4 ? "hard" : "online";
        PutLittleEndian(payload, level);
        // Tells the client which rank the list really starts with: a request from 0 is answered
        // from 1.
        PutLittleEndian(payload, std::max(first, 1));
        for (int r = std::max(first, 1); r <= last && r <= m_entryCount; ++r)
        {
            PutLittleEndian(payload, 10000 - r);
            char name[20] = {};
            const std::string text = prefix + std::to_string(r);
            std::memcpy(name, text.data(), std::min<std::size_t>(text.size(), sizeof name));
            payload.insert(payload.end(), name, name + sizeof name);
            // Marks the kept replays: rank 12 gives 11 % 10 = 1 and is kept, rank 14 gives 3 and
            // is not. The replay request with id 15 applies the same rule, so the two must change
            // together.
            PutLittleEndian(payload, (r - 1) % 10 < 3 ? 1 : 0);
        }
        return SendMessage(client, 14, payload);
    }
    if (id == 17 && size == 0)
    {
        PutLittleEndian(payload, 0);
        PutLittleEndian(payload, DailyDay);
        // The level comes from the protocol's own function, so it follows any change of the rule
        // there.
        PutLittleEndian(payload, wire::DailyLevel(DailyDay));
        PutLittleEndian(payload, DailySecondsLeft);
        for (int shift = 0; shift < 64; shift += 8)
            payload.push_back(static_cast<char>((DailySeed >> shift) & 0xFF));
        payload.insert(payload.end(), 66, 'D');
        return SendMessage(client, 18, payload);
    }
    if (id == 19 && size == 12)
    {
        const int day = GetLittleEndian(fields);
        const int first = GetLittleEndian(fields + 4);
        const int last = GetLittleEndian(fields + 8);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_dailyPageRequests.push_back({day, first, last});
        }
        // Zero and negative days count back from DailyDay: 0 is answered as 20821 and -1 as 20820.
        // A positive day is sent back as it came.
        PutLittleEndian(payload, day <= 0 ? DailyDay + day : day);
        PutLittleEndian(payload, m_entryCount);
        PutLittleEndian(payload, std::max(first, 1));
        for (int r = std::max(first, 1); r <= last && r <= m_entryCount; ++r)
        {
            PutLittleEndian(payload, 10000 - r);
            char name[20] = {};
            // Only the relative day -1 gets the other name; 20820 asked for by its number still
            // gets "daily".
            const std::string text = (day == -1 ? "yesterday" : "daily") + std::to_string(r);
            std::memcpy(name, text.data(), std::min<std::size_t>(text.size(), sizeof name));
            payload.insert(payload.end(), name, name + sizeof name);
            PutLittleEndian(payload, r == 1 ? 1 : 0);
        }
        return SendMessage(client, 20, payload);
    }
    if (id == 21 && size == 8)
    {
        const int rank = GetLittleEndian(fields + 4);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replayRequests.emplace_back(GetLittleEndian(fields), rank);
        // 0 is followed by the replay's bytes, 2 stands alone. Daily and level replays share the
        // answer id 16 and the list of requests.
        PutLittleEndian(payload, rank == 1 ? 0 : 2);
        if (rank == 1)
            payload.insert(payload.end(), m_replay.begin(), m_replay.end());
        return SendMessage(client, 16, payload);
    }
    if (id == 15 && size == 8)
    {
        const int rank = GetLittleEndian(fields + 4);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replayRequests.emplace_back(GetLittleEndian(fields), rank);
        // The test for rank >= 1 is needed: for rank 0 the remainder is -1, which would pass as
        // below 3.
        const bool kept = rank >= 1 && (rank - 1) % 10 < 3 && rank <= m_entryCount;
        PutLittleEndian(payload, kept ? 0 : 2);
        if (kept)
            payload.insert(payload.end(), m_replay.begin(), m_replay.end());
        return SendMessage(client, 16, payload);
    }
    // An unknown id or a wrong size gets no answer; the connection closes instead.
    return false;
}
