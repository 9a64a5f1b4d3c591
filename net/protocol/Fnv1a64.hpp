#ifndef GREATGULP_FNV1A64_HPP
#define GREATGULP_FNV1A64_HPP

// The 64-bit FNV-1a hash that the game and the score server share (the rules' fingerprint of the
// media, the state checkpoints of replays). Values are fed explicitly, byte by byte, integers in
// little-endian order and floats as their IEEE-754 bits: every machine computes the same hash of
// the same values, whatever its byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace wire
{

class Fnv1a64
{
public:
    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;

    constexpr void Byte(std::uint8_t byte)
    {
        m_hash ^= byte;
        m_hash *= kPrime;
    }
    /// The low `bytes` bytes of `value`, lowest first.
    constexpr void LittleEndian(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    constexpr void U8(std::uint8_t value) { Byte(value); }
    constexpr void U16(std::uint16_t value) { LittleEndian(value, 2); }
    constexpr void U32(std::uint32_t value) { LittleEndian(value, 4); }
    constexpr void U64(std::uint64_t value) { LittleEndian(value, 8); }
    constexpr void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    constexpr void I64(std::int64_t value) { U64(static_cast<std::uint64_t>(value)); }
    constexpr void Bool(bool value) { Byte(value ? 1 : 0); }
    /// A float as the four bytes of its bits.
    void F32(float value)
    {
        static_assert(sizeof(float) == 4, "IEEE-754 single precision");
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    /// A text: its length (8 bytes), then its bytes, so that ("ab", "c") and ("a", "bc") differ.
    constexpr void Text(std::string_view text)
    {
        I64(static_cast<std::int64_t>(text.size()));
        for (const char c : text)
            Byte(static_cast<std::uint8_t>(c));
    }
    /// Bytes as they are, with no length.
    void Bytes(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            Byte(bytes[i]);
    }

    constexpr std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = kOffsetBasis;
};

} // namespace wire

#endif
