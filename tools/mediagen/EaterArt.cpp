/*
 * Paints one pose of a big eater in layers from back to front, with fixed coordinates in the 285
 * by 240 picture. The ground shadow comes first, then a transform about the feet applies squash
 * and tilt to the whole figure, and after it is popped the bite lines, stars and spirit are added
 * unsquashed. The body outline and the mouth painter take the mouth ellipse from the same helper
 * and switch at the same opening of 0.05, so the lips and the cavity stay together; change that
 * limit in both places.
 */
#include "tools/mediagen/EaterArt.hpp"

#include "tools/mediagen/Palette.hpp"

#include <cmath>

namespace mediagen
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kLine = 3.2f;
const Vec2 kFeet{142.f, 232.f};

struct Rim
{
    Vec2 centre;
    float rx, ry;
};

// The mouth opens mostly upwards: between open 0 and 1 the top edge climbs from y 48 to 8, while
// the bottom edge only drops from 56 to 68.
Rim MouthRim(float open)
{
    return {{116.f, 52.f - 14.f * open}, 80.f + 4.f * open, 4.f + 26.f * open};
}

// Y grows downwards, so 90 degrees is the near, lower edge and 270 the far, upper one. The inset
// is scaled for the short axis to keep the ellipse's proportions: with radii 84 and 30, an inset
// of 1 gives 83 and about 29.6.
Vec2 OnRim(const Rim& r, float degrees, float inset)
{
    const float a = degrees * kPi / 180.f;
    return {r.centre.x + (r.rx - inset) * std::cos(a), r.centre.y + (r.ry - inset * r.ry / r.rx) * std::sin(a)};
}

// Happy and Dead replace the eyeball altogether and return early; the other looks share the white
// below. The lid colour matters only for Happy.
void DrawEye(Painter& p, Vec2 c, float rx, float ry, EaterEyes eyes, Color lid)
{
    switch (eyes)
    {
    case EaterEyes::Happy:
        // Squeezed shut with delight: closed lids with a happy upward crease.
        p.Outlined(Ellipse(c, rx, ry), Solid(lid), 2.4f);
        p.Fill(Curve({c.x - rx * 0.75f, c.y + 3.f}, {c.x, c.y - ry * 0.9f}, {c.x + rx * 0.75f, c.y + 3.f}, 2.4f, 10),
               Ink());
        return;
    case EaterEyes::Dead:
        p.Fill(Capsule({c.x - rx * 0.7f, c.y - ry * 0.6f}, {c.x + rx * 0.7f, c.y + ry * 0.6f}, 2.8f), Ink());
        p.Fill(Capsule({c.x - rx * 0.7f, c.y + ry * 0.6f}, {c.x + rx * 0.7f, c.y - ry * 0.6f}, 2.8f), Ink());
        return;
    default:
        break;
    }
    const Shape white = Ellipse(c, rx, ry);
    p.Outlined(white, Gradient(Hex(0xFFFFFF), Hex(0xD5DEEC), {c.x, c.y - ry}, {c.x, c.y + ry}), 2.4f);
    if (eyes == EaterEyes::Dizzy)
    {
        std::vector<Vec2> spiral;
        for (int i = 0; i <= 30; ++i)
        {
            // Two full turns, with the radius growing from 0 to three quarters of the eye.
            const float t = i / 30.f, a = t * 4.f * kPi;
            spiral.push_back({c.x + std::cos(a) * rx * 0.75f * t, c.y + std::sin(a) * ry * 0.75f * t});
        }
        p.Fill(Intersect(Stroke(spiral, 1.6f), white), Ink());
        return;
    }
    // A smaller pupil leaves more white around it, which reads as wide-eyed: 4.5 instead of 7.5
    // for a radius of 15.
    const float pr = eyes == EaterEyes::Wide ? rx * 0.3f : rx * 0.5f;
    const Vec2 pc = c + Vec2{rx * 0.3f, ry * 0.12f};
    p.Fill(Intersect(Circle(pc, pr), white), Hex(0x1A1020));
    // Needs no clipping: offset and radius together reach about 0.91 of the pupil's radius.
    p.Fill(Circle(pc + Vec2{-pr * 0.35f, -pr * 0.4f}, pr * 0.38f), Hex(0xFFFFFF));
}

