/*
 * Packs a picture's opacity into 64-bit words and answers pixel queries from them. Rows are padded
 * to whole words; pixel x sits in word x / 64 of its row, at bit x % 64 counted from the lowest.
 */
#include "engine/OpacityMask.hpp"

#include <utility>

namespace vorn
{

OpacityMask::OpacityMask(unsigned int width, unsigned int height, const std::uint8_t* pixels)
    : m_width(width)
    , m_height(height)
    , m_wordsPerRow((m_width + 63u) / 64u)
    , m_bits(WordCount(width, height), 0u)
{
    for (unsigned int y = 0; y < m_height; ++y)
        for (unsigned int x = 0; x < m_width; ++x)
        {
            // RGBA, four bytes a pixel.
            const std::size_t alpha = (static_cast<std::size_t>(y) * m_width + x) * 4u + 3u;
            if (pixels[alpha] >= OpaqueAlpha)
                m_bits[static_cast<std::size_t>(y) * m_wordsPerRow + x / 64u] |= std::uint64_t{1} << (x % 64u);
        }
}

OpacityMask::OpacityMask(unsigned int width, unsigned int height, std::vector<std::uint64_t> bits)
    : m_width(width)
    , m_height(height)
    , m_wordsPerRow((m_width + 63u) / 64u)
    , m_bits(std::move(bits))
{
}

std::size_t OpacityMask::WordCount(unsigned int width, unsigned int height)
{
    return static_cast<std::size_t>((width + 63u) / 64u) * height;
}

bool OpacityMask::IsOpaque(int x, int y) const
{
    if (x < 0 || y < 0 || static_cast<unsigned int>(x) >= m_width || static_cast<unsigned int>(y) >= m_height)
        return false;
    const auto column = static_cast<unsigned int>(x);
    // At width 70 a row takes 2 words, so pixel (65, 1) is bit 1 of word 1 * 2 + 1 = 3.
    const std::size_t index = static_cast<std::size_t>(y) * m_wordsPerRow + column / 64u;
    // The constructor taking bits stores them unchecked; pixels beyond a short vector read as
    // undrawn.
    if (index >= m_bits.size())
        return false;
    const std::uint64_t word = m_bits[index];
    return ((word >> (column % 64u)) & 1u) != 0u;
}

} // namespace vorn
