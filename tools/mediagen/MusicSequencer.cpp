/*
 * Turns a PieceStyle into looping samples in two stages: it composes a flat list of events timed
 * in beats, then synthesises them into one buffer. ComposeAndRender walks the form letter by
 * letter; Phrase writes a letter's tune and Accompany lays the other parts under it, both in
 * blocks of eight bars or 32 beats. RenderEvent then mixes each event into the buffer. One Rng
 * seeded from the style feeds the melodies, so adding, removing or reordering a draw changes the
 * tunes that follow.
 */
#include "tools/mediagen/MusicSequencer.hpp"

#include "tools/mediagen/AudioSynth.hpp"
#include "tools/mediagen/Noise.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace mediagen
{
namespace
{
using namespace synth;

enum class Wave
{
    Lead,
    Bass,
    Arp,
    Pad,
    Kick,
    Snare,
    Hat
};

/// A note or drum hit on the beat grid.
struct Event
{
    double beat;
    double length; ///< in beats
    int midi;
    float velocity;
    Wave wave;
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

/// MIDI note of a scale step (any integer, 7 steps an octave) above the tonic.
int Degree(const PieceStyle& s, int step)
{
    // Floor keeps steps below the tonic in order where integer division would not: step -1 gives
    // octave -1 and within 6, so in major it lands on root - 12 + 11, one semitone under the root.
    const int octave = static_cast<int>(std::floor(step / 7.0));
    const int within = step - octave * 7;
    return s.root + 12 * octave + (s.minor ? kMinor : kMajor)[within];
}

/// One bar's rhythm: onsets and lengths in eighth notes.
using Rhythm = std::vector<std::pair<int, int>>;

// Phrase depends on this table's layout: it wraps with a literal 6 and closes on entry 3, whose
// last note fills half the bar. A change in the number or order of entries has to be matched
// there.
const std::vector<Rhythm>& Rhythms()
{
    static const std::vector<Rhythm> rhythms = {
        {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}},         {{0, 3}, {3, 1}, {4, 4}},
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}}, {{0, 2}, {2, 2}, {4, 4}},
        {{1, 1}, {2, 1}, {3, 1}, {4, 3}, {7, 1}},         {{0, 2}, {2, 1}, {3, 3}, {6, 1}, {7, 1}}};
    return rhythms;
}

