/*
 * Keeps an animation's header values apart from the frame records read for it, and answers
 * per-frame queries from the records alone. A reader fills it through SetHeader and AddFrame, and
 * AnimationPlayer then asks it for counts and display times. The size and time getters all go
 * through GetFrame, which holds the one range check.
 */
#include "engine/AnimationTiming.hpp"

#include <utility>

namespace vorn
{

AnimationTiming::AnimationTiming()
    : m_name("DefaultAnimation")
{
}

AnimationTiming::AnimationTiming(std::string name)
    : m_name(std::move(name))
{
}

const FrameTiming* AnimationTiming::GetFrame(int i) const
{
    // The bound is the records held, not the header's count: with a header of 10 and 4 records,
    // frame 4 gives nullptr and its display time is 0.
    if (i < 0 || i >= GetLoadedFrameCount())
        return nullptr;
    return &m_frames[static_cast<std::size_t>(i)];
}

int AnimationTiming::GetFrameTime(int i) const
{
    const FrameTiming* frame = GetFrame(i);
    return frame ? frame->displayTime : 0;
}

int AnimationTiming::GetFrameWidth(int i) const
{
    const FrameTiming* frame = GetFrame(i);
    return frame ? frame->width : 0;
}

int AnimationTiming::GetFrameHeight(int i) const
{
    const FrameTiming* frame = GetFrame(i);
    return frame ? frame->height : 0;
}

void AnimationTiming::SetHeader(int frameCount, int loopCount, bool loaded)
{
    m_frameCount = frameCount;
    m_loopCount = loopCount;
    m_loaded = loaded;
}

void AnimationTiming::AddFrame(FrameTiming frame)
{
    m_frames.push_back(std::move(frame));
}

bool SameTiming(const AnimationTiming& a, const AnimationTiming& b)
{
    if (a.IsLoaded() != b.IsLoaded() || a.GetFrameCount() != b.GetFrameCount() || a.GetLoopCount() != b.GetLoopCount()
        || a.GetLoadedFrameCount() != b.GetLoadedFrameCount())
        return false;
    for (int i = 0; i < a.GetLoadedFrameCount(); ++i)
    {
        // Neither pointer is null, since i is below a loaded count already found equal in both.
        const FrameTiming& x = *a.GetFrame(i);
        const FrameTiming& y = *b.GetFrame(i);
        if (x.displayTime != y.displayTime || x.width != y.width || x.height != y.height
            || x.opaque.GetWidth() != y.opaque.GetWidth() || x.opaque.GetHeight() != y.opaque.GetHeight()
            || x.opaque.GetBits() != y.opaque.GetBits())
            return false;
    }
    return true;
}

} // namespace vorn
