#ifndef MEDIAGEN_MUSICSEQUENCER_HPP
#define MEDIAGEN_MUSICSEQUENCER_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen
{

/// The recipe of one chiptune piece: key, tempo, form, and how busy its parts are.
struct PieceStyle
{
    float bpm = 120.f;
    int root = 60; ///< MIDI note of the key's tonic (melody octave)
    bool minor = false;
    /// The sections in playing order, one letter each: 'I' intro (no melody), 'A', 'B', 'C' phrases.
    std::string form = "IABAC";
    /// Chords of each phrase, as scale degrees (0 the tonic), one per bar, eight bars.
    std::vector<int> chordsA, chordsB, chordsC, chordsIntro;
    float drive = 0.5f;     ///< 0 gentle .. 1 frantic: drum density and arpeggios
    bool pad = false;       ///< soft sustained chords under the melody
    float swingLead = 0.f;  ///< vibrato depth of the lead
    float loudness = 0.85f; ///< peak level of the rendered piece
    std::uint32_t seed = 1;
};

/// Composes a piece from its style and renders it to mono samples. The piece is a whole number of
/// bars and its tails wrap around to the beginning, so it loops without a seam.
std::vector<float> ComposeAndRender(const PieceStyle& style, unsigned sampleRate);

} // namespace mediagen

#endif
