#ifndef VORN_FRAMETABLE_HPP
#define VORN_FRAMETABLE_HPP

#include "engine/OpacityMask.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn
{

/// The colour that an infoAnim frame line makes transparent, as the picture loader applies it: a
/// line whose three components are all 0 or more takes each modulo 256; any negative one means none.
struct TransparentColour
{
    bool present = false;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static TransparentColour FromLine(int red, int green, int blue);
    bool operator==(const TransparentColour& other) const;
};

/// An animation folder's "infoFrames" file: for every picture its frames use, the size and the opacity
/// mask that decoding it would give, so that the rules learn them without decoding a picture. The
/// media generator writes it beside "infoAnim"; AnimationTimingFile reads it.
///
/// Layout, all numbers little-endian:
///
///   offset  size  field
///   0       4     magic "VFRM"
///   4       2     version, 1
///   6       2     entry count n
///   8       ...   n entries, each:
///                   1       file name length k (1..255)
///                   k       file name, as the infoAnim line writes it
///                   1       transparent colour: 0 none, 1 present
///                   3       its red, green, blue (0 0 0 when none)
///                   4       width w  (1..2^31-1)
///                   4       height h (1..2^31-1)
///                   ...     the mask, h rows from the top, each row the lengths of its runs of
///                           pixels from the left: undrawn, drawn, undrawn, ... (the first may be 0,
///                           no other), each an unsigned LEB128 number, adding up to w exactly
///   end-8   8     64-bit FNV-1a of every byte before it
///
/// Nothing follows the checksum. The entries are keyed by file name and transparent colour, no two
/// alike, so a picture that two frames use with different colours has one entry for each. A table
/// holds at most MaxPixels pixels in all, so that a few bytes never ask for a huge mask.
class FrameTable
{
public:
    /// The table's file name inside an animation folder.
    static constexpr const char* FileName = "infoFrames";
    static constexpr std::uint16_t Version = 1;
    /// All the entries' pixels together: far above any animation folder's (a few hundred thousand).
    static constexpr std::uint64_t MaxPixels = std::uint64_t{1} << 26;

    struct Entry
    {
        std::string fileName;
        TransparentColour colour;
        /// Its width and height are the picture's.
        OpacityMask opaque;
    };

    /// Adds a picture; false (and nothing added) for a name the layout cannot hold, an empty or
    /// oversized mask, a mask whose bits do not fill its size, an entry already there, or a table
    /// that would hold more than MaxPixels.
    bool Add(Entry entry);
    /// The entry of that picture and colour, or nullptr.
    const Entry* Find(const std::string& fileName, const TransparentColour& colour) const;
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    /// The table in the layout above.
    std::vector<std::uint8_t> Encode() const;
    /// Reads a table in the layout above; false with a one-line reason (and table left empty) when
    /// the bytes are anything else: another magic or version, cut short, a wrong checksum, an entry
    /// out of range or twice, bytes after the end.
    static bool Decode(const std::uint8_t* data, std::size_t size, FrameTable& table, std::string& error);

    /// 64-bit FNV-1a of the bytes, as the layout's checksum.
    static std::uint64_t Checksum(const std::uint8_t* data, std::size_t size);

private:
    std::vector<Entry> m_entries;
    std::uint64_t m_pixels = 0;
};

} // namespace vorn

#endif
