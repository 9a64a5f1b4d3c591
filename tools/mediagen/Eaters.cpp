// The big eaters ("gros_"): the eating animation (mouth closed, half open, wide open, bite, chew,
// gulp, closed) and the collapse when an angry warrior has struck them. Every frame is one size.
#include "tools/mediagen/EaterArt.hpp"
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/Palette.hpp"

namespace mediagen
{
namespace
{
// No transform is pushed, because an eater's pose is already given in the pixels of its picture.
Canvas EaterFrame(int colour, const EaterPose& pose)
{
    Canvas c(kEaterWidth, kEaterHeight);
    Painter p(c);
    DrawEater(p, colour, pose);
    return c;
}

// Eight frames lasting 800 ms. Each pose starts from the defaults and sets only what differs, so
// the mouth is shut in any frame that leaves open at 0, the bite included.
std::vector<Frame> Eating(int colour)
{
    std::vector<Frame> frames;
    // Used for both the first and the last frame. When the animation repeats, the two meet and the
    // closed mouth shows for 200 ms.
    EaterPose rest;
    frames.push_back({EaterFrame(colour, rest), 100});
    EaterPose half;
    half.open = 0.5f;
    half.eyes = EaterEyes::Wide;
    frames.push_back({EaterFrame(colour, half), 70});
    EaterPose wide;
    wide.open = 1.f;
    wide.eyes = EaterEyes::Wide;
    frames.push_back({EaterFrame(colour, wide), 90});
    EaterPose bite;
    // Wider and lower at once, so that the jaws seem to slam down on the food.
    bite.squashX = 1.05f;
    bite.squashY = 0.9f;
    bite.eyes = EaterEyes::Happy;
    bite.chomp = true;
    frames.push_back({EaterFrame(colour, bite), 90});
    EaterPose chew1;
    chew1.chew = 1.f;
    chew1.squashY = 0.96f;
    chew1.eyes = EaterEyes::Happy;
    frames.push_back({EaterFrame(colour, chew1), 110});
    EaterPose chew2;
    chew2.chew = 0.45f;
    chew2.squashY = 1.02f;
    chew2.eyes = EaterEyes::Happy;
    frames.push_back({EaterFrame(colour, chew2), 110});
    EaterPose gulp;
    // Any value from 0 up draws the lump; 0.6 puts it a little past the middle of the throat. The
    // default of -1 keeps it out of the other frames.
    gulp.gulp = 0.6f;
    gulp.squashY = 1.03f;
    gulp.eyes = EaterEyes::Happy;
    frames.push_back({EaterFrame(colour, gulp), 130});
    // The last frame is where the animation rests after a bite: the closed mouth again.
    frames.push_back({EaterFrame(colour, rest), 100});
    return frames;
}

// The eater staggers forward to 5 degrees, falls back to -24, then settles at -4 while its height
// shrinks to 0.48, so the last keys read as a body flattened on the ground. The eight keys take
// 1430 ms.
std::vector<Frame> Dying(int colour)
{
    struct Key
    {
        float open, tilt, sx, sy;
        EaterEyes eyes;
        bool tongue, stars;
        // Stays 0 until the last key, which is nearly the pose before it with the spirit added,
        // held for 400 ms.
        float ghost;
        int ms;
    };
    const Key keys[8] = {{0.4f, -4.f, 1.f, 1.f, EaterEyes::Wide, false, false, 0.f, 120},
                         {0.6f, 5.f, 1.f, 1.f, EaterEyes::Dizzy, true, true, 0.f, 140},
                         {0.5f, -10.f, 1.f, 0.97f, EaterEyes::Dizzy, true, true, 0.f, 140},
                         {0.3f, -18.f, 1.02f, 0.9f, EaterEyes::Dead, false, true, 0.f, 140},
                         {0.f, -24.f, 1.05f, 0.8f, EaterEyes::Dead, false, false, 0.f, 140},
                         {0.f, -12.f, 1.12f, 0.62f, EaterEyes::Dead, true, false, 0.f, 150},
                         {0.f, -4.f, 1.18f, 0.5f, EaterEyes::Dead, true, true, 0.f, 200},
                         {0.f, -4.f, 1.18f, 0.48f, EaterEyes::Dead, true, true, 1.f, 400}};
    std::vector<Frame> frames;
    for (const Key& k : keys)
    {
        // A fresh pose for each key; chew, gulp and chomp have no column in the table and keep
        // their resting values.
        EaterPose pose;
        pose.open = k.open;
        pose.tilt = k.tilt;
        pose.squashX = k.sx;
        pose.squashY = k.sy;
        pose.eyes = k.eyes;
        pose.tongueOut = k.tongue;
        pose.stars = k.stars;
        pose.ghost = k.ghost;
        frames.push_back({EaterFrame(colour, pose), k.ms});
    }
    return frames;
}

} // namespace

void WriteEaters(MediaWriter& out)
{
    for (const ColourInfo& row : ColourTable)
    {
        const int colour = row.code;
        const std::string name = row.assetWord;
        const std::string base = "Sprite/gros/" + name + "/gros_" + name;
        // Painted once per colour and mirrored for the left side, so both directions share poses
        // and timings.
        const std::vector<Frame> eat = Eating(colour);
        out.Animation(base + "mangedroite", eat, -1);
        out.Animation(base + "mangegauche", MirroredFrames(eat), -1);
        const std::vector<Frame> die = Dying(colour);
        // A loop count of 1 plays the collapse once, while eating uses -1 and repeats endlessly.
        out.Animation(base + "mortdroite", die, 1);
        out.Animation(base + "mortgauche", MirroredFrames(die), 1);
    }
}

} // namespace mediagen
