// The short sound effects: two button blips, the big eater's dying groan, the warrior's yelp when
// it is picked up, and the Aga's hum, which the game restarts in every frame while an Aga is held.
#include "tools/mediagen/AudioSynth.hpp"
#include "tools/mediagen/Families.hpp"

#include <algorithm>
#include <cmath>

namespace mediagen
{
namespace
{
constexpr unsigned kRate = 44100;
using namespace synth;

std::vector<float> Buffer(float seconds)
{
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.f);
}

/// Quick pulse-wave notes one after another: the menu blips.
std::vector<float> Blips(const std::vector<float>& midis, float noteSeconds, float duty)
{
    std::vector<float> s = Buffer(noteSeconds * midis.size() + 0.12f);
    LowPass tone;
    for (std::size_t n = 0; n < midis.size(); ++n)
    {
        const float hz = MidiToHz(midis[n]), dt = hz / kRate;
        const std::size_t start = static_cast<std::size_t>(n * noteSeconds * kRate);
        float phase = 0.f;
        for (std::size_t i = start; i < s.size(); ++i)
        {
            const float t = static_cast<float>(i - start) / kRate;
            const float env = Adsr(t, noteSeconds * 0.7f, 0.004f, 0.05f, 0.55f, 0.09f);
            if (env <= 0.f && t > noteSeconds)
                break;
            s[i] += 0.5f * env * (Pulse(phase, dt, duty) * 0.7f + Sine(phase) * 0.5f);
            phase += dt;
            if (phase >= 1.f)
                phase -= 1.f;
        }
    }
    for (float& v : s)
        v = tone.Process(v, 5000.f, kRate);
    FadeEdges(s, kRate, 2.f, 10.f);
    Normalise(s, 0.7f);
    return s;
}

/// A falling, wobbling roar: saw and sub-sine through a closing filter, with a noisy growl.
std::vector<float> DyingGroan()
{
    std::vector<float> s = Buffer(1.45f);
    NoiseSource noise(7);
    LowPass filter, grit;
    float phase = 0.f, sub = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate, u = t / 1.45f;
        const float vibrato = 1.f + (0.02f + 0.06f * u) * std::sin(2.f * kPi * (5.f + 3.f * u) * t);
        const float hz = 150.f * std::pow(55.f / 150.f, u) * vibrato, dt = hz / kRate;
        const float growl = 0.5f + 0.5f * std::sin(2.f * kPi * 31.f * t);
        float v = Saw(phase, dt) * 0.6f + Sine(sub) * 0.6f + grit.Process(noise.Next(), 900.f, kRate) * 1.4f * growl;
        v = filter.Process(v, 1900.f * std::pow(280.f / 1900.f, u), kRate);
        s[i] = v * Adsr(t, 1.1f, 0.03f, 0.2f, 0.8f, 0.35f);
        phase += dt;
        phase -= std::floor(phase);
        sub += dt * 0.5f;
        sub -= std::floor(sub);
    }
    FadeEdges(s, kRate, 3.f, 20.f);
    Normalise(s, 0.85f);
    return s;
}

/// A surprised "hey!": a pulse voice gliding up and back with a quick vibrato.
std::vector<float> WarriorYelp()
{
    std::vector<float> s = Buffer(0.3f);
    LowPass filter;
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        const float glide =
            t < 0.09f ? 520.f + 480.f * (t / 0.09f) : 1000.f - 260.f * std::min(1.f, (t - 0.09f) / 0.15f);
        const float hz = glide * (1.f + 0.03f * std::sin(2.f * kPi * 18.f * t)), dt = hz / kRate;
        const float v = Pulse(phase, dt, 0.25f) * 0.6f + Sine(phase * 2.f) * 0.25f;
        s[i] = filter.Process(v, 3200.f, kRate) * Adsr(t, 0.2f, 0.006f, 0.06f, 0.7f, 0.09f);
        phase += dt;
        phase -= std::floor(phase);
    }
    FadeEdges(s, kRate, 2.f, 10.f);
    Normalise(s, 0.7f);
    return s;
}

/// The Aga's hum. The game restarts this sound every frame (about 16.7 ms) while an Aga is held, so
/// its first 20 ms are a steady 360 Hz tone that starts at a zero crossing and completes exactly
/// six cycles per frame: restarted, it sounds like one continuous hum. Left alone, it rises into a
/// happy trill and fades.
std::vector<float> AgaHum()
{
    std::vector<float> s = Buffer(0.42f);
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        const float r = std::min(1.f, std::max(0.f, (t - 0.02f) / 0.18f));
        const float rise = r * r * (3.f - 2.f * r);
        const float hz = 360.f * (1.f + rise * (0.5f + 0.04f * std::sin(2.f * kPi * 14.f * (t - 0.02f))));
        const float v = Sine(phase) * 0.8f + Sine(2.f * phase) * 0.2f - Sine(3.f * phase) * 0.06f;
        const float env = t < 0.02f ? 1.f : std::max(0.f, 1.f - (t - 0.02f) / 0.4f);
        s[i] = v * env * env * 0.6f;
        phase += hz / kRate;
        phase -= std::floor(phase);
    }
    // Only the end fades: the start is already a clean zero crossing.
    FadeEdges(s, kRate, 0.f, 15.f);
    return s;
}
} // namespace

void WriteSoundEffects(MediaWriter& out)
{
    out.Sound("sounds/bouton1.wav", Blips({81.f, 74.f}, 0.07f, 0.25f), kRate);
    out.Sound("sounds/bouton2.wav", Blips({84.f, 88.f, 91.f}, 0.05f, 0.5f), kRate);
    out.Sound("sounds/grosmonstre.wav", DyingGroan(), kRate);
    out.Sound("sounds/monstreguerrier.wav", WarriorYelp(), kRate);
    out.Sound("sounds/petitmonstre.wav", AgaHum(), kRate);
}

} // namespace mediagen
