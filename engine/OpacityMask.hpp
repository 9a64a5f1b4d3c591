#ifndef VORN_OPACITYMASK_HPP
#define VORN_OPACITYMASK_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn
{

/// Which pixels of a picture are drawn: one bit a pixel, set where its alpha is at least
/// OpaqueAlpha. Made once when a picture is made or read, so that asking what a picture covers reads no
/// pixels and works the same with or without a window. About an eighth of a byte a pixel.
class OpacityMask
{
public:
    /// From this alpha on a pixel counts as drawn: half covered, where a picture's edge shows.
    static constexpr std::uint8_t OpaqueAlpha = 128;

    /// An empty mask: 0 by 0, nothing opaque.
    OpacityMask() = default;
    /// From a picture's pixels, RGBA, four bytes a pixel, row by row from the top.
    OpacityMask(unsigned int width, unsigned int height, const std::uint8_t* rgba);
    /// From bits laid out as GetBits gives them (a table written beside the pictures); false from
    /// IsValid when there are not exactly enough of them for the size.
    OpacityMask(unsigned int width, unsigned int height, std::vector<std::uint64_t> bits);

    /// The number of 64-bit words a mask of this size holds.
    static std::size_t WordCount(unsigned int width, unsigned int height);
    /// Its bits fill its size exactly.
    bool IsValid() const { return m_bits.size() == WordCount(m_width, m_height); }

    unsigned int GetWidth() const { return m_width; }
    unsigned int GetHeight() const { return m_height; }
    /// Whether pixel (x, y) is drawn; false outside the picture.
    bool IsOpaque(int x, int y) const;
    /// The bits, row by row from the top, 64 pixels a word, each row starting a new word.
    const std::vector<std::uint64_t>& GetBits() const { return m_bits; }

private:
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    unsigned int m_wordsPerRow = 0;
    std::vector<std::uint64_t> m_bits;
};

} // namespace vorn

#endif
