#ifndef GREATGULP_OPENAL_SINCRESAMPLER_HPP
#define GREATGULP_OPENAL_SINCRESAMPLER_HPP

#include <array>
#include <vector>

/// Band-limited resampling of one source's frames (one or two channels) to the output rate: a
/// Kaiser-windowed sinc over 2 x HalfTaps input frames, whose stop band begins at the lower of the
/// two Nyquist frequencies, so a 22.05-kHz music leaves nothing between 11 and 22 kHz (its mirror
/// images, which repeating or linearly interpolating samples lets through, stay about 80 dB down)
/// and keeps what it has up to 10 kHz.
///
/// The resampler keeps a window of the input around the playing position; the caller pushes the
/// source's frames into it one at a time as Next() asks for them (Feed), which lets a streamed
/// source go on across its queued buffers without a seam.
class SincResampler
{
public:
    static constexpr int HalfTaps = 48;

    /// Starts over at the first frame of a sound: the window is silence up to it.
    void Reset();
    /// How many input frames must be fed before the next output frame (0, 1 or more).
    int Wanted() const { return m_wanted; }
    /// Appends one input frame (right equals left for a mono source).
    void Feed(float left, float right);
    /// The output frame at the current position, then moves on by step input frames (the source's
    /// rate times its pitch over the output rate).
    void Next(double step, float& left, float& right);

private:
    static constexpr int Window = 2 * HalfTaps;
    /// The kernel's value at distance x (in input frames, scaled to the cut-off), |x| < HalfTaps.
    static float Kernel(double x);
    /// The weights of the window's frames for an output at position phase / Phases, each row
    /// summing to one: raising the rate (the common case) reads them, interpolating two rows.
    static constexpr int Phases = 256;
    static const std::vector<float>& PhaseTable();
    /// Moves the position on by step frames and asks for the frames it passed.
    void Advance(double step);

    std::array<float, 2 * Window> m_left{}; // each frame twice, so the window reads contiguously
    std::array<float, 2 * Window> m_right{};
    int m_head = 0;        // where the next frame goes
    double m_position = 0; // of the output, from frame HalfTaps - 1 of the window, in [0, 1)
    int m_wanted = 0;
};

#endif
