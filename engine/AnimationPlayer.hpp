#ifndef VORN_ANIMATIONPLAYER_HPP
#define VORN_ANIMATIONPLAYER_HPP

namespace vorn
{

class AnimationTiming;

/// Plays one animation's timing for one figure: frame timing, loops, direction and stop frame. A plain
/// record: the game reads and sets its fields directly (for example loopsLeft = 1 to play once).
struct AnimationPlayer
{
    /// A player on frame 0; it plays if the animation is loaded, has more than one frame and a
    /// loop count other than 0. The animation is not owned and must outlive the player.
    explicit AnimationPlayer(const AnimationTiming* animation);

    /// One step of playback by `seconds`; sets changed when the frame moved on (or a cycle ended).
    /// Play advances its figures by its fixed step, a menu sprite by the frame's time.
    void Advance(float seconds);

    /// True on the last frame of the direction (frame count - 1 forward, 0 in reverse) while
    /// playing endlessly or once stopped.
    bool IsAtEnd() const;

    /// Back to the first frame of the direction; plays again if loops are left. Loops left and
    /// elapsed are kept.
    void Restart();

    /// The last frame of the playing direction's far end (frame count - 1, and 0 for an animation
    /// without frames).
    int LastFrame() const;

    int frameIndex = 0;
    /// Negative: endless; 0: finished or never started; k > 0: cycles left, the current included.
    int loopsLeft = 0;
    bool playing = false;
    /// Set by Advance when the shown frame must be refreshed.
    bool changed = false;
    bool reverse = false;
    /// Milliseconds spent on the current frame.
    float elapsed = 0.f;
    /// A frame lasts its display time divided by speed.
    float speed = 1.f;
    /// -1 for none; forward play holds before it, reverse play holds on it.
    int stopFrame = -1;
    const AnimationTiming* animation = nullptr;
};

} // namespace vorn

#endif
