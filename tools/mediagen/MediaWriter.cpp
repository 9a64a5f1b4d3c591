/*
 * Turns painted canvases and float samples into files under one root folder, and keeps a record of
 * what was written. Each output call first has Prepare create the folder, then encodes and writes
 * without holding the lock, and takes the mutex only to record the path or set the failure flag.
 * That lets several threads share one writer, as long as they write different paths. Pictures and
 * animations that succeed also leave thumbnails for a contact sheet. The failure flag is not
 * cleared here once set, so it can be read after all the work is done.
 */
#include "tools/mediagen/MediaWriter.hpp"

#include "engine/FrameTable.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace mediagen
{
namespace
{
// Long side of a contact-sheet thumbnail: animation frames smaller, so that a whole cycle fits a row.
constexpr int kPreviewFrame = 200;
constexpr int kPreviewPicture = 400;

// Only ever shrinks: a picture whose longer side fits is converted as it is. An 800 by 600 picture
// with a limit of 400 gets the factor 0.5 and becomes 400 by 300.
sf::Image Thumbnail(const Canvas& c, int largest)
{
    const int longest = std::max(c.Width(), c.Height());
    if (longest <= largest)
        return c.ToImage();
    const float f = static_cast<float>(largest) / longest;
    // The sizes are truncated, so a very thin picture could reach 0; at least one pixel is kept
    // each way.
    Canvas small(std::max(1, static_cast<int>(c.Width() * f)), std::max(1, static_cast<int>(c.Height() * f)));
    small.DrawScaled(c, 0.f, 0.f, static_cast<float>(small.Width()), static_cast<float>(small.Height()));
    return small.ToImage();
}
} // namespace

MediaWriter::MediaWriter(std::string root)
    : m_root(std::move(root))
{
}

// Creates the parent folder of the path, not the path itself, which is why Animation passes a file
// name inside its folder. A folder that exists already is no error. It takes the mutex on failure,
// so a caller must not hold it.
bool MediaWriter::Prepare(const std::string& path, std::string& full)
{
    full = m_root + "/" + path;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), error);
    if (error)
    {
        std::printf("mediagen: cannot create the folder of %s: %s\n", full.c_str(), error.message().c_str());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
        return false;
    }
    return true;
}

// Thumbnails are made before the lock is taken, so that slow scaling doesn't hold up other
// threads. The canvases are read only during the call; the entry keeps the scaled images and no
// pointers.
void MediaWriter::Remember(const std::string& label, const std::vector<const Canvas*>& frames)
{
    PreviewEntry entry{label, {}, label.find("Sprite/gui") != std::string::npos};
    for (const Canvas* c : frames)
        entry.frames.push_back(Thumbnail(*c, frames.size() > 1 ? kPreviewFrame : kPreviewPicture));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_preview.push_back(std::move(entry));
}

bool MediaWriter::Picture(const std::string& path, const Canvas& picture)
{
    std::string full;
    if (!Prepare(path, full))
        return false;
    const bool ok = picture.ToImage().saveToFile(full);
    {
        // This inner block releases the lock before Remember, which takes the same mutex; holding
        // it across that call would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!ok)
        {
            std::printf("mediagen: cannot write %s\n", full.c_str());
            m_failed = true;
            return false;
        }
        m_written.push_back(path);
    }
    Remember(path, {&picture});
    return true;
}

// JPEG has no alpha, so the picture is laid on opaque white first. The format itself comes from
// the path's extension when SFML saves the file.
bool MediaWriter::Jpeg(const std::string& path, const Canvas& picture)
{
    Canvas flat(picture.Width(), picture.Height(), Color{1.f, 1.f, 1.f, 1.f});
    flat.Draw(picture, 0, 0);
    return Picture(path, flat);
}

