#include "engine/AnimationTimingFile.hpp"

#include "engine/FilePath.hpp"
#include "engine/FrameTable.hpp"
#include "engine/InfoAnimParser.hpp"
#include "engine/MediaRoot.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace vorn
{

namespace
{

/// No table of a media tree comes near this; a bigger file is not read into memory.
constexpr long MaxTableSize = 64L * 1024L * 1024L;

/// The width and height from a PNG's first 24 bytes (signature, then the IHDR chunk's length,
/// type, width and height, big-endian); false when the bytes are not that.
bool ReadPngSize(std::FILE* file, unsigned long& width, unsigned long& height)
{
    static const unsigned char Start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    unsigned char header[24];
    if (std::fread(header, 1, sizeof header, file) != sizeof header || !std::equal(Start, Start + 16, header))
        return false;
    width = (static_cast<unsigned long>(header[16]) << 24) | (static_cast<unsigned long>(header[17]) << 16)
            | (static_cast<unsigned long>(header[18]) << 8) | header[19];
    height = (static_cast<unsigned long>(header[20]) << 24) | (static_cast<unsigned long>(header[21]) << 16)
             | (static_cast<unsigned long>(header[22]) << 8) | header[23];
    return width > 0 && height > 0;
}

/// Reads and decodes the table at path; false with error set to one line naming it.
bool LoadTable(const std::string& path, FrameTable& table, std::string& error)
{
    FileHandle file(FilePath::Open(path, "rb"));
    if (!file)
    {
        error = path + ": the frame table is missing (regenerate the media)";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > static_cast<std::size_t>(MaxTableSize))
        {
            error = path + ": the frame table is too large to be one";
            return false;
        }
    }
    if (std::ferror(file.get()))
    {
        error = path + ": the frame table cannot be read";
        return false;
    }
    std::string reason;
    if (!FrameTable::Decode(bytes.data(), bytes.size(), table, reason))
    {
        error = path + ": bad frame table: " + reason;
        return false;
    }
    return true;
}

std::string ColourText(const TransparentColour& colour)
{
    if (!colour.present)
        return "no transparent colour";
    return "transparent colour " + std::to_string(colour.red) + " " + std::to_string(colour.green) + " "
           + std::to_string(colour.blue);
}

/// Reads the frames of an opened infoAnim after its header; false with error set when the table
/// does not answer for a picture that is there.
bool ReadFrames(std::FILE* file, const std::string& folder, int frameCount, AnimationTiming& timing, std::string& error)
{
    using namespace InfoAnimParser;

    const std::string tablePath = MediaRoot::Resolve(JoinPath(folder, FrameTable::FileName));
    FrameTable table;
    bool tableLoaded = false;

    // Frames are entered one per line actually present, so a huge count never allocates for itself.
    FrameLine carried;
    std::string line;
    int index = 0;
    while (index < frameCount && ReadLine(file, line))
    {
        if (IsIgnored(line))
            continue;
        ParseFrameLine(line, carried);

        FrameTiming frame;
        frame.displayTime = carried.time;
        const std::string path = JoinPath(folder, carried.fileName);
        const std::string picturePath = MediaRoot::Resolve(path);
        FileHandle picture;
        if (!carried.fileName.empty() && path.size() <= MaxPathLength)
            picture.reset(FilePath::Open(picturePath, "rb"));
        if (picture)
        {
            unsigned long width = 0;
            unsigned long height = 0;
            if (!ReadPngSize(picture.get(), width, height))
            {
                error = picturePath + ": not a PNG picture, its size cannot be checked against the frame table";
                return false;
            }
            if (!tableLoaded && !LoadTable(tablePath, table, error))
                return false;
            tableLoaded = true;
            const TransparentColour colour = TransparentColour::FromLine(carried.red, carried.green, carried.blue);
            const FrameTable::Entry* entry = table.Find(carried.fileName, colour);
            if (!entry)
            {
                error = tablePath + ": the frame table has no " + carried.fileName + " with " + ColourText(colour)
                        + " (regenerate the media)";
                return false;
            }
            if (width != entry->opaque.GetWidth() || height != entry->opaque.GetHeight())
            {
                error = picturePath + ": the picture is " + std::to_string(width) + "x" + std::to_string(height)
                        + " but the frame table says " + std::to_string(entry->opaque.GetWidth()) + "x"
                        + std::to_string(entry->opaque.GetHeight()) + " (regenerate the media)";
                return false;
            }
            frame.width = static_cast<int>(width);
            frame.height = static_cast<int>(height);
            frame.opaque = entry->opaque;
            frame.picture = path;
        }
        timing.AddFrame(std::move(frame));
        ++index;

        // A missing picture ends the reading; the frame stays, without picture.
        if (!picture)
            break;
    }
    return true;
}

} // namespace

std::string AnimationNameFromFolder(const std::string& folder)
{
    const std::size_t separator = folder.find_last_of("/\\");
    if (separator == std::string::npos)
        return folder;
    return folder.substr(separator + 1);
}

AnimationTiming ReadAnimationTiming(const std::string& folder, std::string& error)
{
    using namespace InfoAnimParser;

    error.clear();
    AnimationTiming timing(AnimationNameFromFolder(folder));
    const std::string infoPath = JoinPath(folder, "infoAnim");
    if (infoPath.size() > MaxPathLength)
        return timing;
    // The length limits hold for the names as the game gives them; the media root is not counted.
    FileHandle file(FilePath::Open(MediaRoot::Resolve(infoPath), "rb"));
    if (!file)
        return timing;

    // Both header lines must be there; a file that ends before them is not an animation.
    std::string line;
    int frameCount = 0;
    int loopCount = -1;
    if (!ReadSignificantLine(file.get(), line))
        return timing;
    ParseCount(line, "FILES:", frameCount);
    timing.SetHeader(frameCount, loopCount, false);
    if (!ReadSignificantLine(file.get(), line))
        return timing;
    ParseCount(line, "LOOPS:", loopCount);

    if (!ReadFrames(file.get(), folder, frameCount, timing, error))
        return AnimationTiming(timing.GetName());
    timing.SetHeader(frameCount, loopCount);
    return timing;
}

} // namespace vorn
