// Warriors ("guerrier_"), Agas ("aga_") and the anger mark ("colere"), frame by frame.
#include "tools/mediagen/CreatureArt.hpp"
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/Palette.hpp"

#include <cmath>

namespace mediagen
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr int kWarriorWidth = 66, kWarriorHeight = 72;
// The body's centre sits at x 27 of 66, left of the middle, which leaves 39 pixels in front for
// the hand and club against 27 behind. Feet at the default y of 21 land on row 61 of 72. In a
// mirrored frame the centre moves to x 39.
const Vec2 kWarriorOrigin{27.f, 40.f};
constexpr int kAgaWidth = 52, kAgaHeight = 54;
// Half of the 52-pixel width, so mirroring an Aga frame leaves its body in the same place.
const Vec2 kAgaOrigin{26.f, 34.f};

/// Every creature wears a pale rim outside its dark outline: dark on light fields, light on dark
/// ones, it stands out from every playfield.
void AddCreatureHalo(Canvas& c)
{
    c.AddHalo(1.6f, Color{1.f, 0.97f, 0.9f, 0.9f});
}

Canvas WarriorFrame(int colour, const WarriorPose& pose)
{
    Canvas c(kWarriorWidth, kWarriorHeight);
    Painter p(c);
    p.Push(Affine::Translation(kWarriorOrigin.x, kWarriorOrigin.y));
    DrawWarrior(p, colour, pose);
    // The rim is worked out from the alpha already on the canvas, so it has to come after the
    // drawing; called earlier it would find nothing solid to surround.
    AddCreatureHalo(c);
    return c;
}

Canvas AgaFrame(int colour, const AgaPose& pose)
{
    Canvas c(kAgaWidth, kAgaHeight);
    Painter p(c);
    p.Push(Affine::Translation(kAgaOrigin.x, kAgaOrigin.y));
    DrawAga(p, colour, pose);
    AddCreatureHalo(c);
    return c;
}

// Samples one turn of a sine and cosine at eight even steps. A ninth step would equal the first,
// so the 680 ms cycle closes without a jump.
std::vector<Frame> WarriorRun(int colour)
{
    std::vector<Frame> frames;
    for (int i = 0; i < 8; ++i)
    {
        const float phase = 2.f * kPi * i / 8.f, s = std::sin(phase), c = std::cos(phase);
        WarriorPose pose;
        // The absolute value makes the body rise twice per cycle, once for each step: y grows
        // downwards, so bob goes from 0.8 at i = 0 to -1.8 at i = 2 and i = 6.
        pose.bob = -2.6f * std::fabs(s) + 0.8f;
        pose.lean = 6.f;
        // The cosine moves the feet in opposite directions, and the clamped sine lifts the back
        // foot only in the first half of the cycle and the front foot only in the second, so one
        // foot is on the ground at y 21 in each frame. At i = 0 they stand apart at x -10 and 10;
        // at i = 2 the back foot is at (-3, 16) and the front one at (3, 21).
        pose.backFoot = {-3.f - 7.f * c, 21.f - std::max(0.f, s) * 5.f};
        pose.frontFoot = {3.f + 7.f * c, 21.f - std::max(0.f, -s) * 5.f};
        pose.backArm = 40.f * c;
        // Reads the bob set above, so that the hand rises and falls with the body; keep this after
        // that assignment.
        pose.hand = {18.f - 2.f * c, 6.f + pose.bob};
        pose.club = 22.f + 8.f * s;
        pose.dust = i == 2 || i == 6;
        frames.push_back({WarriorFrame(colour, pose), 85});
    }
    return frames;
}

