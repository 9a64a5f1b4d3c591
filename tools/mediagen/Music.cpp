// The five music pieces: the menu tune, three level tunes each faster and more urgent than the one
// before, and a short wistful game-over piece.
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/MusicSequencer.hpp"

namespace mediagen
{
namespace
{
constexpr unsigned kRate = 22050;

PieceStyle Style(int index)
{
    PieceStyle s;
    switch (index)
    {
    case 0: // menu: relaxed and bouncy, C major
        s.bpm = 112.f;
        s.root = 60;
        s.form = "IABACA";
        s.chordsIntro = {0, 4, 5, 3};
        s.chordsA = {0, 4, 5, 3, 0, 4, 3, 4};
        s.chordsB = {3, 4, 2, 5, 3, 4, 0, 0};
        s.chordsC = {5, 3, 0, 4, 5, 3, 1, 4};
        s.drive = 0.4f;
        s.pad = true;
        s.swingLead = 0.006f;
        s.seed = 101;
        break;
    case 1: // level 1: cheerful, G major
        s.bpm = 126.f;
        s.root = 55 + 12;
        s.form = "IABABCA";
        s.chordsIntro = {0, 3, 4, 0};
        s.chordsA = {0, 3, 4, 0, 5, 3, 4, 4};
        s.chordsB = {3, 0, 3, 4, 5, 2, 3, 4};
        s.chordsC = {1, 4, 0, 5, 1, 4, 4, 4};
        s.drive = 0.55f;
        s.seed = 202;
        break;
    case 2: // level 2: driving, A minor
        s.bpm = 144.f;
        s.root = 57 + 12;
        s.minor = true;
        s.form = "IABABCAB";
        s.chordsIntro = {0, 5, 6, 0};
        s.chordsA = {0, 5, 2, 6, 0, 5, 6, 6};
        s.chordsB = {3, 0, 5, 6, 3, 0, 4, 4};
        s.chordsC = {5, 6, 0, 0, 5, 6, 4, 4};
        s.drive = 0.75f;
        s.seed = 303;
        break;
    case 3: // level 3: frantic, D minor
        s.bpm = 168.f;
        s.root = 62;
        s.minor = true;
        s.form = "IABABCABCA";
        s.chordsIntro = {0, 0, 5, 6};
        s.chordsA = {0, 6, 5, 4, 0, 6, 5, 4};
        s.chordsB = {0, 3, 0, 4, 5, 3, 6, 4};
        s.chordsC = {5, 6, 0, 0, 5, 6, 4, 4};
        s.drive = 0.95f;
        s.seed = 404;
        break;
    default: // game over: slow and wistful, A minor
        s.bpm = 76.f;
        s.root = 57 + 12;
        s.minor = true;
        s.form = "AB";
        s.chordsA = {0, 5, 2, 6, 0, 3, 4, 4};
        s.chordsB = {5, 2, 3, 0, 5, 3, 4, 0};
        s.drive = 0.1f;
        s.pad = true;
        s.swingLead = 0.01f;
        s.loudness = 0.6f;
        s.seed = 505;
        break;
    }
    return s;
}

const char* const kFiles[kMusicCount] = {"sounds/menu.ogg", "sounds/level1.ogg", "sounds/level2.ogg",
                                         "sounds/level3.ogg", "sounds/gameover.ogg"};
} // namespace

void WriteMusic(MediaWriter& out, int index)
{
    if (index < 0 || index >= kMusicCount)
        return;
    out.Sound(kFiles[index], ComposeAndRender(Style(index), kRate), kRate);
}

} // namespace mediagen
