/*
 * Reads an animation folder into two parallel stores: the timing, which holds times, sizes and
 * masks, and a map of frames that own the pictures. The constructor does all the reading, and
 * failures are not thrown or reported: reading just stops, keeping what was stored so far.
 * Afterwards the getters only look things up, and textures are uploaded separately on request.
 */
#include "engine/Animation.hpp"

#include "engine/AnimationTimingFile.hpp"
#include "engine/FilePath.hpp"
#include "engine/InfoAnimParser.hpp"
#include "engine/MediaRoot.hpp"

#include <cstdio>

namespace vorn
{

Animation::Animation() = default;

// The name is set before the file is touched, so an animation whose file cannot be opened still
// has one.
Animation::Animation(const std::string& folder)
    : m_timing(NameFromFolder(folder))
{
    Read(folder);
}

std::string Animation::NameFromFolder(const std::string& folder)
{
    return AnimationNameFromFolder(folder);
}

void Animation::Read(const std::string& folder)
{
    using namespace InfoAnimParser;

    const std::string infoPath = JoinPath(folder, "infoAnim");
    if (infoPath.size() > MaxPathLength)
        return;
    // The length limits hold for the names as the game gives them; the media root is not counted.
    FileHandle file(FilePath::Open(MediaRoot::Resolve(infoPath), "rb"));
    if (!file)
        return;

    // Both header lines must be there; a file that ends before them is not an animation.
    std::string line;
    int frameCount = 0;
    int loopCount = -1;
    if (!ReadSignificantLine(file.get(), line))
        return;
    ParseCount(line, "FILES:", frameCount);
    // Stored before the second header line is sought: a file that ends here keeps its frame count
    // but stays unloaded, with loop count -1.
    m_timing.SetHeader(frameCount, loopCount, false);
    if (!ReadSignificantLine(file.get(), line))
        return;
    ParseCount(line, "LOOPS:", loopCount);
    m_timing.SetHeader(frameCount, loopCount);

    // Frames are entered one per line actually present, so a huge count never allocates for itself.
    FrameLine carried;
    int index = 0;
    // Ignored lines do not advance the index, so only frame lines count towards the announced
    // number.
    while (index < frameCount && ReadLine(file.get(), line))
    {
        if (IsIgnored(line))
            continue;
        // The same record serves every line, so a field the parser does not write keeps its value
        // from the line before.
        ParseFrameLine(line, carried);

        auto frame = std::make_unique<AnimationFrame>();
        FrameTiming timing;
        frame->path = JoinPath(folder, carried.fileName);
        auto image = std::make_unique<Image>();
        const bool imageLoaded = !carried.fileName.empty() && frame->path.size() <= MaxPathLength
                                 && image->LoadFromFile(MediaRoot::Resolve(frame->path));
        if (imageLoaded)
        {
            // Masking must precede the opacity mask below, which is built from the resulting
            // pixels. Components wrap at 256, so 300 becomes 44.
            if (carried.red >= 0 && carried.green >= 0 && carried.blue >= 0)
                image->MaskColor(sf::Color(static_cast<sf::Uint8>(carried.red % 256),
                                           static_cast<sf::Uint8>(carried.green % 256),
                                           static_cast<sf::Uint8>(carried.blue % 256)));
            const sf::Image& pixels = image->GetPixels();
            timing.width = static_cast<int>(pixels.getSize().x);
            timing.height = static_cast<int>(pixels.getSize().y);
            timing.opaque = OpacityMask(pixels.getSize().x, pixels.getSize().y, pixels.getPixelsPtr());
            timing.picture = frame->path;
            frame->image = std::move(image);
        }
        timing.displayTime = carried.time;
        // Added even without a picture, so that timing and map indices stay in step.
        m_timing.AddFrame(std::move(timing));
        frame->red = carried.red;
        frame->green = carried.green;
        frame->blue = carried.blue;
        m_frames[index] = std::move(frame);
        ++index;

        // A broken picture ends the reading; the frame stays, without picture.
        if (!imageLoaded)
            break;
    }
}

const AnimationFrame* Animation::GetFrame(int i) const
{
    const auto found = m_frames.find(i);
    return found == m_frames.end() ? nullptr : found->second.get();
}

const Image* Animation::GetFrameImage(int i) const
{
    const AnimationFrame* frame = GetFrame(i);
    return frame ? frame->image.get() : nullptr;
}

void Animation::UploadTextures() const
{
    for (const auto& entry : m_frames)
    {
        if (entry.second->image)
            entry.second->image->UploadTexture();
    }
}

} // namespace vorn