void DrawMouth(Painter& p, const EaterPose& pose)
{
    if (pose.open < 0.05f)
    {
        // A wide closed grin with two teeth poking over the lower lip.
        // The upper lip overhangs the seam a little, which reads as a closed mouth, not a lid.
        p.Fill(
            Intersect(Curve({44.f, 52.f}, {116.f, 64.f}, {184.f, 53.f}, 5.f, 16), Ellipse({116.f, 52.f}, 90.f, 30.f)),
            Color{1.f, 1.f, 1.f, 0.18f});
        for (float x : {124.f, 150.f, 170.f})
        {
            // Tooth tops follow the seam, which rises to the right: y is about 62.4 at x 124 and
            // 58.7 at x 170. The seam is inked afterwards, over the teeth.
            const float y = 63.f - (x - 116.f) * 0.08f;
            p.Outlined(Polygon({{x - 6.f, y - 2.f}, {x + 6.f, y - 2.f}, {x, y + 9.f}}), Solid(Bone()), 1.6f);
        }
        p.Fill(Curve({40.f, 56.f}, {116.f, 70.f}, {186.f, 58.f}, 3.f, 16), Ink());
        p.Fill(Curve({186.f, 58.f}, {195.f, 56.f}, {194.f, 48.f}, 2.6f, 6), Ink());
        return;
    }
    const Rim rim = MouthRim(pose.open);
    const Shape cavity = Ellipse(rim.centre, rim.rx, rim.ry);
    const Color deep = Hex(0x2A0612), throat = Hex(0x8A2038);
    p.Outlined(
        cavity,
        [=](Vec2 q)
        {
            // Distance from a point slightly below the centre, measured in radii so the shading
            // fits any opening. Up to 0.25 the colour is the deep one, and it reaches the throat
            // red at 1.
            const float dx = (q.x - rim.centre.x) / rim.rx, dy = (q.y - rim.centre.y - rim.ry * 0.15f) / rim.ry;
            return Mix(deep, throat, SmoothStep(0.25f, 1.f, std::sqrt(dx * dx + dy * dy)));
        },
        kLine);
    // The tongue reaches 1.12 radii below the centre, so the cavity has to cut it off at the lip.
    const Shape tongue =
        Intersect(Ellipse({rim.centre.x + 14.f, rim.centre.y + rim.ry * 0.62f}, rim.rx * 0.5f, rim.ry * 0.5f), cavity);
    p.Fill(tongue, Gradient(Hex(0xFF8FA8), Hex(0xD8456A), {0.f, rim.centre.y}, {0.f, rim.centre.y + rim.ry}));
    // Teeth stand on the rim and point into the mouth: the far row down, the near row up.
    const float size = 5.f + 5.f * pose.open;
    for (int i = 0; i < 7; ++i)
    {
        const float a = 200.f + i * 23.f;
        const Vec2 base = OnRim(rim, a, 1.f);
        const Vec2 inward = Vec2{rim.centre.x - base.x, rim.centre.y - base.y};
        const float len = std::sqrt(inward.x * inward.x + inward.y * inward.y);
        // The lower bound of 1 avoids dividing by a vanishing length.
        const Vec2 dir = inward * (1.f / std::max(1.f, len));
        const Vec2 side{-dir.y, dir.x};
        // Capping at 0.8 of the way to the centre keeps teeth from crossing a barely open mouth:
        // at open 0.05 the middle tooth is cut from 5.25 to about 4.2.
        p.Outlined(Polygon({base + side * (size * 0.55f), base - side * (size * 0.55f),
                            base + dir * std::min(size, len * 0.8f)}),
                   Solid(Bone()), 1.4f);
    }
    for (int i = 0; i < 6; ++i)
    {
        const float a = 35.f + i * 22.f;
        const Vec2 base = OnRim(rim, a, 1.f);
        p.Outlined(
            Polygon(
                {{base.x - size * 0.5f, base.y + 1.f}, {base.x + size * 0.5f, base.y + 1.f}, {base.x, base.y - size}}),
            Solid(Bone()), 1.4f);
    }
}
} // namespace

