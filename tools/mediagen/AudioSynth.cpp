/*
 * Computes single samples of chiptune waves, noise and envelopes, and finishes whole sample
 * buffers in place. The oscillators and Adsr keep no state, so the caller advances phase and time
 * itself. NoiseSource and LowPass carry state from call to call, so their output depends on the
 * calls before.
 */
#include "tools/mediagen/AudioSynth.hpp"

#include <algorithm>
#include <cmath>

namespace mediagen
{
namespace synth
{

float PolyBlep(float t, float dt)
{
    // Just after the wrap the correction climbs from -1 to 0, and just before it from 0 to 1, so a
    // jump of 2 becomes a short curve through its middle.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt)
    {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

float Pulse(float phase, float dt, float duty)
{
    float v = phase < duty ? 1.f : -1.f;
    v += PolyBlep(phase, dt);
    float shifted = phase - duty;
    if (shifted < 0.f)
        shifted += 1.f;
    v -= PolyBlep(shifted, dt);
    return v;
}

float Saw(float phase, float dt)
{
    return 2.f * phase - 1.f - PolyBlep(phase, dt);
}

float Triangle(float phase)
{
    return phase < 0.5f ? 4.f * phase - 1.f : 3.f - 4.f * phase;
}

float Sine(float phase)
{
    return std::sin(2.f * kPi * phase);
}

float Adsr(float t, float held, float attack, float decay, float sustain, float release)
{
    if (t < 0.f)
        return 0.f;
    float level;
    // The level freezes at release: with attack 0.1 and held 0.05, the release fades from 0.5, not
    // from 1.
    const float at = std::min(t, held);
    if (at < attack)
        level = at / attack;
    else if (at < attack + decay)
        level = 1.f - (1.f - sustain) * (at - attack) / decay;
    else
        level = sustain;
    if (t <= held)
        return level;
    return std::max(0.f, level * (1.f - (t - held) / release));
}

float MidiToHz(float midi)
{
    return 440.f * std::pow(2.f, (midi - 69.f) / 12.f);
}

float NoiseSource::Next()
{
    // The shifts keep a nonzero state nonzero, and the constructor's seed | 1 makes sure it starts
    // so.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return (m_state & 0xFFFF) / 32767.5f - 1.f;
}

float LowPass::Process(float in, float cutoff, float rate)
{
    const float a = 1.f - std::exp(-2.f * kPi * cutoff / rate);
    m_state += a * (in - m_state);
    return m_state;
}

void FadeEdges(std::vector<float>& s, float rate, float inMs, float outMs)
{
    const std::size_t in = static_cast<std::size_t>(rate * inMs / 1000.f);
    const std::size_t out = static_cast<std::size_t>(rate * outMs / 1000.f);
    for (std::size_t i = 0; i < in && i < s.size(); ++i)
        s[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / out;
}

void Normalise(std::vector<float>& s, float peak)
{
    float loudest = 0.f;
    for (float v : s)
        loudest = std::max(loudest, std::fabs(v));
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (loudest > 0.f)
        for (float& v : s)
            v *= peak / loudest;
}

} // namespace synth
} // namespace mediagen