/// An eight-bar melody over the chords: a two-bar motif, its answer, the motif again, a cadence.
std::vector<Event> Phrase(const PieceStyle& s, const std::vector<int>& chords, Rng& rng, double start)
{
    const auto& rhythms = Rhythms();
    // Above 0.6 drive the seventh bar's rhythm moves two entries on from the answer, wrapping
    // round: answer 5 becomes (5 + 2) % 6 = 1.
    const int busy = s.drive > 0.6f ? 2 : 0;
    const int motif[2] = {rng.Below(static_cast<int>(rhythms.size())), rng.Below(static_cast<int>(rhythms.size()))};
    const int answer = rng.Below(static_cast<int>(rhythms.size()));
    const int pattern[8] = {motif[0], motif[1], motif[0], answer, motif[0], motif[1], (answer + busy) % 6, 3};
    std::vector<Event> notes;
    int step = 7 + rng.Below(3); // scale step above the tonic, an octave up
    std::vector<int> contour;    // the motif's melodic moves, reused so that its repeats are recognisable
    for (int bar = 0; bar < 8; ++bar)
    {
        const Rhythm& r = rhythms[pattern[bar]];
        const int chord = chords[bar % chords.size()];
        for (std::size_t k = 0; k < r.size(); ++k)
        {
            const auto [onset, length] = r[k];
            const bool strong = onset % 4 == 0;
            if (bar == 7 && k == r.size() - 1)
                step = 7; // end the phrase at home, on the tonic
            else if (strong)
            {
                // Nearest chord tone to where the line is, nudged up or down.
                int best = step, bestCost = 99;
                // Nine candidates, three chord tones in three octaves, compete on distance from
                // the current step, plus 2 for repeating it, plus a random 0 to 2. From step 7
                // over chord 4, steps 6 and 8 start at cost 1 and step 4 at cost 3, so a neighbour
                // usually wins. A tie keeps the earlier candidate.
                for (int t = 0; t < 3; ++t)
                    for (int oct = 0; oct < 3; ++oct)
                    {
                        const int candidate = chord + 2 * t + 7 * oct;
                        // Drawn before the range check, so a pass through this search uses nine
                        // random numbers whatever the chord.
                        const int cost = std::abs(candidate - step) + (candidate == step ? 2 : 0) + rng.Below(3);
                        // For chord degrees 0 to 6, chord + 7 lies within 4 to 13, so there is a
                        // candidate to take.
                        if (candidate >= 4 && candidate <= 13 && cost < bestCost)
                            best = candidate, bestCost = cost;
                    }
                step = best;
            }
            else
            {
                // Moves are looked up by the running note count modulo 8, and a new one is
                // appended while the list is too short, so it holds eight entries at most.
                const std::size_t index = notes.size() % 8;
                int move = index < contour.size() ? contour[index] : (rng.Below(2) ? 1 : -1) * (1 + rng.Below(2));
                if (index >= contour.size())
                    contour.push_back(move);
                step = std::min(13, std::max(4, step + move));
            }
            const double beat = start + bar * 4 + onset * 0.5;
            notes.push_back({beat, length * 0.5 * 0.92, Degree(s, step), strong ? 1.f : 0.85f, Wave::Lead});
        }
    }
    return notes;
}

// Appends eight bars starting at beat `start` and makes no random draws, so the backing can change
// without altering the tunes. A short chord list repeats, as the four-chord intros do, but an
// empty one is not allowed because its size is a divisor.
void Accompany(const PieceStyle& s, const std::vector<int>& chords, double start, bool withLead,
               std::vector<Event>& out)
{
    for (int bar = 0; bar < 8; ++bar)
    {
        const int chord = chords[bar % chords.size()];
        const double b0 = start + bar * 4;
        const int bassRoot = Degree(s, chord) - 24;
        // Bass: octave-jumping eighths when driving, calmer roots and fifths otherwise.
        if (s.drive >= 0.5f)
            for (int e = 0; e < 8; ++e)
                out.push_back({b0 + e * 0.5, 0.42, bassRoot + (e % 2 ? 12 : 0), e % 4 == 0 ? 1.f : 0.8f, Wave::Bass});
        else
            for (int q = 0; q < 4; ++q)
                out.push_back(
                    {b0 + q, q % 2 ? 0.5 : 0.9, q == 2 ? Degree(s, chord + 4) - 24 : bassRoot, 0.9f, Wave::Bass});
        // Arpeggio of the chord in sixteenths (or eighths when gentle).
        if (s.drive >= 0.35f)
        {
            const int tones[4] = {chord, chord + 2, chord + 4, chord + 7};
            const double unit = s.drive >= 0.7f ? 0.25 : 0.5;
            for (int k = 0; k < static_cast<int>(4 / unit); ++k)
                out.push_back(
                    {b0 + k * unit, unit * 0.8, Degree(s, tones[k % 4]) - 12, withLead ? 0.55f : 0.8f, Wave::Arp});
        }
        if (s.pad)
            for (int t = 0; t < 3; ++t)
                out.push_back({b0, 3.9, Degree(s, chord + 2 * t) - 12, 1.f, Wave::Pad});
        // Drums.
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
        {
            const double beat = b0 + sixteenth * 0.25;
            const bool quarter = sixteenth % 4 == 0, eighth = sixteenth % 2 == 0;
            const int q = sixteenth / 4;
            // Beats one and three, joined by two and four from 0.85 drive. The tests below add a
            // kick 2.5 beats into the bar for driving pieces and cut gentle ones to a single kick
            // a bar.
            bool kick = quarter && (q == 0 || q == 2 || s.drive >= 0.85f);
            if (s.drive >= 0.6f && sixteenth == 10)
                kick = true;
            if (s.drive < 0.2f)
                kick = sixteenth == 0;
            if (kick)
                out.push_back({beat, 0.25, 0, 1.f, Wave::Kick});
            if (quarter && (q == 1 || q == 3) && s.drive >= 0.2f)
                out.push_back({beat, 0.25, 0, 1.f, Wave::Snare});
            if (s.drive >= 0.2f && (eighth || s.drive >= 0.6f))
                out.push_back({beat, 0.1, 0, eighth ? 0.8f : 0.45f, Wave::Hat});
        }
        // A snare fill leads into the next phrase.
        if (bar == 7 && s.drive >= 0.4f)
            for (int k = 0; k < 4; ++k)
                out.push_back({b0 + 3 + k * 0.25, 0.2, 0, 0.5f + 0.15f * k, Wave::Snare});
    }
}

