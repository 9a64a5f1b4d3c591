#ifndef VORN_OPACITYMASK_HPP
#define VORN_OPACITYMASK_HPP

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <vector>

namespace vorn
{

/// Which pixels of a picture are drawn: one bit a pixel, set where its alpha is at least
/// OpaqueAlpha. Made once when a picture is loaded, so that asking what a picture covers reads no
/// pixels and works the same with or without a window. About an eighth of a byte a pixel.
class OpacityMask
{
public:
    /// From this alpha on a pixel counts as drawn: half covered, where a picture's edge shows.
    static constexpr std::uint8_t OpaqueAlpha = 128;

    /// An empty mask: 0 by 0, nothing opaque.
    OpacityMask() = default;
    explicit OpacityMask(const sf::Image& picture);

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
