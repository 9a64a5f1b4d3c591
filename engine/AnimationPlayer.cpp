#include "engine/AnimationPlayer.hpp"

#include "engine/AnimationTiming.hpp"

#include <algorithm>

namespace vorn
{

namespace
{

int FrameCountOf(const AnimationTiming* animation)
{
    return animation ? animation->GetFrameCount() : 0;
}

} // namespace

AnimationPlayer::AnimationPlayer(const AnimationTiming* played)
    : animation(played)
{
    if (animation && animation->IsLoaded())
    {
        loopsLeft = animation->GetLoopCount();
        playing = loopsLeft != 0 && animation->GetFrameCount() > 1;
    }
}

int AnimationPlayer::LastFrame() const
{
    // An animation without frames (missing or empty) still ends its cycles on frame 0.
    return std::max(FrameCountOf(animation), 1) - 1;
}

void AnimationPlayer::Advance(float seconds)
{
    changed = false;
    if (!playing || loopsLeft == 0)
        return;

    elapsed += seconds * 1000.f;
    const int frameTime = animation ? animation->GetFrameTime(frameIndex) : 0;
    const float limit = static_cast<float>(frameTime) / speed;
    if (!(elapsed > limit))
        return;
    changed = true;

    bool cycleEnds;
    if (!reverse)
    {
        cycleEnds =
            frameIndex >= LastFrame() || (stopFrame != -1 && static_cast<long long>(frameIndex) + 1 == stopFrame);
        if (!cycleEnds)
            ++frameIndex;
    }
    else
    {
        cycleEnds = frameIndex <= 0 || (stopFrame != -1 && frameIndex == stopFrame);
        if (!cycleEnds)
            --frameIndex;
    }

    if (cycleEnds)
    {
        if (loopsLeft > 0)
            --loopsLeft;
        if (loopsLeft == 0)
            playing = false; // the last frame stays shown
        // With a stop frame the player holds where it is; every further expiry ends another cycle.
        if (stopFrame == -1 && loopsLeft != 0)
            frameIndex = reverse ? LastFrame() : 0;
    }

    // The overshoot is dropped, so no frame ever lasts less than its display time.
    if (loopsLeft != 0)
        elapsed = 0.f;
}

bool AnimationPlayer::IsAtEnd() const
{
    const int end = reverse ? 0 : LastFrame();
    return frameIndex == end && (loopsLeft < 0 || !playing);
}

void AnimationPlayer::Restart()
{
    playing = loopsLeft != 0 && FrameCountOf(animation) > 1;
    frameIndex = reverse ? LastFrame() : 0;
    changed = true;
}

} // namespace vorn