// Plays six hand-set keys. The wind-up takes 330 ms, the two swing frames 60 ms each, and the blow
// is held for 170 ms.
std::vector<Frame> WarriorAttack(int colour)
{
    struct Key
    {
        // The swing value is where the whoosh arc starts and the club angle is where it ends: the
        // fourth key sweeps from -40 to 30 degrees. Zero means no arc, so an arc cannot start at
        // exactly 0.
        float squash, lean, club, swing;
        Vec2 hand;
        bool behind;
        int ms;
        bool impact;
    };
    // The club goes from behind the back over the head to the front; the blow lands on the last
    // frame, because the game reads the end of each cycle as the hit.
    const Key keys[6] = {{0.92f, -4.f, -110.f, 0.f, {-8.f, -10.f}, true, 120, false},
                         {1.04f, -8.f, -60.f, 0.f, {-5.f, -17.f}, true, 110, false},
                         {1.06f, -10.f, -20.f, 0.f, {0.f, -20.f}, true, 100, false},
                         {1.f, 3.f, 30.f, -40.f, {12.f, -14.f}, false, 60, false},
                         {0.96f, 8.f, 70.f, 5.f, {17.f, -4.f}, false, 60, false},
                         {0.93f, 6.f, 95.f, 45.f, {17.f, 4.f}, false, 170, true}};
    std::vector<Frame> frames;
    for (const Key& k : keys)
    {
        WarriorPose pose;
        pose.squash = k.squash;
        pose.lean = k.lean;
        pose.club = k.club;
        pose.clubLength = 14.f;
        pose.swing = k.swing;
        pose.hand = k.hand;
        pose.clubBehind = k.behind;
        pose.impact = k.impact;
        pose.eyes = EyeLook::Angry;
        pose.mouth = MouthLook::Grit;
        pose.backFoot = {-8.f, 21.f};
        pose.frontFoot = {8.f, 21.f};
        pose.backArm = -30.f;
        frames.push_back({WarriorFrame(colour, pose), k.ms});
    }
    return frames;
}

// Four poses make one full sway, left, middle, right, middle, in 520 ms. The zero appears twice so
// that the swing passes through the middle both ways.
std::vector<Frame> WarriorHeld(int colour)
{
    std::vector<Frame> frames;
    const float sway[4] = {-8.f, 0.f, 8.f, 0.f};
    for (int i = 0; i < 4; ++i)
    {
        WarriorPose pose;
        pose.dangling = true;
        pose.eyes = EyeLook::Wide;
        pose.mouth = MouthLook::Open;
        pose.look = {0.f, -1.f};
        pose.squash = 1.05f;
        // The feet kick in turn: the back one is at 22 on even frames and 24 on odd ones, the
        // front one the reverse.
        pose.backFoot = {-6.f, 24.f - (i % 2 == 0 ? 2.f : 0.f)};
        pose.frontFoot = {6.f, 24.f - (i % 2 == 1 ? 2.f : 0.f)};
        pose.hand = {15.f, -18.f};
        // The club's angle runs against the sway, from 158 degrees in the first frame to 142 in
        // the third.
        pose.club = 150.f - sway[i];
        pose.clubBehind = true;
        pose.clubLength = 13.f;
        pose.sweat = i % 2 == 1;
        // Painted here rather than through WarriorFrame, which can only move the figure to its
        // origin and has no place for the rotation.
        Canvas c(kWarriorWidth, kWarriorHeight);
        Painter p(c);
        // Swing about the top of the head, where the player's hand holds it.
        p.Push(Affine::About({0.f, -22.f}, sway[i], 1.f, 1.f)
                   .Then(Affine::Translation(kWarriorOrigin.x, kWarriorOrigin.y)));
        DrawWarrior(p, colour, pose);
        AddCreatureHalo(c);
        frames.push_back({std::move(c), 130});
    }
    return frames;
}

// Six keys of 70 ms each, one hop in 420 ms. The painter widens the body by the inverse of squash,
// so the landing key at 0.82 is about 1.22 times as wide.
std::vector<Frame> AgaRun(int colour)
{
    struct Key
    {
        float hop, squash, legs, antenna;
    };
    // One hop per cycle: land squashed, push off, fly with tucked legs, reach for the ground.
    const Key keys[6] = {{0.f, 0.82f, 0.2f, 1.f},   {3.f, 1.12f, -0.8f, 0.6f}, {7.f, 1.06f, -1.f, -0.2f},
                         {8.5f, 1.f, -0.3f, -0.8f}, {6.f, 1.02f, 0.6f, -0.6f}, {2.f, 1.05f, 1.f, 0.2f}};
    std::vector<Frame> frames;
    for (const Key& k : keys)
    {
        AgaPose pose;
        pose.hop = k.hop;
        pose.squash = k.squash;
        pose.legs = k.legs;
        pose.antenna = k.antenna;
        // The nose direction follows the legs while the Aga is off the ground: hop 3 with legs
        // -0.8 gives -6 degrees, hop 6 with legs 0.6 gives 5. Only the landing key, with hop 0,
        // stays level.
        pose.tilt = k.hop > 1.f ? (k.legs < 0.f ? -6.f : 5.f) : 0.f;
        frames.push_back({AgaFrame(colour, pose), 70});
    }
    return frames;
}