// Writes the frames as PNG files, then the infoAnim text and the frame table that describe them.
// One flag gathers the result of every step, and the folder is recorded only if all succeeded.
bool MediaWriter::Animation(const std::string& folder, const std::vector<Frame>& frames, int loops)
{
    std::string full;
    if (!Prepare(folder + "/infoAnim", full))
        return false;
    std::string info = "# SYNTAX:\n"
                       "# FILES: the number of frames\n"
                       "# LOOPS: the number of cycles to play (-1 plays endlessly)\n"
                       "# then one line per frame, in order, with\n"
                       "# the filename of the image\n"
                       "# the RGB values for transparency (-1 -1 -1: none, the picture has its own alpha)\n"
                       "# the time that the image will be displayed, in milliseconds\n";
    info += "FILES: " + std::to_string(frames.size()) + "\n";
    info += "LOOPS: " + std::to_string(loops) + "\n";
    std::vector<const Canvas*> pictures;
    // The game's rules read each frame's size and drawn pixels from this table, not from the
    // pictures. The frames have their own alpha (no transparent colour), and a PNG keeps the pixels
    // exactly: the mask of the pixels written is the mask of the picture read back.
    vorn::FrameTable table;
    bool ok = true;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        char name[32];
        // Padded to two digits, so that names sort in playing order up to 100 frames: index 3
        // gives frame_03.png.
        std::snprintf(name, sizeof name, "frame_%02zu.png", i);
        info += std::string(name) + " -1 -1 -1 " + std::to_string(frames[i].milliseconds) + "\n";
        const sf::Image image = frames[i].picture.ToImage();
        // The save stands before the flag, so the remaining frames are still written after one has
        // failed.
        ok = image.saveToFile(m_root + "/" + folder + "/" + name) && ok;
        ok = table.Add({name, vorn::TransparentColour{},
                        vorn::OpacityMask(image.getSize().x, image.getSize().y, image.getPixelsPtr())})
             && ok;
        pictures.push_back(&frames[i].picture);
    }
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << info;
    // Closing flushes the buffer, so the check after it also sees an error that shows up only at
    // the last write.
    out.close();
    ok = ok && static_cast<bool>(out);
    const std::vector<std::uint8_t> tableBytes = table.Encode();
    std::ofstream tableOut(m_root + "/" + folder + "/" + vorn::FrameTable::FileName,
                           std::ios::binary | std::ios::trunc);
    tableOut.write(reinterpret_cast<const char*>(tableBytes.data()), static_cast<std::streamsize>(tableBytes.size()));
    tableOut.close();
    ok = ok && static_cast<bool>(tableOut);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!ok)
        {
            std::printf("mediagen: cannot write the animation %s\n", folder.c_str());
            m_failed = true;
            return false;
        }
        m_written.push_back(folder);
    }
    Remember(folder, pictures);
    return true;
}

bool MediaWriter::Sound(const std::string& path, const std::vector<float>& samples, unsigned sampleRate)
{
    std::string full;
    if (!Prepare(path, full))
        return false;
    std::vector<sf::Int16> pcm(samples.size());
    // Clamped before scaling, so a sample beyond full level flattens instead of wrapping round:
    // 0.5 becomes 16000, and 1.7 becomes 32000, inside the 16-bit limit of 32767.
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<sf::Int16>(std::lround(std::max(-1.f, std::min(1.f, samples[i])) * 32000.f));
    bool ok = false;
    {
        // The block ends the file's life, and so closes it, before the path is recorded as
        // written. SFML picks the encoder from the extension; the sound has one channel.
        sf::OutputSoundFile file;
        if (file.openFromFile(full, sampleRate, 1))
        {
            file.write(pcm.data(), pcm.size());
            ok = true;
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ok)
    {
        std::printf("mediagen: cannot write %s\n", full.c_str());
        m_failed = true;
        return false;
    }
    m_written.push_back(path);
    return true;
}

std::vector<std::string> MediaWriter::Written() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

bool MediaWriter::Failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

// Threads finish in varying order, so a copy is sorted by label to give the same sheet each time.
// Entries with equal labels stay in the order they were added.
std::vector<MediaWriter::PreviewEntry> MediaWriter::Preview() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<PreviewEntry> sorted = m_preview;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PreviewEntry& a, const PreviewEntry& b) { return a.label < b.label; });
    return sorted;
}

} // namespace mediagen

namespace mediagen
{

// Keeps the order and timing of the frames and leaves the originals as they are, so a caller can
// write both directions from one set.
std::vector<Frame> MirroredFrames(const std::vector<Frame>& frames)
{
    std::vector<Frame> out;
    out.reserve(frames.size());
    for (const Frame& f : frames)
        out.push_back({f.picture.Mirrored(), f.milliseconds});
    return out;
}

} // namespace mediagen
