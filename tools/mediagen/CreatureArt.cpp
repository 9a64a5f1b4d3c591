/*
 * Draws a horned warrior with a club, a three-legged Aga and an anger mark as layered vector
 * shapes on a Painter. Each figure is built around the origin with y growing downwards and faces
 * towards positive x; the pose supplies angles, offsets and switches, and LookOf turns the colour
 * number into body, limb and belly colours. Later shapes cover earlier ones, so the order of the
 * calls decides what lies in front. Transforms are pushed and popped in pairs, and what must stay
 * on the ground is drawn before the first push.
 */
#include "tools/mediagen/CreatureArt.hpp"

#include "tools/mediagen/Palette.hpp"

#include <cmath>

namespace mediagen
{
namespace
{
constexpr float kPi = 3.14159265f;

// Angles run clockwise from straight up: 0 gives (0, -length) and 90 gives (length, 0) relative to
// the start. A negative length goes the opposite way, which DrawClub uses to put the butt behind
// the hand.
Vec2 Polar(Vec2 from, float degreesFromUp, float length)
{
    const float r = degreesFromUp * kPi / 180.f;
    return {from.x + std::sin(r) * length, from.y - std::cos(r) * length};
}

void DrawEye(Painter& p, Vec2 c, float rx, float ry, EyeLook look, Vec2 pupilOffset, const Look& skin)
{
    const bool wide = look == EyeLook::Wide;
    // A happy eye is just a closed arc, so the pupil offset and the skin play no part in it.
    if (look == EyeLook::Happy)
    {
        p.Fill(Curve({c.x - rx, c.y + 1.f}, {c.x, c.y - ry * 1.2f}, {c.x + rx, c.y + 1.f}, 1.3f, 8), Ink());
        return;
    }
    const Shape white = Ellipse(c, rx * (wide ? 1.1f : 1.f), ry * (wide ? 1.12f : 1.f));
    p.Outlined(white, Gradient(Hex(0xFFFFFF), Hex(0xDCE4F0), {c.x, c.y - ry}, {c.x, c.y + ry}), 1.4f);
    const float pr = wide ? rx * 0.38f : rx * 0.55f;
    const Vec2 pc = c + pupilOffset;
    // Cutting the pupil to the white keeps it inside the eye however far the offset pushes it.
    p.Fill(Intersect(Circle(pc, pr), white), Hex(0x1A1020));
    p.Fill(Circle(pc + Vec2{-pr * 0.35f, -pr * 0.4f}, pr * 0.38f), Color{1.f, 1.f, 1.f, 0.95f});
    if (look == EyeLook::Angry)
    {
        // A lid of skin over the top of the eye, then a heavy brow slanting towards the nose.
        p.Fill(Intersect(Offset(white, 0.4f), Ellipse({c.x, c.y - ry * 1.05f}, rx * 1.6f, ry * 0.75f, -14.f)),
               skin.limb);
        p.Fill(Capsule({c.x - rx * 1.05f, c.y - ry * 0.95f}, {c.x + rx * 1.05f, c.y - ry * 0.35f}, 1.3f), Ink());
    }
}

void DrawClub(Painter& p, Vec2 hand, float angle, float length)
{
    const Vec2 tip = Polar(hand, angle, length);
    const Vec2 butt = Polar(hand, angle, -3.f);
    const Shape club = Capsule(butt, tip, 1.8f, 4.6f);
    p.Outlined(club, Shaded(Wood(), tip, length * 0.6f), 1.6f);
    p.Fill(Circle(Polar(hand, angle, length * 0.72f), 1.1f), Hex(0xE9D7B8));
    p.Fill(Circle(Polar(hand, angle + 12.f, length * 0.95f), 1.0f), Hex(0xE9D7B8));
}

void DrawSwoosh(Painter& p, Vec2 hand, float from, float to, float length)
{
    // Three trails, each 3.5 closer to the hand, thinner and fainter: a length of 20 gives radii
    // 22, 18.5 and 15. The angles are interpolated as plain numbers, so going from 350 to 10
    // sweeps back through 180 instead of across the top.
    for (int i = 0; i < 3; ++i)
    {
        const float r = length + 2.f - i * 3.5f;
        std::vector<Vec2> pts;
        for (int k = 0; k <= 10; ++k)
            pts.push_back(Polar(hand, from + (to - from) * k / 10.f, r));
        p.Fill(Stroke(pts, 1.1f - i * 0.2f), Color{1.f, 1.f, 1.f, 0.75f - i * 0.18f});
    }
}
} // namespace

void DrawWarrior(Painter& p, int colour, const WarriorPose& pose)
{
    const Look skin = LookOf(colour);
    const Vec2 feet{0.f, 24.f};
    // The shadow and the dust come before the lean is pushed, so they stay level while the figure
    // tilts about its feet.
    if (!pose.dangling)
        p.Fill(Ellipse({0.f, 25.f}, 15.f, 3.6f), Color{0.f, 0.f, 0.f, 0.22f});
    if (pose.dust)
        for (int i = 0; i < 3; ++i)
            p.Fill(Circle({-15.f - i * 4.f, 22.f - i * 1.5f}, 2.8f - i * 0.6f), Color{0.93f, 0.89f, 0.8f, 0.7f});

    p.Push(Affine::About(feet, pose.lean, 1.f, 1.f));
    // Back foot and back arm sit behind the body.
    p.Outlined(Ellipse(pose.backFoot + Vec2{-2.f, 0.f}, 6.f, 4.f), Shaded(skin.limb, pose.backFoot, 6.f), 1.8f);
    const Vec2 shoulderBack{-11.f, 2.f + pose.bob};
    // A backArm of 0 hangs straight down and positive values swing the hand forwards. The arms lie
    // outside the body's transform, so the bob has to be added to their shoulders by hand.
    const Vec2 backHand =
        pose.dangling ? Vec2{-13.f, -17.f + pose.bob} : Polar(shoulderBack, 180.f - pose.backArm, 8.f);
    p.Outlined(Capsule(shoulderBack, backHand, 3.f, 3.2f), skin.limb, 1.8f);

    const Vec2 shoulderFront{12.f, 4.f + pose.bob};
    // The club and front arm are drawn either here, under the body, or after it. In both places
    // the club goes first, so that the arm covers the grip.
    if (pose.clubBehind)
    {
        DrawClub(p, pose.hand, pose.club, pose.clubLength);
        p.Outlined(Capsule(shoulderFront, pose.hand, 3.2f, 3.4f), skin.limb, 1.8f);
    }

    // The body, squashed about its bottom.
    p.Push(Affine::About({0.f, 20.f}, 0.f, 1.f / std::sqrt(pose.squash), pose.squash)
               .Then(Affine::Translation(0.f, pose.bob)));
    // The horns are drawn before the body so that it hides their roots.
    const Shape hornL = Capsule({-8.f, -15.f}, {-12.f, -24.f}, 3.4f, 1.1f);
    const Shape hornR = Capsule({5.f, -17.f}, {8.f, -26.f}, 3.4f, 1.1f);
    p.Outlined(hornL, Shaded(Bone(), {-10.f, -20.f}, 5.f), 1.6f);
    p.Outlined(hornR, Shaded(Bone(), {6.f, -22.f}, 5.f), 1.6f);
    const Shape body = Ellipse({0.f, 0.f}, 19.f, 20.f);
    p.Outlined(body, Shaded(skin.body, {0.f, 0.f}, 20.f), 2.4f);
    // Trimming the belly to a slightly shrunken body keeps the fill off the body's outline.
    const Shape belly = Intersect(Ellipse({4.f, 8.f}, 11.5f, 10.f), Offset(body, -1.f));
    p.Fill(belly, Gradient(Lighten(skin.belly, 0.3f), skin.belly, {4.f, 0.f}, {4.f, 18.f}));
    // The emblem fills most of the belly, so that it reads at play size.
    p.Outlined(Emblem(colour, {4.f, 8.5f}, 6.6f), Solid(skin.body), 1.3f);
    p.Fill(Ellipse({15.f, 1.f}, 3.f, 2.f), Color{1.f, 0.35f, 0.45f, 0.35f});
    DrawEye(p, {0.5f, -6.f}, 5.4f, 6.6f, pose.eyes, pose.look, skin);
    DrawEye(p, {11.f, -6.f}, 4.8f, 6.2f, pose.eyes, pose.look, skin);
    switch (pose.mouth)
    {
    case MouthLook::Smile:
        p.Fill(Curve({6.f, 4.f}, {10.f, 8.f}, {14.f, 3.5f}, 1.f, 8), Ink());
        break;
    case MouthLook::Grit:
        p.Outlined(RoundBox({10.f, 5.5f}, 4.5f, 2.2f, 1.f), Solid(Hex(0xFFFFFF)), 1.f);
        p.Fill(Capsule({10.f, 3.5f}, {10.f, 7.5f}, 0.4f), Ink());
        break;
    case MouthLook::Open:
        p.Outlined(Ellipse({10.f, 6.f}, 3.f, 3.6f), Solid(Hex(0x6B1A2A)), 1.f);
        // The tongue is cut to the same ellipse as the mouth above; if one is moved or resized,
        // the other must follow.
        p.Fill(Intersect(Ellipse({10.f, 8.f}, 2.4f, 1.6f), Ellipse({10.f, 6.f}, 3.f, 3.6f)), Hex(0xFF7A8A));
        break;
    }
    if (pose.sweat)
        p.Outlined(Union(Circle({-17.f, -14.f}, 2.2f), Polygon({{-19.f, -14.5f}, {-17.f, -20.f}, {-15.f, -14.5f}})),
                   Solid(Hex(0x9FE3FF)), 1.f);
    // Ends the squash and bob; the lean stays in force for the foot, club and star that follow.
    p.Pop();

    p.Outlined(Ellipse(pose.frontFoot + Vec2{2.f, 0.f}, 6.5f, 4.2f), Shaded(skin.limb, pose.frontFoot, 6.f), 1.8f);
    // A swing of exactly 0 means no trail. Otherwise the arcs run from that angle to the club's
    // present one, and a club held in front is drawn over them.
    if (pose.swing != 0.f)
        DrawSwoosh(p, pose.hand, pose.swing, pose.club, pose.clubLength);
    if (!pose.clubBehind)
    {
        DrawClub(p, pose.hand, pose.club, pose.clubLength);
        p.Outlined(Capsule(shoulderFront, pose.hand, 3.2f, 3.4f), skin.limb, 1.8f);
    }
    if (pose.impact)
    {
        const Vec2 tip = Polar(pose.hand, pose.club, pose.clubLength + 2.f);
        p.Outlined(Star(tip, 7, 7.f, 3.f, 10.f), Solid(Gold()), 1.2f);
        p.Fill(Star(tip, 7, 3.5f, 1.5f, 10.f), Hex(0xFFFFFF));
    }
    p.Pop();
}

void DrawAga(Painter& p, int colour, const AgaPose& pose)
{
    const Look skin = LookOf(colour);
    if (pose.shadow)
    {
        // The shadow stays on the ground and shrinks as the Aga rises: a hop of 4 gives 0.8, so
        // its radius of 13 becomes 10.4.
        const float s = 1.f - pose.hop * 0.05f;
        p.Fill(Ellipse({0.f, 15.f}, 13.f * s, 3.f * s), Color{0.f, 0.f, 0.f, 0.22f});
    }
    // Widening by one over the square root makes up for part of the lost height: a squash of 0.81
    // gives a width of about 1.11. The squash must be above zero.
    const float sx = 1.f / std::sqrt(pose.squash);
    p.Push(Affine::About({0.f, 12.f}, pose.tilt, sx, pose.squash).Then(Affine::Translation(0.f, -pose.hop)));

    // Three thin legs, behind the body.
    for (int i = 0; i < 3; ++i)
    {
        const float x = -7.f + i * 6.f;
        const Vec2 knee{x + pose.legs * 3.f, 11.f};
        // The foot lifts whichever way the leg swings. For the first leg, legs = 1 puts it at (-2,
        // 12.5), 0 at (-8, 14.5) and -1 at (-14, 12.5).
        const Vec2 foot{x + pose.legs * 6.f - 1.f, 14.5f - std::fabs(pose.legs) * 2.f};
        p.Outlined(Stroke({{x, 5.f}, knee, foot}, 1.3f), skin.limb, 1.2f);
    }
    // Antennae, with a small lag that makes them bounce.
    const float lag = pose.antenna * 4.f;
    // The tips move against the sign of antenna while the roots stay put; a value of 1 moves them
    // 4 to the left and lowers the first by 1.2.
    const Vec2 tip1{1.f - lag, -21.f + std::fabs(lag) * 0.3f}, tip2{12.f - lag, -19.f};
    p.Outlined(Curve({3.f, -7.f}, {0.f, -14.f}, tip1, 1.0f, 8), skin.limb, 1.1f);
    p.Outlined(Curve({8.f, -7.f}, {9.f, -14.f}, tip2, 1.0f, 8), skin.limb, 1.1f);
    p.Outlined(Circle(tip1, 2.6f), Shaded(Gold(), tip1, 2.6f), 1.2f);
    p.Outlined(Circle(tip2, 2.6f), Shaded(Gold(), tip2, 2.6f), 1.2f);

    // Trunk, rear and tail are merged into one shape, so a single outline runs round them with no
    // seams inside.
    const Shape body = SmoothUnion(SmoothUnion(Ellipse({2.f, 0.f}, 13.5f, 10.5f), Ellipse({-8.f, 3.f}, 8.f, 6.5f), 4.f),
                                   Capsule({-12.f, 3.f}, {-20.f, -3.f}, 3.5f, 1.2f), 3.f);
    p.Outlined(body, Shaded(skin.body, {1.f, 0.f}, 13.f), 2.1f);
    // Stripes across the back give the Aga a pattern of its own.
    for (int i = 0; i < 2; ++i)
        p.Fill(Intersect(Ellipse({-4.f + i * 5.f, -6.f}, 1.6f, 5.f, -12.f), Offset(body, -1.f)),
               WithAlpha(skin.limb, 0.55f));
    p.Fill(Intersect(Ellipse({3.f, 6.f}, 10.f, 4.5f), Offset(body, -1.f)), WithAlpha(skin.belly, 0.9f));
    p.Outlined(Emblem(colour, {-6.f, 2.f}, 4.8f), Solid(Lighten(skin.belly, 0.4f)), 1.1f);

    const Vec2 eye{8.f, -2.5f};
    const float er = pose.wide ? 6.2f : 5.4f;
    const Shape white = Ellipse(eye, er, er * 1.1f);
    p.Outlined(white, Gradient(Hex(0xFFFFFF), Hex(0xDCE4F0), {eye.x, eye.y - er}, {eye.x, eye.y + er}), 1.3f);
    const float pr = pose.wide ? 1.9f : 2.9f;
    p.Fill(Intersect(Circle(eye + Vec2{1.6f, 0.3f}, pr), white), Hex(0x1A1020));
    p.Fill(Circle(eye + Vec2{0.6f, -1.f}, 1.f), Hex(0xFFFFFF));
    if (pose.wide)
        p.Outlined(Ellipse({13.5f, 5.f}, 2.f, 2.4f), Solid(Hex(0x6B1A2A)), 0.9f);
    else
        p.Fill(Curve({11.f, 4.f}, {13.5f, 6.5f}, {15.f, 3.f}, 0.8f, 6), Ink());
    p.Pop();
}

void DrawAngerMark(Painter& p, float scale, float degrees, bool popLines)
{
    // At scale 1 the mark, outline and halo included, fits a 300-pixel square with room to pulse.
    p.Push(Affine::About({0.f, 0.f}, degrees, scale * 0.8f, scale * 0.8f));
    const Shape bracket = Curve({30.f, -92.f}, {26.f, -26.f}, {92.f, -30.f}, 14.f, 16);
    // The four brackets become one shape before filling. Separate halos at 0.6 would build up to
    // 0.84 wherever they overlapped.
    Shape mark = bracket;
    for (int q = 1; q < 4; ++q)
        mark = Union(mark, Transformed(bracket, Affine::Rotation(90.f * q)));
    // A pale halo keeps the small mark readable on dark and red ground alike.
    p.Fill(Offset(mark, 28.f), Color{1.f, 1.f, 1.f, 0.6f});
    p.Outlined(mark, Gradient(Hex(0xFF6A5A), Hex(0xC8102A), {-90.f, -90.f}, {90.f, 90.f}), 18.f);
    for (int q = 0; q < 4; ++q)
        p.Fill(Transformed(Curve({36.f, -82.f}, {33.f, -35.f}, {72.f, -35.f}, 3.5f, 10), Affine::Rotation(90.f * q)),
               Color{1.f, 0.8f, 0.75f, 0.7f});
    if (popLines)
        for (int i = 0; i < 8; ++i)
        {
            // Starting at 22.5 degrees keeps the eight lines off the horizontal and vertical axes.
            const float a = (22.5f + 45.f * i) * kPi / 180.f;
            const Vec2 d{std::cos(a), std::sin(a)};
            p.Outlined(Capsule(d * 118.f, d * 138.f, 6.f, 3.f), Solid(Gold()), 6.f);
        }
    p.Pop();
}

} // namespace mediagen
