/*
 * Stores opacity masks keyed by file name and transparent colour, and turns them into a compact,
 * checksummed byte table and back. Add admits entries one by one, and Encode writes a header, the
 * entries with each mask row as run lengths, and a trailing checksum. Decode verifies the checksum
 * first, then walks the bytes with a Cursor through ReadEntry, which rebuilds each mask with
 * SetRun. Encode and ReadEntry must agree on the order and width of every field, so the two change
 * together.
 */
#include "engine/FrameTable.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace vorn
{

namespace
{

constexpr char Magic[4] = {'V', 'F', 'R', 'M'};
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t ChecksumSize = 8;
// The header holds the entry count in two bytes and each entry its name length in one;
// PutLittleEndian would cut off anything larger, so Add refuses it.
constexpr std::size_t MaxEntries = 0xFFFF;
constexpr std::size_t MaxNameLength = 0xFF;
constexpr std::uint32_t MaxSide = INT_MAX; // frame sizes are ints to play

/// Sets the bits of pixels x .. x + count - 1 of the row whose words start at rowStart.
void SetRun(std::vector<std::uint64_t>& bits, std::size_t rowStart, unsigned int x, unsigned int count)
{
    // A run may span several words, so each pass fills at most the rest of one. With x = 60 and
    // count = 10, the first pass sets bits 60 to 63 of word 0 and the second sets bits 0 to 5 of
    // word 1.
    while (count > 0)
    {
        const unsigned int bit = x % 64u;
        const unsigned int take = std::min(64u - bit, count);
        // Shifting a 64-bit value by 64 is undefined, so a full word gets its own case.
        const std::uint64_t ones = take == 64u ? ~std::uint64_t{0} : ((std::uint64_t{1} << take) - 1u);
        bits[rowStart + x / 64u] |= ones << bit;
        x += take;
        count -= take;
    }
}

void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    // Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes AC
    // 02.
    while (value >= 0x80u)
    {
        out.push_back(static_cast<std::uint8_t>(value | 0x80u));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// Reads the table's bytes front to back; every read checks that the bytes are there.
class Cursor
{
public:
    Cursor(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::size_t Left() const { return m_size - m_position; }

    bool Take(std::size_t count, const std::uint8_t*& bytes)
    {
        // Compared with what is left rather than added to the position, so a huge count cannot
        // wrap round. A refused read consumes nothing.
        if (count > Left())
            return false;
        bytes = m_data + m_position;
        m_position += count;
        return true;
    }

    bool Number(int bytes, std::uint64_t& value)
    {
        const std::uint8_t* raw = nullptr;
        if (!Take(static_cast<std::size_t>(bytes), raw))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(raw[i]) << (8 * i);
        return true;
    }

    /// An unsigned LEB128 number of at most five bytes (32 bits).
    bool Varint(std::uint64_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7)
        {
            std::uint64_t byte = 0;
            if (!Number(1, byte))
                return false;
            value |= (byte & 0x7Fu) << shift;
            if ((byte & 0x80u) == 0)
                return true;
        }
        return false;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

bool ReadEntry(Cursor& cursor, std::size_t index, std::uint64_t& pixels, FrameTable::Entry& entry, std::string& error)
{
    const std::string which = "entry " + std::to_string(index);
    std::uint64_t nameLength = 0;
    const std::uint8_t* name = nullptr;
    if (!cursor.Number(1, nameLength) || nameLength == 0 || !cursor.Take(nameLength, name))
    {
        error = which + " has no file name";
        return false;
    }
    entry.fileName.assign(reinterpret_cast<const char*>(name), nameLength);

    std::uint64_t present = 0;
    const std::uint8_t* rgb = nullptr;
    if (!cursor.Number(1, present) || present > 1 || !cursor.Take(3, rgb))
    {
        error = which + " (" + entry.fileName + ") has no valid transparent colour";
        return false;
    }
    entry.colour.present = present == 1;
    entry.colour.red = rgb[0];
    entry.colour.green = rgb[1];
    entry.colour.blue = rgb[2];
    // An absent colour must be stored as zeros, as Encode does, so that entries without one
    // compare equal in the duplicate check.
    if (!entry.colour.present && (rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0))
    {
        error = which + " (" + entry.fileName + ") has a colour but says it has none";
        return false;
    }

    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (!cursor.Number(4, width) || !cursor.Number(4, height) || width == 0 || height == 0 || width > MaxSide
        || height > MaxSide)
    {
        error = which + " (" + entry.fileName + ") has no valid size";
        return false;
    }

    // Sizes are checked before anything is allocated for them: each row takes a byte at least.
    pixels += width * height;
    // The pixel count runs over the whole table, not this entry alone. Both sides are at most
    // MaxSide here, so their product fits in 64 bits.
    if (height > cursor.Left() || pixels > FrameTable::MaxPixels)
    {
        error =
            which + " (" + entry.fileName + ") is " + std::to_string(width) + "x" + std::to_string(height)
            + (height > cursor.Left() ? ", more rows than the table has bytes" : ", more pixels than a table holds");
        return false;
    }
    const auto w = static_cast<unsigned int>(width);
    const auto h = static_cast<unsigned int>(height);
    // Each row starts on a new word: a width of 65 takes two words, the second with one used bit.
    const std::size_t wordsPerRow = (w + 63u) / 64u;
    std::vector<std::uint64_t> bits(OpacityMask::WordCount(w, h), 0u);
    for (unsigned int y = 0; y < h; ++y)
    {
        std::uint64_t x = 0;
        bool drawn = false;
        // Runs alternate between undrawn and drawn until they fill the width exactly. With width
        // 5, the runs 2, 2, 1 leave columns 2 and 3 drawn. Only the first run may be 0, for a row
        // that begins with a drawn pixel; any later run moves x on, so the loop ends.
        for (bool first = true; x < w; first = false, drawn = !drawn)
        {
            std::uint64_t run = 0;
            if (!cursor.Varint(run))
            {
                error = which + " (" + entry.fileName + ") is cut short in row " + std::to_string(y);
                return false;
            }
            if (run == 0 && !first)
            {
                error = which + " (" + entry.fileName + ") has an empty run in row " + std::to_string(y);
                return false;
            }
            // Checked in 64 bits, before the run is narrowed for SetRun, which has no bounds check
            // of its own.
            if (run > w - x)
            {
                error = which + " (" + entry.fileName + ") has runs beyond its width in row " + std::to_string(y);
                return false;
            }
            if (drawn)
                SetRun(bits, y * wordsPerRow, static_cast<unsigned int>(x), static_cast<unsigned int>(run));
            x += run;
        }
    }
    entry.opaque = OpacityMask(w, h, std::move(bits));
    return true;
}

} // namespace

TransparentColour TransparentColour::FromLine(int red, int green, int blue)
{
    TransparentColour colour;
    // One negative component is enough to return the colour as constructed. Large ones wrap, so
    // 300 is kept as 44.
    if (red < 0 || green < 0 || blue < 0)
        return colour;
    colour.present = true;
    colour.red = static_cast<std::uint8_t>(red % 256);
    colour.green = static_cast<std::uint8_t>(green % 256);
    colour.blue = static_cast<std::uint8_t>(blue % 256);
    return colour;
}

bool TransparentColour::operator==(const TransparentColour& other) const
{
    return present == other.present && red == other.red && green == other.green && blue == other.blue;
}

bool FrameTable::Add(Entry entry)
{
    const OpacityMask& mask = entry.opaque;
    if (entry.fileName.empty() || entry.fileName.size() > MaxNameLength || m_entries.size() >= MaxEntries
        || mask.GetWidth() == 0 || mask.GetHeight() == 0 || mask.GetWidth() > MaxSide || mask.GetHeight() > MaxSide
        || !mask.IsValid() || Find(entry.fileName, entry.colour) != nullptr)
        return false;
    const std::uint64_t pixels = std::uint64_t{mask.GetWidth()} * mask.GetHeight();
    if (pixels > MaxPixels - m_pixels)
        return false;
    m_pixels += pixels;
    m_entries.push_back(std::move(entry));
    return true;
}

const FrameTable::Entry* FrameTable::Find(const std::string& fileName, const TransparentColour& colour) const
{
    // A linear search, as one file may appear several times under different colours. The pointer
    // leads into the vector, so a later Add may invalidate it.
    for (const Entry& entry : m_entries)
        if (entry.fileName == fileName && entry.colour == colour)
            return &entry;
    return nullptr;
}

std::vector<std::uint8_t> FrameTable::Encode() const
{
    std::vector<std::uint8_t> out(Magic, Magic + sizeof Magic);
    PutLittleEndian(out, Version, 2);
    PutLittleEndian(out, m_entries.size(), 2);
    for (const Entry& entry : m_entries)
    {
        PutLittleEndian(out, entry.fileName.size(), 1);
        out.insert(out.end(), entry.fileName.begin(), entry.fileName.end());
        out.push_back(entry.colour.present ? 1u : 0u);
        out.push_back(entry.colour.present ? entry.colour.red : 0u);
        out.push_back(entry.colour.present ? entry.colour.green : 0u);
        out.push_back(entry.colour.present ? entry.colour.blue : 0u);
        const unsigned int width = entry.opaque.GetWidth();
        const unsigned int height = entry.opaque.GetHeight();
        PutLittleEndian(out, width, 4);
        PutLittleEndian(out, height, 4);
        // Each row as its runs of undrawn and drawn pixels, starting with undrawn ones.
        for (unsigned int y = 0; y < height; ++y)
        {
            bool drawn = false;
            unsigned int runStart = 0;
            // x goes one past the last column so that the final run is written too; x == width is
            // tested first, so IsOpaque is not asked about that column. A row that starts drawn
            // emits a run of 0 first, because drawn begins as false.
            for (unsigned int x = 0; x <= width; ++x)
            {
                const auto column = static_cast<int>(x);
                if (x == width || entry.opaque.IsOpaque(column, static_cast<int>(y)) != drawn)
                {
                    PutVarint(out, x - runStart);
                    runStart = x;
                    drawn = !drawn;
                }
            }
        }
    }
    PutLittleEndian(out, Checksum(out.data(), out.size()), 8);
    return out;
}

bool FrameTable::Decode(const std::uint8_t* data, std::size_t size, FrameTable& table, std::string& error)
{
    // Cleared at the start and filled only at the end from a local table, so a failed Decode
    // leaves no entries behind.
    table.m_entries.clear();
    // The size test also keeps the subtractions of ChecksumSize below from wrapping, and
    // guarantees the bytes for the header reads, whose results are not checked.
    if (size < HeaderSize + ChecksumSize || std::memcmp(data, Magic, sizeof Magic) != 0)
    {
        error = "not a frame table";
        return false;
    }
    std::uint64_t stored = 0;
    Cursor trailer(data + size - ChecksumSize, ChecksumSize);
    trailer.Number(8, stored);
    if (stored != Checksum(data, size - ChecksumSize))
    {
        error = "damaged (wrong checksum)";
        return false;
    }

    // Ends before the checksum, so entries cannot run into it and Left() is 0 after the last one.
    Cursor cursor(data, size - ChecksumSize);
    const std::uint8_t* magic = nullptr;
    std::uint64_t version = 0;
    std::uint64_t count = 0;
    cursor.Take(sizeof Magic, magic);
    cursor.Number(2, version);
    cursor.Number(2, count);
    if (version != Version)
    {
        error = "version " + std::to_string(version) + ", this program reads version " + std::to_string(Version);
        return false;
    }
    FrameTable read;
    std::uint64_t pixels = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        Entry entry;
        if (!ReadEntry(cursor, i, pixels, entry, error))
            return false;
        if (read.Find(entry.fileName, entry.colour) != nullptr)
        {
            error = "entry " + std::to_string(i) + " (" + entry.fileName + ") is there twice";
            return false;
        }
        read.m_entries.push_back(std::move(entry));
    }
    if (cursor.Left() != 0)
    {
        error = std::to_string(cursor.Left()) + " bytes after the last entry";
        return false;
    }
    table = std::move(read);
    return true;
}

std::uint64_t FrameTable::Checksum(const std::uint8_t* data, std::size_t size)
{
    // This is 64-bit FNV-1a: each byte is xored in before the multiplication, so the order of the
    // bytes counts as well.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace vorn
