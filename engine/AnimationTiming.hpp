#ifndef VORN_ANIMATIONTIMING_HPP
#define VORN_ANIMATIONTIMING_HPP

#include "engine/OpacityMask.hpp"

#include <string>
#include <vector>

namespace vorn
{

/// What a frame of an animation means to play: how long it shows, the size of its picture and the
/// pixels it draws. No picture: a frame whose picture failed to load is 0 by 0 with no pixels.
struct FrameTiming
{
    /// How long the frame shows, in milliseconds.
    int displayTime = 100;
    int width = 0;
    int height = 0;
    /// Which of the picture's pixels are drawn (after the transparent colour is taken out).
    OpacityMask opaque;
    /// The picture's path as the game names it (folder, separator, file name); empty without one.
    /// Only logs read it.
    std::string picture;
};

/// An animation folder as play knows it: the frames in order with their timing, sizes and masks,
/// and the loop count. Plain data with no picture in it, so that the rules read it alike with or
/// without a window, and a process that only plays (the replay verifier) never decodes a picture.
/// AnimationPlayers play it; the pictures that show it belong to a vorn::Animation of the same
/// name.
class AnimationTiming
{
public:
    /// The empty "DefaultAnimation": not loaded, no frames, loop count -1.
    AnimationTiming();
    explicit AnimationTiming(std::string name);

    const std::string& GetName() const { return m_name; }
    bool IsLoaded() const { return m_loaded; }
    /// The frame count as written in the index file, even when fewer frames were read.
    int GetFrameCount() const { return m_frameCount; }
    int GetLoopCount() const { return m_loopCount; }
    /// How many frame records were actually read.
    int GetLoadedFrameCount() const { return static_cast<int>(m_frames.size()); }

    /// Frame i, or nullptr when there is no such frame.
    const FrameTiming* GetFrame(int i) const;
    /// Display time of frame i in milliseconds; 0 when there is no frame i.
    int GetFrameTime(int i) const;
    /// Size of frame i's picture in pixels; 0 when there is no frame i or no picture.
    int GetFrameWidth(int i) const;
    int GetFrameHeight(int i) const;

    /// The index file's header: both lines read (the animation counts as loaded), or only the frame
    /// count's (`loaded` false: the file ended before the loop count).
    void SetHeader(int frameCount, int loopCount, bool loaded = true);
    /// Appends the next frame.
    void AddFrame(FrameTiming frame);

private:
    std::string m_name;
    bool m_loaded = false;
    int m_frameCount = 0;
    int m_loopCount = -1;
    std::vector<FrameTiming> m_frames;
};

/// Two timings that play alike: the same frame count, loops, and per frame the same time, size
/// and mask. (The name is not compared.)
bool SameTiming(const AnimationTiming& a, const AnimationTiming& b);

} // namespace vorn

#endif