struct VoiceMix
{
    float gain, attack, decay, sustain, release;
};

VoiceMix MixOf(Wave w)
{
    switch (w)
    {
    case Wave::Lead:
        return {0.24f, 0.008f, 0.12f, 0.7f, 0.08f};
    case Wave::Bass:
        return {0.30f, 0.004f, 0.08f, 0.8f, 0.04f};
    case Wave::Arp:
        return {0.07f, 0.002f, 0.06f, 0.5f, 0.03f};
    case Wave::Pad:
        return {0.045f, 0.15f, 0.4f, 0.7f, 0.4f};
    default:
        return {0.f, 0.f, 0.f, 0.f, 0.f};
    }
}

/// Adds one event into the looping buffer at its place.
void RenderEvent(const Event& e, const PieceStyle& s, double secondsPerBeat, unsigned rate, std::vector<float>& out,
                 NoiseSource& noise)
{
    const std::size_t total = out.size();
    const std::size_t start = static_cast<std::size_t>(e.beat * secondsPerBeat * rate);
    const float held = static_cast<float>(e.length * secondsPerBeat);
    // Indices wrap at the buffer's end, so the buffer must not be empty; the release of a note in
    // the last bar lands on the first samples.
    const auto add = [&](std::size_t i, float v) { out[(start + i) % total] += v; };
    switch (e.wave)
    {
    case Wave::Kick:
    {
        float phase = 0.f;
        const std::size_t n = static_cast<std::size_t>(0.16f * rate);
        for (std::size_t i = 0; i < n; ++i)
        {
            const float t = static_cast<float>(i) / rate;
            // The pitch drops from 160 Hz towards 50 Hz, so the phase is summed sample by sample;
            // computing it as hz * t would bend the pitch wrongly while hz changes.
            const float hz = 50.f + 110.f * std::exp(-t * 30.f);
            phase += hz / rate;
            add(i, 0.55f * e.velocity * Sine(phase) * std::exp(-t * 18.f) * std::min(1.f, t * 2000.f));
        }
        return;
    }
    case Wave::Snare:
    {
        LowPass body;
        float phase = 0.f;
        const std::size_t n = static_cast<std::size_t>(0.14f * rate);
        for (std::size_t i = 0; i < n; ++i)
        {
            const float t = static_cast<float>(i) / rate;
            phase += 190.f / rate;
            const float v = body.Process(noise.Next(), 5000.f, static_cast<float>(rate)) * std::exp(-t * 22.f)
                            + 0.4f * Sine(phase) * std::exp(-t * 40.f);
            add(i, 0.22f * e.velocity * v * std::min(1.f, t * 3000.f));
        }
        return;
    }
    case Wave::Hat:
    {
        LowPass low;
        const std::size_t n = static_cast<std::size_t>(0.045f * rate);
        for (std::size_t i = 0; i < n; ++i)
        {
            const float t = static_cast<float>(i) / rate;
            const float white = noise.Next();
            const float high = white - low.Process(white, 6000.f, static_cast<float>(rate));
            add(i, 0.07f * e.velocity * high * std::exp(-t * 90.f));
        }
        return;
    }
    default:
        break;
    }
    // Only the pitched voices get this far, since the drum cases return above; that is why drum
    // events can carry a midi of 0.
    const VoiceMix mix = MixOf(e.wave);
    const float hz = MidiToHz(static_cast<float>(e.midi));
    const std::size_t n = static_cast<std::size_t>((held + mix.release) * rate);
    float phase = 0.f;
    for (std::size_t i = 0; i < n; ++i)
    {
        const float t = static_cast<float>(i) / rate;
        float f = hz;
        // Vibrato waits 0.12 s, so short notes stay steady, and its sine starts from zero there,
        // so the pitch does not jump. A swingLead of 0.006 bends it by up to 0.6 percent either
        // way.
        if (e.wave == Wave::Lead && t > 0.12f)
            f *= 1.f + s.swingLead * std::sin(2.f * kPi * 5.5f * (t - 0.12f));
        const float dt = f / rate;
        float v;
        switch (e.wave)
        {
        case Wave::Lead:
            v = Pulse(phase, dt, 0.5f) * 0.55f + Pulse(phase, dt, 0.25f) * 0.35f;
            break;
        case Wave::Bass:
            v = Triangle(phase);
            break;
        case Wave::Arp:
            v = Pulse(phase, dt, 0.125f);
            break;
        default:
            v = Pulse(phase, dt, 0.25f) * 0.6f + Triangle(phase) * 0.4f;
            break;
        }
        add(i, mix.gain * e.velocity * v * Adsr(t, held, mix.attack, mix.decay, mix.sustain, mix.release));
        phase += dt;
        phase -= std::floor(phase);
    }
}
} // namespace