std::vector<Frame> AgaHeld(int colour)
{
    std::vector<Frame> frames;
    const float tilt[4] = {-12.f, 0.f, 12.f, 0.f};
    for (int i = 0; i < 4; ++i)
    {
        AgaPose pose;
        pose.wide = true;
        pose.shadow = false;
        pose.hop = 2.f;
        pose.tilt = tilt[i];
        pose.legs = i % 2 == 0 ? 1.f : -1.f;
        // Divided by the largest tilt to give -1, 0, 1, 0, the full range of the antennae. A
        // larger tilt in the table needs a larger divisor.
        pose.antenna = tilt[i] / 12.f;
        frames.push_back({AgaFrame(colour, pose), 100});
    }
    return frames;
}

// The mark reaches about 115 pixels from the centre at scale 1, so the largest scale used, 1.15,
// needs about 132 of the 150 available. Beyond about 1.3 the edges would cut it off.
Canvas AngerFrame(float scale, float degrees, bool pop)
{
    Canvas c(300, 300);
    Painter p(c);
    p.Push(Affine::Translation(150.f, 150.f));
    DrawAngerMark(p, scale, degrees, pop);
    return c;
}
} // namespace

void WriteCreatures(MediaWriter& out)
{
    for (const ColourInfo& row : ColourTable)
    {
        const int colour = row.code;
        const std::string name = row.assetWord;
        const std::string warrior = "Sprite/guerrier/guerrier_" + name + "/guerrier_" + name;
        // Painted once and kept, because the left-facing animation is made by mirroring these same
        // frames.
        const std::vector<Frame> run = WarriorRun(colour);
        out.Animation(warrior + "coursedroite", run, -1);
        out.Animation(warrior + "coursegauche", MirroredFrames(run), -1);
        const std::vector<Frame> attack = WarriorAttack(colour);
        out.Animation(warrior + "attaquedroite", attack, -1);
        out.Animation(warrior + "attaquegauche", MirroredFrames(attack), -1);
        out.Animation(warrior + "attrape", WarriorHeld(colour), -1);

        const std::string aga = "Sprite/aga/" + name + "/aga_" + name;
        const std::vector<Frame> hop = AgaRun(colour);
        out.Animation(aga + "coursedroite", hop, -1);
        out.Animation(aga + "coursegauche", MirroredFrames(hop), -1);
        out.Animation(aga + "attrape", AgaHeld(colour), -1);
    }

    // Overshoots to 1.15 in the third frame, the one with pop lines, then settles at scale 1 and 0
    // degrees. The loop below opens with that same pose, so the two animations join without a
    // jump.
    const float popIn[5] = {0.3f, 0.75f, 1.15f, 0.92f, 1.f};
    std::vector<Frame> start;
    start.reserve(5);
    for (int i = 0; i < 5; ++i)
        start.push_back({AngerFrame(popIn[i], 0.f, i == 2), 60});
    out.Animation("Sprite/colere/colere_debut", start, 1);
    const float pulse[4] = {1.f, 1.08f, 1.f, 0.93f};
    const float wobble[4] = {0.f, 4.f, 0.f, -4.f};
    std::vector<Frame> loop;
    loop.reserve(4);
    for (int i = 0; i < 4; ++i)
        loop.push_back({AngerFrame(pulse[i], wobble[i], false), 110});
    out.Animation("Sprite/colere/colere_loop", loop, -1);
}

} // namespace mediagen
