/*
 * Turns jobs, hellos and verdicts into byte frames and back. The encoders return a whole frame,
 * length prefix included, while the decoders take the body alone, so whoever reads the socket
 * strips the prefix first, using GetLength. Fields carry no tags or names: each decoder must read
 * the same widths in the same order as its encoder wrote them. A decoder fills its output as it
 * goes and judges the input only at the end, so the output counts only when it returns true.
 */
#include "server/VerifierWire.hpp"

#include "server/FieldReader.hpp"

#include <algorithm>
#include <cstring>

namespace scoreserver
{
namespace verifierwire
{
namespace
{

/// Appends little-endian fields to a frame whose length is filled in at the end.
class Writer
{
public:
    // Holds the first four bytes for the length, which is known only in Finish.
    Writer() { m_bytes.resize(4); }
    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void U64(std::uint64_t value)
    {
        for (int shift = 0; shift < 64; shift += 8)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void F32(float value)
    {
        // The bit pattern is copied, not the value converted, so fractions and the -1 of "no
        // reaction" arrive exactly.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    void Text(const std::string& text, std::size_t max)
    {
        // Cuts by bytes, not characters, so a multi-byte character at the limit may be split.
        const std::size_t size = std::min(text.size(), max);
        U32(static_cast<std::uint32_t>(size));
        m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
    }
    void Bytes(const std::vector<std::uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // Call once and last: the buffer is moved out to the caller.
    std::vector<std::uint8_t> Finish()
    {
        // The length leaves out its own four bytes: a job with a 10-byte replay has a body of 4 +
        // 8 + 10 = 22 in a frame of 26.
        PutLength(m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size() - 4));
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Shared by encoder and decoder, so a text cut here is within the limit its reader is given.
constexpr std::size_t kMaxName = 64;
constexpr std::size_t kMaxError = 200;

} // namespace

void PutLength(std::uint8_t* prefix, std::uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        prefix[i] = static_cast<std::uint8_t>(length >> (8 * i));
}

std::uint32_t GetLength(const std::uint8_t* prefix)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
    // would reach the sign bit.
    return static_cast<std::uint32_t>(prefix[0]) | static_cast<std::uint32_t>(prefix[1]) << 8
           | static_cast<std::uint32_t>(prefix[2]) << 16 | static_cast<std::uint32_t>(prefix[3]) << 24;
}

std::vector<std::uint8_t> EncodeJob(const VerifyJob& job)
{
    Writer writer;
    writer.U32(static_cast<std::uint32_t>(job.level));
    writer.U64(job.seed);
    // The replay has no length of its own and ends with the frame, so it must stay the last field.
    writer.Bytes(job.replay);
    return writer.Finish();
}

bool DecodeJob(const std::vector<std::uint8_t>& body, VerifyJob& job)
{
    FieldReader reader(body);
    job.level = static_cast<std::int32_t>(reader.Field(4));
    job.seed = reader.Field(8);
    job.replay = reader.Rest();
    return reader.Ok();
}

std::vector<std::uint8_t> EncodeHello(const VerifierHello& hello)
{
    Writer writer;
    writer.U8(hello.ready ? 1 : 0);
    writer.U32(static_cast<std::uint32_t>(hello.rulesVersion));
    writer.U64(hello.rulesFingerprint);
    writer.Text(hello.error, kMaxError);
    return writer.Finish();
}

bool DecodeHello(const std::vector<std::uint8_t>& body, VerifierHello& hello)
{
    FieldReader reader(body);
    // Kept as a number so that a byte other than 0 or 1 can be refused below.
    const std::uint64_t ready = reader.Field(1);
    hello.ready = ready == 1;
    hello.rulesVersion = static_cast<std::int32_t>(reader.Field(4));
    hello.rulesFingerprint = reader.Field(8);
    hello.error = reader.Text(kMaxError);
    return reader.Ok() && reader.AtEnd() && ready <= 1;
}

std::vector<std::uint8_t> EncodeVerdict(const ReplayVerdict& verdict)
{
    Writer writer;
    // One bit for each flag: a readable replay that matches gives 1 + 4 = 5.
    writer.U8(static_cast<std::uint8_t>((verdict.readable ? 1 : 0) | (verdict.unavailable ? 2 : 0)
                                        | (verdict.matches ? 4 : 0) | (verdict.otherRules ? 8 : 0)));
    writer.U32(static_cast<std::uint32_t>(verdict.rulesVersion));
    writer.U32(static_cast<std::uint32_t>(verdict.level));
    writer.U64(verdict.seed);
    writer.U32(static_cast<std::uint32_t>(verdict.score));
    // Sent as whole microseconds, the rest cut off: 1.5 s travels as 1500000. The time must not be
    // negative.
    writer.U64(static_cast<std::uint64_t>(verdict.playSeconds * 1e6));
    writer.F32(verdict.hand.peakSpeed);
    writer.F32(verdict.hand.p99Speed);
    writer.F32(verdict.hand.fastestReaction);
    writer.F32(verdict.hand.firstStepShare);
    writer.U32(verdict.hand.presses);
    writer.F32(verdict.hand.quickShare);
    writer.U32(verdict.hand.moves);
    writer.Text(verdict.name, kMaxName);
    writer.Text(verdict.error, kMaxError);
    return writer.Finish();
}

bool DecodeVerdict(const std::vector<std::uint8_t>& body, ReplayVerdict& verdict)
{
    FieldReader reader(body);
    const auto flags = static_cast<std::uint8_t>(reader.Field(1));
    verdict.readable = (flags & 1) != 0;
    verdict.unavailable = (flags & 2) != 0;
    verdict.matches = (flags & 4) != 0;
    verdict.otherRules = (flags & 8) != 0;
    verdict.rulesVersion = static_cast<std::int32_t>(reader.Field(4));
    verdict.level = static_cast<std::int32_t>(reader.Field(4));
    verdict.seed = reader.Field(8);
    verdict.score = static_cast<std::int32_t>(reader.Field(4));
    verdict.playSeconds = static_cast<double>(reader.Field(8)) / 1e6;
    verdict.hand.peakSpeed = reader.F32();
    verdict.hand.p99Speed = reader.F32();
    verdict.hand.fastestReaction = reader.F32();
    verdict.hand.firstStepShare = reader.F32();
    verdict.hand.presses = static_cast<std::uint32_t>(reader.Field(4));
    verdict.hand.quickShare = reader.F32();
    verdict.hand.moves = static_cast<std::uint32_t>(reader.Field(4));
    verdict.name = reader.Text(kMaxName);
    verdict.error = reader.Text(kMaxError);
    // Bytes left over after the last field fail the verdict just as missing ones do.
    return reader.Ok() && reader.AtEnd();
}

} // namespace verifierwire
} // namespace scoreserver
