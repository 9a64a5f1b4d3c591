#ifndef SCORESERVER_FIELDREADER_HPP
#define SCORESERVER_FIELDREADER_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace scoreserver
{

/// Reads little-endian fields from bytes that came from outside (a replay, a verifier's answer).
/// Any read past the end spoils the whole reading: it returns 0 or nothing, and Ok() is false.
class FieldReader
{
public:
    /// The bytes must outlive the reader.
    explicit FieldReader(const std::vector<std::uint8_t>& bytes)
        : m_bytes(bytes)
    {
    }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_bytes.size(); }

    /// An unsigned field of `bytes` bytes (1 to 8).
    std::uint64_t Field(int bytes)
    {
        if (!m_ok || m_bytes.size() - m_at < static_cast<std::size_t>(bytes))
        {
            m_ok = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | m_bytes[m_at + static_cast<std::size_t>(i)];
        m_at += static_cast<std::size_t>(bytes);
        return value;
    }
    float F32()
    {
        const auto bits = static_cast<std::uint32_t>(Field(4));
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    /// The next `size` bytes as text.
    std::string Chars(std::size_t size)
    {
        if (!m_ok || size > m_bytes.size() - m_at)
        {
            m_ok = false;
            return {};
        }
        std::string text(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                         m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + size));
        m_at += size;
        return text;
    }
    /// A text of at most `max` bytes after its 4-byte length.
    std::string Text(std::size_t max)
    {
        const std::uint64_t size = Field(4);
        if (size > max)
        {
            m_ok = false;
            return {};
        }
        return Chars(static_cast<std::size_t>(size));
    }
    std::vector<std::uint8_t> Rest()
    {
        std::vector<std::uint8_t> rest(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), m_bytes.end());
        m_at = m_bytes.size();
        return rest;
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

} // namespace scoreserver

#endif // SCORESERVER_FIELDREADER_HPP
