/*
 * Speaks the server's protocol over one blocking TCP socket, polling before each read so that a
 * silent server cannot hang a test. A frame is a four-byte big-endian length and a body that
 * begins with a little-endian message id. The typed requests go through Exchange, which sends,
 * waits for one frame and checks its id before they decode the payload. Requests go one at a time:
 * an answer that arrives after its time limit stays in the socket and would be read as the answer
 * to the next request.
 */
#include "TestClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "server/Protocol.hpp"

using namespace scoreserver;

TestClient::~TestClient()
{
    Close();
}

bool TestClient::Connect(std::uint16_t port, const char* source)
{
    Close();
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    const int one = 1;
    // Sends small requests at once instead of letting the system hold them back to merge them.
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The port in `local` stays 0, so the system picks a free one and only the address is fixed.
    // After a failure the descriptor is kept until Close, which the destructor and the next
    // Connect both call.
    if (inet_pton(AF_INET, source, &local.sin_addr) != 1
        || bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void TestClient::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    // Marks the client as unconnected, so a second Close does nothing.
    m_fd = -1;
}

bool TestClient::Send(const std::vector<std::uint8_t>& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // One call may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, sending
        // to a closed connection would raise SIGPIPE and by default end the whole test program.
        const ssize_t result = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result <= 0)
            return false;
        sent += static_cast<std::size_t>(result);
    }
    return true;
}

bool TestClient::ReadExactly(std::uint8_t* data, std::size_t size, int timeoutMs)
{
    std::size_t received = 0;
    while (received < size)
    {
        // The limit applies to each wait for more bytes, not to the read as a whole.
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, timeoutMs) <= 0)
            return false;
        const ssize_t result = recv(m_fd, data + received, size - received, 0);
        if (result <= 0)
            return false;
        received += static_cast<std::size_t>(result);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> TestClient::ReceiveFrame(int timeoutMs)
{
    std::vector<std::uint8_t> frame(4);
    if (!ReadExactly(frame.data(), 4, timeoutMs))
        return std::nullopt;
    // The first byte weighs most: 0, 0, 1, 4 gives 260.
    const std::uint32_t length = static_cast<std::uint32_t>(frame[0]) << 24 | static_cast<std::uint32_t>(frame[1]) << 16
                                 | static_cast<std::uint32_t>(frame[2]) << 8 | frame[3];
    // Checked before the resize, so that a wild length does not allocate memory.
    if (length > kMaxFrameBody)
        return std::nullopt;
    frame.resize(4 + length);
    if (!ReadExactly(frame.data() + 4, length, timeoutMs))
        return std::nullopt;
    return frame;
}

bool TestClient::WaitClosed(int timeoutMs)
{
    pollfd waiting{m_fd, POLLIN, 0};
    if (poll(&waiting, 1, timeoutMs) <= 0)
        return false;
    // Readable can mean data or the end of the connection, and reading one byte tells which. A
    // reset counts as closed too, because TCP sends one when the server closes with input still
    // unread.
    std::uint8_t byte = 0;
    const ssize_t result = recv(m_fd, &byte, 1, 0);
    return result == 0 || (result < 0 && errno == ECONNRESET);
}

bool TestClient::ToldBusy(int timeoutMs)
{
    Send(EncodeCountRequest()); // may find the connection closed already: the answer is still there
    const auto frame = ReceiveFrame(timeoutMs);
    // Twelve bytes are the length, the id and one four-byte value.
    return frame && frame->size() == 12
           && ReadInt32LE(frame->data() + 4) == static_cast<std::int32_t>(MessageId::ServerBusy)
           && WaitClosed(timeoutMs);
}

std::optional<std::vector<std::uint8_t>> TestClient::Exchange(const std::vector<std::uint8_t>& request,
                                                              std::int32_t answerId)
{
    if (!Send(request))
        return std::nullopt;
    auto frame = ReceiveFrame(m_answerTimeoutMs);
    // The id sits at offset 4, so the frame needs 8 bytes before it can be read. A busy message
    // fails here like any other unexpected type.
    if (!frame || frame->size() < 8 || ReadInt32LE(frame->data() + 4) != answerId)
        return std::nullopt;
    return std::vector<std::uint8_t>(frame->begin() + 8, frame->end());
}

std::optional<std::int32_t> TestClient::Submit(std::int32_t score, const std::string& name)
{
    const auto payload = Exchange(EncodeSubmitScore(score, name), 6);
    if (!payload || payload->size() != 4)
        return std::nullopt;
    // Rank 0 is an answer, unlike nothing, so callers have to tell the two apart.
    return ReadInt32LE(payload->data());
}

std::optional<std::int32_t> TestClient::Count()
{
    const auto payload = Exchange(EncodeCountRequest(), 4);
    if (!payload || payload->size() != 4)
        return std::nullopt;
    return ReadInt32LE(payload->data());
}

std::optional<TestClient::Page> TestClient::FetchPage(std::int32_t firstRank, std::int32_t lastRank)
{
    const auto payload = Exchange(EncodePageRequest(firstRank, lastRank), 2);
    // The payload is the first rank and then whole records; four bytes alone make a valid empty
    // page. The size is tested first because the unsigned subtraction would wrap below 4.
    if (!payload || payload->size() < 4 || (payload->size() - 4) % kRecordSize != 0)
        return std::nullopt;
    Page page;
    page.firstRank = ReadInt32LE(payload->data());
    for (std::size_t at = 4; at < payload->size(); at += kRecordSize)
    {
        NameField name{};
        // A record is a four-byte score followed by the name field.
        std::copy(payload->begin() + static_cast<std::ptrdiff_t>(at + 4),
                  payload->begin() + static_cast<std::ptrdiff_t>(at + kRecordSize), name.begin());
        page.records.emplace_back(ReadInt32LE(payload->data() + at), NameFromField(name));
    }
    return page;
}

std::optional<std::vector<std::pair<std::int32_t, std::string>>> TestClient::FetchAll()
{
    const auto count = Count();
    if (!count)
        return std::nullopt;
    std::vector<std::pair<std::int32_t, std::string>> all;
    // Ranks start at 1, and the last page may ask past the end. A count of 0 skips the loop and
    // gives an empty table, not nothing.
    for (std::int32_t first = 1; first <= *count; first += kMaxPageRecords)
    {
        const auto page = FetchPage(first, first + kMaxPageRecords - 1);
        if (!page)
            return std::nullopt;
        all.insert(all.end(), page->records.begin(), page->records.end());
    }
    return all;
}
