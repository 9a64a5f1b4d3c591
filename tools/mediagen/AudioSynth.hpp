#ifndef MEDIAGEN_AUDIOSYNTH_HPP
#define MEDIAGEN_AUDIOSYNTH_HPP

#include <cstdint>
#include <vector>

namespace mediagen
{

/// Oscillators and envelopes for the chiptune voices and sound effects. Phases run from 0 to 1.
namespace synth
{

constexpr float kPi = 3.14159265f;

/// A band-limited step correction (PolyBLEP) that takes the harsh aliasing out of pulse and saw waves.
float PolyBlep(float phase, float increment);
/// Pulse wave with the given duty cycle (0.125, 0.25, 0.5), band-limited.
float Pulse(float phase, float increment, float duty);
float Saw(float phase, float increment);
float Triangle(float phase);
float Sine(float phase);

/// Attack, decay to sustain while held, then release after the held time; all in seconds.
float Adsr(float t, float held, float attack, float decay, float sustain, float release);

float MidiToHz(float midi);

/// A repeatable white noise source.
class NoiseSource
{
public:
    explicit NoiseSource(std::uint32_t seed)
        : m_state(seed | 1u)
    {
    }
    float Next();

private:
    std::uint32_t m_state;
};

/// A one-pole low-pass filter.
class LowPass
{
public:
    float Process(float in, float cutoffHz, float rate);

private:
    float m_state = 0.f;
};

/// Fades the first and last milliseconds to silence, so that a sound starts and ends without a click.
void FadeEdges(std::vector<float>& samples, float rate, float inMs, float outMs);
/// Scales the samples so that the loudest is at peak.
void Normalise(std::vector<float>& samples, float peak);

} // namespace synth

} // namespace mediagen

#endif
