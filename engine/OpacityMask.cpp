#include "engine/OpacityMask.hpp"

namespace vorn
{

OpacityMask::OpacityMask(const sf::Image& picture)
    : m_width(picture.getSize().x)
    , m_height(picture.getSize().y)
    , m_wordsPerRow((m_width + 63u) / 64u)
    , m_bits(static_cast<std::size_t>(m_wordsPerRow) * m_height, 0u)
{
    const sf::Uint8* pixels = picture.getPixelsPtr();
    for (unsigned int y = 0; y < m_height; ++y)
        for (unsigned int x = 0; x < m_width; ++x)
        {
            // RGBA, four bytes a pixel.
            const std::size_t alpha = (static_cast<std::size_t>(y) * m_width + x) * 4u + 3u;
            if (pixels[alpha] >= OpaqueAlpha)
                m_bits[static_cast<std::size_t>(y) * m_wordsPerRow + x / 64u] |= std::uint64_t{1} << (x % 64u);
        }
}

bool OpacityMask::IsOpaque(int x, int y) const
{
    if (x < 0 || y < 0 || static_cast<unsigned int>(x) >= m_width || static_cast<unsigned int>(y) >= m_height)
        return false;
    const auto column = static_cast<unsigned int>(x);
    const std::uint64_t word = m_bits[static_cast<std::size_t>(y) * m_wordsPerRow + column / 64u];
    return ((word >> (column % 64u)) & 1u) != 0u;
}

} // namespace vorn