void DrawEater(Painter& p, int colour, const EaterPose& pose)
{
    const Look skin = LookOf(colour);
    // Painted before the transform, so a tilted eater keeps a flat shadow; only its width follows
    // squashX.
    p.Fill(Ellipse({kFeet.x + 2.f, 229.f}, 118.f * pose.squashX, 11.f), Color{0.f, 0.f, 0.f, 0.25f});
    p.Push(Affine::About(kFeet, pose.tilt, pose.squashX, pose.squashY));

    // Far foot, back spikes, then the body with its lips.
    p.Outlined(Ellipse({190.f, 224.f}, 30.f, 12.f), Shaded(Darken(skin.limb, 0.15f), {190.f, 220.f}, 30.f), kLine);
    for (int i = 0; i < 3; ++i)
    {
        const Vec2 base{60.f - i * 10.f, 78.f + i * 30.f};
        const Vec2 tip = base + Vec2{-22.f + i * 2.f, -18.f + i * 6.f};
        p.Outlined(Capsule(base, tip, 13.f, 3.f), Shaded(skin.limb, tip, 14.f), kLine);
    }
    // Sockets, lips and cheek are all merged into this shape before it is painted, so a single
    // outline runs around the lot.
    Shape body = SmoothUnion(Ellipse({145.f, 152.f}, 108.f, 78.f), Ellipse({126.f, 96.f}, 90.f, 52.f), 30.f);
    // Frog-like sockets that lift the eyes above the brow.
    body = SmoothUnion(body, Union(Circle({198.f, 74.f}, 21.f), Circle({222.f, 86.f}, 21.f)), 16.f);
    if (pose.open >= 0.05f)
    {
        const Rim rim = MouthRim(pose.open);
        body = SmoothUnion(body, Ellipse(rim.centre, rim.rx + 10.f, rim.ry + 9.f), 18.f);
    }
    // The test also avoids an ellipse with zero radii.
    if (pose.chew > 0.f)
        body = SmoothUnion(body, Ellipse({178.f, 84.f}, 26.f * pose.chew, 22.f * pose.chew), 20.f);
    p.Outlined(body, Shaded(skin.body, {140.f, 130.f}, 110.f), kLine);
    // Shrinking the body by 3 keeps the belly off the outline already painted.
    const Shape belly = Intersect(Ellipse({194.f, 168.f}, 52.f, 58.f), Offset(body, -3.f));
    p.Fill(belly, Gradient(Lighten(skin.belly, 0.35f), skin.belly, {194.f, 110.f}, {194.f, 226.f}));
    for (int i = 0; i < 3; ++i)
        p.Fill(
            Intersect(Curve({158.f, 190.f + i * 12.f}, {196.f, 198.f + i * 12.f}, {236.f, 186.f + i * 12.f}, 1.2f, 10),
                      belly),
            WithAlpha(skin.limb, 0.35f));
    p.Outlined(Emblem(colour, {196.f, 162.f}, 17.f), Solid(Lighten(skin.body, 0.1f)), 2.4f);
    // Zero is a valid position, the top of the throat, so only negative values mean no lump. At
    // 0.6 its centre is at y 148, and it fades to nothing at radius 20.
    if (pose.gulp >= 0.f)
        p.Fill(Intersect(Circle({132.f, 100.f + pose.gulp * 80.f}, 20.f), Offset(body, -4.f)),
               [c = Vec2{132.f, 100.f + pose.gulp * 80.f}, skin](Vec2 q)
               {
                   const float d = std::sqrt((q.x - c.x) * (q.x - c.x) + (q.y - c.y) * (q.y - c.y)) / 20.f;
                   return WithAlpha(Lighten(skin.body, 0.35f), 0.7f * (1.f - d));
               });

    DrawMouth(p, pose);
    DrawEye(p, {198.f, 70.f}, 15.f, 17.f, pose.eyes, Lighten(skin.body, 0.15f));
    DrawEye(p, {224.f, 82.f}, 16.f, 18.f, pose.eyes, Lighten(skin.body, 0.15f));
    p.Fill(Ellipse({226.f, 116.f}, 10.f, 6.f), Color{1.f, 0.35f, 0.45f, 0.35f});
    if (pose.tongueOut)
        p.Outlined(Capsule({176.f, 60.f}, {190.f, 84.f}, 6.f, 8.f), Solid(Hex(0xF06A8A)), 2.f);

    // Near foot and arm in front.
    p.Outlined(Ellipse({100.f, 226.f}, 32.f, 12.f), Shaded(skin.limb, {100.f, 222.f}, 32.f), kLine);
    const Shape arm = Capsule({222.f, 126.f}, {244.f, 150.f}, 10.f, 12.f);
    p.Outlined(arm, Shaded(skin.limb, {230.f, 134.f}, 18.f), kLine);
    // Claws start at the centre of the hand, whose disc is painted next and hides their roots.
    for (int i = 0; i < 3; ++i)
        p.Outlined(Capsule({244.f, 150.f}, {252.f + i * 2.f, 156.f + i * 5.f}, 3.f, 2.f), Solid(Bone()), 1.5f);
    p.Outlined(Circle({244.f, 150.f}, 12.f), Shaded(skin.limb, {240.f, 146.f}, 12.f), kLine);
    p.Pop();

    if (pose.chomp)
        for (int i = 0; i < 5; ++i)
        {
            // Angles from 200 to 340 fan out above the mouth. The middle line runs from y 15 to 0,
            // the very top of the picture.
            const float a = (200.f + i * 35.f) * kPi / 180.f;
            const Vec2 d{std::cos(a), std::sin(a)};
            const Vec2 c{116.f, 60.f};
            p.Outlined(Capsule(c + Vec2{d.x * 100.f, d.y * 45.f}, c + Vec2{d.x * 118.f, d.y * 60.f}, 3.f, 1.5f),
                       Solid(Hex(0xFFFFFF)), 1.5f);
        }
    if (pose.stars)
        for (int i = 0; i < 3; ++i)
        {
            const Vec2 c{90.f + i * 55.f, 28.f + (i % 2) * 10.f};
            p.Outlined(Star(c, 5, 11.f, 5.f, i * 20.f), Solid(Gold()), 2.f);
        }
    if (pose.ghost > 0.f)
    {
        // At 1 the spirit's centre has risen from y 92 to 32. Its opacity does not depend on the
        // value.
        const float rise = 60.f * pose.ghost;
        const Vec2 c{150.f, 92.f - rise};
        const Shape spirit = SmoothUnion(Circle(c, 22.f), Capsule(c, c + Vec2{-18.f, 40.f}, 16.f, 3.f), 10.f);
        p.Fill(spirit, Color{1.f, 1.f, 1.f, 0.55f});
        p.Fill(Circle(c + Vec2{-7.f, -3.f}, 3.f), Color{0.1f, 0.05f, 0.15f, 0.6f});
        p.Fill(Circle(c + Vec2{7.f, -3.f}, 3.f), Color{0.1f, 0.05f, 0.15f, 0.6f});
    }
}

} // namespace mediagen
