/*
 * Turns received bytes into frames through one buffer and a read position. Append adds bytes at
 * the end, Next reads the frame at m_readPos and moves past it, and Compact later drops what was
 * read. On NeedMore or an error Next consumes nothing, so a later call looks at the same frame
 * again. An oversized submission takes another path: the part of its body still to come is counted
 * in m_skipRemaining, and Append discards it before it reaches the buffer.
 */
#include "server/FrameDecoder.hpp"

#include <algorithm>

#include "server/GameMessages.hpp"
#include "server/Protocol.hpp"

namespace scoreserver
{

void FrameDecoder::Append(const std::uint8_t* data, std::size_t size)
{
    // The bytes to skip are at the front of the chunk. With 100 left to skip and 150 received, 100
    // are dropped and the last 50, the start of the next frame, are buffered.
    const std::size_t skipped = std::min(size, m_skipRemaining);
    m_skipRemaining -= skipped;
    data += skipped;
    size -= skipped;
    Compact();
    m_buffer.insert(m_buffer.end(), data, data + size);
}

FrameDecoder::Status FrameDecoder::Next(Frame& frame)
{
    // This test must come first: Buffered also counts the bytes still to be skipped, and those are
    // not in m_buffer to be read.
    if (m_skipRemaining > 0)
        return Status::NeedMore;
    if (Buffered() < kLengthPrefixSize)
        return Status::NeedMore;
    const std::uint8_t* prefix = m_buffer.data() + m_readPos;
    const std::uint32_t length = static_cast<std::uint32_t>(prefix[0]) << 24
                                 | static_cast<std::uint32_t>(prefix[1]) << 16
                                 | static_cast<std::uint32_t>(prefix[2]) << 8 | static_cast<std::uint32_t>(prefix[3]);
    if (length > kMaxSkippedBody)
        return Status::TooLarge;
    if (length < 4)
        return Status::TooSmall;
    if (Buffered() < kLengthPrefixSize + 4)
        return Status::NeedMore;
    const std::uint8_t* body = prefix + kLengthPrefixSize;
    if (length > kMaxFrameBody)
    {
        if (ReadInt32LE(body) != static_cast<std::int32_t>(GameMessageId::SubmitGame))
            return Status::TooLarge;
        // Skip the body: what is buffered now, and the rest as it arrives.
        const std::size_t buffered = std::min<std::size_t>(Buffered() - kLengthPrefixSize, length);
        // For an oversized body of 900000 bytes with 1000 of them buffered, the read position
        // passes the prefix and those 1000, and 899000 remain to skip.
        m_readPos += kLengthPrefixSize + buffered;
        m_skipRemaining = length - buffered;
        return Status::OversizedSubmission;
    }
    const std::uint32_t cap = MaxRequestBody(ReadInt32LE(body));
    if (cap == 0)
        return Status::UnknownType;
    if (length > cap)
        return Status::TooLargeForType;
    if (Buffered() < kLengthPrefixSize + length)
        return Status::NeedMore;

    frame.id = ReadInt32LE(body);
    frame.payload.assign(body + 4, body + length);
    m_readPos += kLengthPrefixSize + length;
    // The room of a large frame goes with it: what a connection holds between frames is small.
    if (m_readPos == m_buffer.size() && m_buffer.capacity() > kKeptCapacity)
    {
        // Swapping with an empty vector releases the memory, while clear would keep the capacity.
        std::vector<std::uint8_t>().swap(m_buffer);
        m_readPos = 0;
    }
    return Status::FrameReady;
}

std::size_t FrameDecoder::DeclaredSize() const
{
    if (m_skipRemaining > 0 || Buffered() < kLengthPrefixSize + 4)
        return 0;
    const std::uint8_t* prefix = m_buffer.data() + m_readPos;
    const std::uint32_t length = static_cast<std::uint32_t>(prefix[0]) << 24
                                 | static_cast<std::uint32_t>(prefix[1]) << 16
                                 | static_cast<std::uint32_t>(prefix[2]) << 8 | static_cast<std::uint32_t>(prefix[3]);
    const std::uint32_t cap = MaxRequestBody(ReadInt32LE(prefix + kLengthPrefixSize));
    if (cap == 0 || length < 4 || length > cap)
        return 0;
    return kLengthPrefixSize + length;
}

void FrameDecoder::ReserveFrame()
{
    // Compacting first puts the frame at the buffer's start, so its whole size can be compared
    // with the capacity.
    Compact();
    const std::size_t size = DeclaredSize();
    if (size > m_buffer.capacity())
        m_buffer.reserve(size);
}

void FrameDecoder::Compact()
{
    // Frames are consumed from the front; drop them before the buffer grows again.
    if (m_readPos == 0)
        return;
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_readPos));
    m_readPos = 0;
}

} // namespace scoreserver
