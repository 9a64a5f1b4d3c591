#ifndef SCORESERVER_FRAMEDECODER_HPP
#define SCORESERVER_FRAMEDECODER_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scoreserver
{

/// One message as it came off the wire: its type code and the bytes after it.
struct Frame
{
    std::int32_t id = 0;
    std::vector<std::uint8_t> payload;
};

/// Cuts a stream of requests into frames (4-byte big-endian length, then that many bytes, the
/// first 4 of them a little-endian id). Bytes may arrive in any chunks; a length outside
/// 4..kMaxFrameBody is reported as soon as the prefix is complete, and a length over the cap of
/// its message type (or an id that is no request) as soon as the id is, before any more of the
/// body is buffered.
class FrameDecoder
{
public:
    enum class Status
    {
        NeedMore,        ///< no whole frame buffered yet
        FrameReady,      ///< `Next` filled its argument
        TooLarge,        ///< the announced length exceeds kMaxFrameBody
        TooSmall,        ///< the announced length leaves no room for the id
        TooLargeForType, ///< the announced length exceeds its type's cap (MaxRequestBody)
        UnknownType,     ///< the id is no request the server takes
        /// A game submitted with more bytes than a frame holds (up to kMaxSkippedBody): its body
        /// is skipped as it arrives, and the stream goes on after it.
        OversizedSubmission,
    };

    /// The longest game submission whose body is skipped rather than taken as an attack.
    static constexpr std::uint32_t kMaxSkippedBody = 1024 * 1024;

    /// Buffers received bytes (dropping those of a body being skipped). After an error the decoder
    /// is spent: the caller drops the stream.
    void Append(const std::uint8_t* data, std::size_t size);

    /// Takes the next whole frame out of the buffer, if there is one.
    Status Next(Frame& frame);

    /// Bytes received and not yet returned as a frame.
    std::size_t Buffered() const { return m_buffer.size() - m_readPos + m_skipRemaining; }

    /// The whole size (prefix included) of the frame being received, once its length and id are
    /// in and within its type's cap (Next said NeedMore); else 0.
    std::size_t DeclaredSize() const;
    /// Makes room for the whole frame being received at once, rather than growing as it comes.
    void ReserveFrame();
    /// Bytes the buffer holds room for.
    std::size_t Capacity() const { return m_buffer.capacity(); }

private:
    void Compact();

    /// A buffer larger than this is given back once empty.
    static constexpr std::size_t kKeptCapacity = 8192;

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_readPos = 0;
    std::size_t m_skipRemaining = 0;
};

} // namespace scoreserver

#endif // SCORESERVER_FRAMEDECODER_HPP
