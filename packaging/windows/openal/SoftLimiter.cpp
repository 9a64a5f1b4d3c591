#include "SoftLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// Per-frame smoothing of the gain at 44.1 kHz: down within the look-ahead, up over about 100 ms.
const float Attack = 1.f - std::exp(-5.f / SoftLimiter::LookAhead);
const float Release = 1.f - std::exp(-1.f / (0.1f * 44100.f));

/// Above the ceiling, a curve that meets it smoothly and only approaches full scale.
float Knee(float x)
{
    const float size = std::fabs(x);
    if (size <= SoftLimiter::Ceiling)
        return x;
    const float room = 1.f - SoftLimiter::Ceiling;
    const float bent = SoftLimiter::Ceiling + room * std::tanh((size - SoftLimiter::Ceiling) / room) * 0.99f;
    return x < 0.f ? -bent : bent;
}
} // namespace

void SoftLimiter::Process(float& left, float& right)
{
    const std::size_t at = static_cast<std::size_t>(m_at);
    const float delayedLeft = m_delay[2 * at];
    const float delayedRight = m_delay[2 * at + 1];
    m_delay[2 * at] = left;
    m_delay[2 * at + 1] = right;
    m_peaks[at] = std::max(std::fabs(left), std::fabs(right));
    m_at = (m_at + 1) % LookAhead;

    // The gain that the loudest frame of the coming millisecond needs.
    const float peak = *std::max_element(m_peaks.begin(), m_peaks.end());
    const float wanted = peak > Ceiling ? Ceiling / peak : 1.f;
    m_gain += (wanted - m_gain) * (wanted < m_gain ? Attack : Release);
    left = Knee(delayedLeft * m_gain);
    right = Knee(delayedRight * m_gain);
}
