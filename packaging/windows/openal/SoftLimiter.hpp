#ifndef GREATGULP_OPENAL_SOFTLIMITER_HPP
#define GREATGULP_OPENAL_SOFTLIMITER_HPP

#include <array>

/// Keeps the stereo mix below full scale without clipping it: a look-ahead limiter that turns the
/// whole mix down smoothly just before a peak above Ceiling (1 ms ahead, back up over 100 ms), and
/// behind it a soft knee that bends whatever is left above Ceiling towards, never onto, full scale.
/// Below Ceiling, and once the gain is back, the mix passes unchanged.
class SoftLimiter
{
public:
    /// -1 dBFS.
    static constexpr float Ceiling = 0.891f;
    static constexpr int LookAhead = 44; // frames: 1 ms at 44.1 kHz

    /// One frame in, the frame LookAhead frames earlier out (limited), in place.
    void Process(float& left, float& right);

private:
    std::array<float, 2 * LookAhead> m_delay{};
    std::array<float, LookAhead> m_peaks{};
    int m_at = 0;
    float m_gain = 1.f;
};

#endif