std::vector<float> ComposeAndRender(const PieceStyle& s, unsigned rate)
{
    Rng rng(s.seed);
    // Each phrase letter gets its melody once, so that its returns are the same tune.
    std::map<char, std::vector<Event>> melodies;
    std::vector<Event> events;
    double beat = 0.0;
    for (char section : s.form)
    {
        const std::vector<int>& chords = section == 'A'   ? s.chordsA
                                         : section == 'B' ? s.chordsB
                                         : section == 'C' ? s.chordsC
                                                          : s.chordsIntro;
        if (section != 'I')
        {
            if (!melodies.count(section))
                melodies[section] = Phrase(s, chords, rng, 0.0);
            // Copied by value, so the stored melody stays at beat 0 and can be shifted afresh when
            // its letter returns.
            for (Event e : melodies[section])
            {
                e.beat += beat;
                events.push_back(e);
            }
        }
        Accompany(s, chords, beat, section != 'I', events);
        beat += 32.0;
    }
    const double secondsPerBeat = 60.0 / s.bpm;
    // The length stops at the last bar line and leaves no room for tails. The menu's six sections
    // make 192 beats, about 102.9 s at 112 bpm.
    std::vector<float> out(static_cast<std::size_t>(beat * secondsPerBeat * rate), 0.f);
    // Separate from the melody's generator, so a change to the drum sounds leaves the tune alone.
    NoiseSource noise(s.seed * 31u + 7u);
    for (const Event& e : events)
        RenderEvent(e, s, secondsPerBeat, rate, out, noise);
    // A gentle limiter keeps the peaks round.
    for (float& v : out)
        v = std::tanh(v * 1.2f) / 1.2f;
    // Has to follow the limiter, whose effect depends on level: tanh(1.2v) / 1.2 hardly touches
    // quiet samples and stays below about 0.83, so the wanted peak can only be set afterwards.
    Normalise(out, s.loudness);
    return out;
}

} // namespace mediagen
