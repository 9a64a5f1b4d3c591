// The eight playfields, 800 by 600: four prairies and four canyons. Each is a noise-textured ground
// whose details (tufts, flowers, rocks, water) gather towards the edges, so that the middle of the
// field stays calm and the creatures stand out on it.
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/Noise.hpp"
#include "tools/mediagen/Painter.hpp"
#include "tools/mediagen/Palette.hpp"

#include <cmath>
#include <functional>

namespace mediagen
{
namespace
{
// EdgeWeight and Vignette have the centre (400, 300) written out, and the scenes use fixed
// coordinates, so a new size means changing those too.
constexpr int kW = 800, kH = 600;

/// 0 in the calm middle of the field, 1 towards its edges.
float EdgeWeight(float x, float y)
{
    // Distances count in half widths and half heights, so the weight follows ellipses. On the
    // middle row it is 0 from x 180 to 620 and reaches 1 at x 20 and 780.
    const float dx = (x - 400.f) / 400.f, dy = (y - 300.f) / 300.f;
    return SmoothStep(0.55f, 0.95f, std::sqrt(dx * dx + dy * dy));
}

/// Fills every pixel from a colour function of the position.
void Ground(Canvas& c, const std::function<Color(float, float)>& colour)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            c.Set(x, y, colour(x + 0.5f, y + 0.5f));
}

/// Darkens the corners a little: it frames the field and keeps the white clock text readable.
void Vignette(Canvas& c, float strength)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            const float dx = (x - 400.f) / 400.f, dy = (y - 300.f) / 300.f;
            // A corner lies at about 1.41, short of the 1.5 where the ramp ends, so even there the
            // shade stays slightly below strength.
            const float v = SmoothStep(0.7f, 1.5f, std::sqrt(dx * dx + dy * dy)) * strength;
            c.Blend(x, y, Color{0.05f, 0.03f, 0.08f, 1.f}, v);
        }
}

/// A multiplicative colour grade (evening, dusk).
void Grade(Canvas& c, Color tint, Color topGlow, float glowReach)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            Color p = c.Get(x, y);
            p = {p.r * tint.r, p.g * tint.g, p.b * tint.b, 1.f};
            // The glow is strongest in the top row, at topGlow.a, and is gone from row glowReach
            // down.
            const float g = topGlow.a * (1.f - SmoothStep(0.f, glowReach, static_cast<float>(y)));
            // Moves each channel part of the way to 1 instead of adding to it, so bright pixels do
            // not overflow: 0.4 with a glow of 1 and g of 0.35 gives 0.4 + 0.6 * 0.35 = 0.61.
            p = {p.r + (1.f - p.r) * topGlow.r * g, p.g + (1.f - p.g) * topGlow.g * g,
                 p.b + (1.f - p.b) * topGlow.b * g, 1.f};
            c.Set(x, y, p);
        }
}

/// Scatters count items where the edge weight allows, calling draw at each chosen point.
void Scatter(Rng& rng, int count, float minWeight, const std::function<void(Vec2, float)>& draw)
{
    // The limit of 40 tries per item ends the loop even when few points qualify, so fewer than
    // count items may be placed.
    for (int placed = 0, tries = 0; placed < count && tries < count * 40; ++tries)
    {
        const Vec2 p{rng.Range(0.f, kW), rng.Range(0.f, kH)};
        const float w = EdgeWeight(p.x, p.y);
        // A point is kept with a probability equal to its weight, which thins the items out
        // gradually towards the middle. Points under minWeight are dropped before the second
        // random number is drawn, so changing minWeight shifts all that follows from the same rng.
        if (w < minWeight || rng.Range(0.f, 1.f) > w)
            continue;
        draw(p, rng.Range(0.f, 1.f));
        ++placed;
    }
}

Color GrassColour(const Noise& n, float x, float y, Color light, Color dark)
{
    const float patches = n.Fbm(x / 260.f, y / 260.f, 4);
    // The different divisors stretch the grain to twice as wide as it is tall.
    const float grain = n.Fbm(x / 6.f, y / 3.f, 2);
    Color c = Mix(dark, light, SmoothStep(0.15f, 0.85f, patches));
    return Scaled(c, 0.94f + grain * 0.12f);
}

void Tuft(Painter& p, Vec2 at, float size, Color colour)
{
    for (int i = -2; i <= 2; ++i)
    {
        // The middle blade is the tallest, 9 * size, and the outer two reach 5.4 * size and lean
        // outwards. Up is negative y.
        const Vec2 tip = at + Vec2{i * 2.6f * size + i * 0.8f, -(9.f - std::abs(i) * 1.8f) * size};
        p.Fill(Capsule(at + Vec2{i * 1.2f * size, 0.f}, tip, 1.5f * size, 0.3f), colour);
    }
}

void Flower(Painter& p, Vec2 at, float size, Color petal)
{
    for (int i = 0; i < 5; ++i)
    {
        // 1.2566 is a fifth of a full turn in radians, so the five petals are evenly spaced. The
        // yellow centre comes last to cover where they meet.
        const float a = i * 1.2566f;
        p.Fill(Circle(at + Vec2{std::cos(a) * 2.6f * size, std::sin(a) * 2.6f * size}, 2.2f * size), petal);
    }
    p.Fill(Circle(at, 1.7f * size), Hex(0xFFD23C));
}

void Rock(Painter& p, Rng& rng, Vec2 at, float size, Color base)
{
    std::vector<Vec2> pts;
    const int n = 7;
    for (int i = 0; i < n; ++i)
    {
        // The jitter of 0.3 is less than half the step of about 0.9 between corners, so the
        // corners keep their order around the rock and the outline does not cross itself.
        const float a = 6.2832f * i / n + rng.Range(-0.3f, 0.3f);
        const float r = size * rng.Range(0.75f, 1.f);
        pts.push_back({at.x + std::cos(a) * r * 1.3f, at.y + std::sin(a) * r * 0.8f});
    }
    const Shape rock = Offset(Polygon(pts), size * 0.15f);
    // The shadow goes down first, so that the rock covers all of it but the part sticking out to
    // the lower right.
    p.Shadow(Transformed(rock, Affine::Translation(size * 0.3f, size * 0.35f)), Color{0.f, 0.f, 0.f, 0.3f},
             size * 0.3f);
    p.Outlined(rock, Shaded(base, at, size), std::max(1.2f, size * 0.08f), Darken(base, 0.6f));
}

Canvas Prairie(std::uint32_t seed, Color light, Color dark, const std::function<void(Canvas&, Painter&, Rng&)>& details)
{
    Canvas c(kW, kH);
    // One seed feeds both the noise and the scattering, so a prairie comes out the same on each
    // run.
    const Noise n(seed);
    Ground(c, [&](float x, float y) { return GrassColour(n, x, y, light, dark); });
    Painter p(c);
    Rng rng(seed);
    // Mown stripes of slightly different green, faint, for depth.
    for (int i = 0; i < 9; ++i)
        p.Fill(RoundBox({400.f, 33.f + i * 67.f}, 460.f, 16.f, 16.f, -4.f), Color{1.f, 1.f, 0.85f, 0.035f});
    // The details paint over ground and stripes. They get the canvas as well as the painter
    // because some scenes grade the whole picture from there.
    details(c, p, rng);
    return c;
}

Canvas MorningMeadow()
{
    Canvas c = Prairie(
        11, Hex(0x8CCB5A), Hex(0x6DAA47),
        [](Canvas& canvas, Painter& p, Rng& rng)
        {
            Scatter(rng, 160, 0.15f, [&](Vec2 at, float r) { Tuft(p, at, 0.9f + r * 0.6f, Hex(0x4C8A2E, 0.8f)); });
            Scatter(rng, 60, 0.4f, [&](Vec2 at, float r) { Tuft(p, at, 0.8f + r * 0.5f, Hex(0xA6DB6E, 0.8f)); });
            Scatter(rng, 40, 0.5f, [&](Vec2 at, float) { Flower(p, at, 0.8f, Hex(0xFFFFFF)); });
            // Runs after the scattering so that the glow falls on tufts and flowers too. The white
            // tint changes nothing; only the warm light in the top 260 rows shows.
            Grade(canvas, Color{1.f, 1.f, 1.f, 1.f}, Color{1.f, 0.95f, 0.7f, 0.35f}, 260.f);
        });
    Vignette(c, 0.45f);
    return c;
}

Canvas FlowerMeadow()
{
    Canvas c = Prairie(
        23, Hex(0x92CF5C), Hex(0x74B24C),
        [](Canvas&, Painter& p, Rng& rng)
        {
            Scatter(rng, 120, 0.15f, [&](Vec2 at, float r) { Tuft(p, at, 0.9f + r * 0.5f, Hex(0x4F8F30, 0.75f)); });
            const Color petals[4] = {Hex(0xFFFFFF), Hex(0xFFF08A), Hex(0xFFB3C7), Hex(0xC9E4FF)};
            // The same r picks size and colour, so each colour has its own range of sizes: r = 0.5
            // gives petals[2] at size 1.0. The % 4 keeps r = 1 inside the array.
            Scatter(rng, 420, 0.3f,
                    [&](Vec2 at, float r) { Flower(p, at, 0.7f + r * 0.6f, petals[static_cast<int>(r * 4.f) % 4]); });
        });
    Vignette(c, 0.45f);
    return c;
}

Canvas PondMeadow()
{
    Canvas c = Prairie(
        37, Hex(0x86C658), Hex(0x68A646),
        [](Canvas&, Painter& p, Rng& rng)
        {
            Scatter(rng, 140, 0.2f, [&](Vec2 at, float r) { Tuft(p, at, 0.9f + r * 0.6f, Hex(0x4A8A2C, 0.8f)); });
            // The pond lies along the bottom edge, out of the way of the middle.
            const Shape shore = Ellipse({400.f, 612.f}, 205.f, 92.f);
            // The water's top is at 616 - 78 = 538 and the shore's at 612 - 92 = 520, which leaves
            // a rim of sand 18 pixels wide. Both centres lie below the picture, so only the upper
            // parts show.
            const Shape water = Ellipse({400.f, 616.f}, 186.f, 78.f);
            p.Fill(shore, Gradient(Hex(0xE2CF96), Hex(0xC9B077), {0.f, 520.f}, {0.f, 600.f}));
            p.Outlined(water, Gradient(Hex(0x5FB8E0), Hex(0x2C7FB8), {0.f, 540.f}, {0.f, 600.f}), 2.f, Hex(0x3C6E82));
            // The ripples are clipped to the water, so moving them cannot put a highlight on the
            // sand.
            for (int i = 0; i < 5; ++i)
                p.Fill(Intersect(Ellipse({330.f + i * 40.f, 560.f + (i % 2) * 14.f}, 24.f, 2.2f), water),
                       Color{1.f, 1.f, 1.f, 0.35f});
            const Vec2 pads[4] = {{300.f, 575.f}, {470.f, 565.f}, {520.f, 588.f}, {360.f, 592.f}};
            for (const Vec2& pad : pads)
            {
                // The triangle cut out of each pad reaches 14 pixels from its centre, past the
                // radius of 11, so the notch opens through the rim.
                p.Outlined(Subtract(Circle(pad, 11.f), Polygon({pad, pad + Vec2{14.f, -5.f}, pad + Vec2{14.f, 5.f}})),
                           Solid(Hex(0x4FA83C)), 1.2f, Hex(0x2E6A22));
            }
            p.Fill(Circle({478.f, 562.f}, 3.f), Hex(0xFF9FC0));
            for (int i = 0; i < 14; ++i)
            {
                // Seven reeds stand on each side of the pond. The lower a reed's base is, the
                // further out it stands, from 185 to 215 pixels off the centre, which follows the
                // curve of the shore.
                const float side = i < 7 ? -1.f : 1.f;
                const Vec2 base{400.f + side * (185.f + (i % 7) * 5.f), 560.f + (i % 7) * 6.f};
                const Vec2 tip = base + Vec2{side * 4.f, -34.f - (i % 3) * 8.f};
                p.Fill(Capsule(base, tip, 1.8f, 0.6f), Hex(0x3F7A2A));
                // Every third reed carries a brown head, drawn over the stalk from 6 to 16 pixels
                // below its tip.
                if (i % 3 == 0)
                    p.Outlined(Capsule(tip + Vec2{0.f, 6.f}, tip + Vec2{0.f, 16.f}, 2.6f), Solid(Hex(0x7A4A2A)), 0.8f,
                               Hex(0x3A2414));
            }
        });
    Vignette(c, 0.45f);
    return c;
}

Canvas EveningMeadow()
{
    Canvas c = Prairie(
        41, Hex(0x8DB24E), Hex(0x68903C),
        [](Canvas& canvas, Painter& p, Rng& rng)
        {
            Scatter(rng, 150, 0.15f, [&](Vec2 at, float r) { Tuft(p, at, 0.9f + r * 0.6f, Hex(0x3E6424, 0.85f)); });
            Scatter(rng, 30, 0.5f, [&](Vec2 at, float) { Flower(p, at, 0.8f, Hex(0xFFE0A0)); });
            // The grade comes before the fireflies, so its tint does not dull their light.
            Grade(canvas, Color{1.f, 0.9f, 0.78f, 1.f}, Color{1.f, 0.6f, 0.25f, 0.45f}, 320.f);
            // Fireflies: soft glows along the edges.
            Canvas glow(kW, kH);
            // The fireflies get a canvas of their own, so that the blur softens only them and
            // leaves the meadow sharp.
            Painter g(glow);
            Scatter(rng, 45, 0.5f, [&](Vec2 at, float r) { g.Fill(Circle(at, 2.f + r * 1.5f), Hex(0xFFF27A)); });
            Canvas halo = glow;
            halo.Blur(4);
            // Drawing the halo twice strengthens what the blur has thinned out; the sharp dots
            // then go on top as bright cores.
            canvas.Draw(halo, 0, 0);
            canvas.Draw(halo, 0, 0);
            canvas.Draw(glow, 0, 0);
        });
    Vignette(c, 0.6f);
    return c;
}

Color RockGround(const Noise& n, float x, float y, Color light, Color dark, float strata)
{
    const float big = n.Fbm(x / 200.f, y / 200.f, 4);
    // The bands repeat about every 145 pixels down the picture (23 * 2 pi). The same noise that
    // colours the patches bends them, so the layers curve along with the patches.
    const float bands = 0.5f + 0.5f * std::sin(y / 23.f + big * 9.f + n.Value(x / 90.f, y / 90.f) * 3.f);
    const float grain = n.Fbm(x / 4.f, y / 4.f, 2);
    Color c = Mix(dark, light, SmoothStep(0.25f, 0.75f, big));
    // Strata sets how much the bands darken: at 0.5 the strongest band keeps 95 % of the colour.
    c = Mix(c, Scaled(c, 0.9f), bands * strata);
    return Scaled(c, 0.93f + grain * 0.14f);
}

/// Faint cracks along the borders of noise cells.
void Cracks(Canvas& c, const Noise& n, float cell, float strength, const std::function<float(float, float)>& mask)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            const float m = mask(x + 0.5f, y + 0.5f);
            // Skips the cell lookup where the mask would hide the crack anyway.
            if (m <= 0.f)
                continue;
            float d1, d2;
            n.Cells(x / cell, y / cell, d1, d2);
            // A border runs where the two distances are equal; the crack is full there and has
            // faded out at a difference of 0.06.
            const float line = 1.f - SmoothStep(0.f, 0.06f, d2 - d1);
            if (line > 0.f)
                c.Blend(x, y, Color{0.2f, 0.08f, 0.05f, 1.f}, line * strength * m);
        }
}

Canvas RedRock()
{
    Canvas c(kW, kH);
    const Noise n(53);
    Ground(c, [&](float x, float y) { return RockGround(n, x, y, Hex(0xC98C6E), Hex(0xA86C56), 0.5f); });
    // The mask keeps a tenth of the cracks' strength in the calm middle, 0.022 instead of 0.22 at
    // the edges.
    Cracks(c, n, 55.f, 0.22f, [](float x, float y) { return 0.1f + 0.9f * EdgeWeight(x, y); });
    Painter p(c);
    Rng rng(53);
    // Rock draws its corners from the same rng that places the rocks, so a change to Rock also
    // moves the later rocks and the pebbles.
    Scatter(rng, 28, 0.45f, [&](Vec2 at, float r) { Rock(p, rng, at, 8.f + r * 14.f, Hex(0x9A6250)); });
    Scatter(rng, 80, 0.3f,
            [&](Vec2 at, float r) { p.Fill(Ellipse(at, 2.f + r * 2.f, 1.4f + r), Hex(0x7E4A38, 0.5f)); });
    Vignette(c, 0.5f);
    return c;
}

/// A flat-topped butte seen from above: sunlit top, cliff face below, shadow beyond.
void Mesa(Painter& p, Rng& rng, Vec2 at, float rx, float ry, Color top)
{
    std::vector<Vec2> pts;
    for (int i = 0; i < 11; ++i)
    {
        // Only the radius is random here; the even angles keep the corners in order.
        const float a = 6.2832f * i / 11.f;
        const float r = rng.Range(0.82f, 1.f);
        pts.push_back({at.x + std::cos(a) * rx * r, at.y + std::sin(a) * ry * r});
    }
    const Shape plateau = Offset(Polygon(pts), 6.f);
    p.Shadow(Transformed(plateau, Affine::Translation(22.f, 34.f)), Color{0.2f, 0.05f, 0.1f, 0.35f}, 10.f);
    // The cliff is the plateau's own outline moved 22 pixels down. The top, drawn later, covers
    // all but its lower rim, so this must come first.
    p.Outlined(Transformed(plateau, Affine::Translation(0.f, 22.f)),
               Gradient(Darken(top, 0.25f), Darken(top, 0.5f), {0.f, at.y}, {0.f, at.y + ry + 22.f}), 2.f,
               Darken(top, 0.7f));
    // Three ledges, 6, 12 and 18 pixels down, are clipped to the cliff so that they do not spill
    // onto the ground.
    for (int i = 0; i < 3; ++i)
        p.Fill(Intersect(Transformed(Offset(plateau, -1.f), Affine::Translation(0.f, 6.f + i * 6.f)),
                         Transformed(Offset(plateau, 1.f), Affine::Translation(0.f, 22.f))),
               WithAlpha(Darken(top, 0.1f), 0.5f));
    p.Outlined(plateau, Shaded(top, at, std::max(rx, ry)), 2.f, Darken(top, 0.6f));
    p.Fill(Offset(plateau, -10.f), Color{1.f, 0.9f, 0.7f, 0.12f});
}

Canvas Mesas()
{
    Canvas c(kW, kH);
    const Noise n(61);
    Ground(c, [&](float x, float y) { return RockGround(n, x, y, Hex(0xDDB088), Hex(0xC4926C), 0.35f); });
    Painter p(c);
    Rng rng(61);
    // The four centres lie near or beyond the corners, so the frame cuts the mesas off and the
    // middle stays free.
    Mesa(p, rng, {40.f, 20.f}, 120.f, 70.f, Hex(0xC98F6A));
    Mesa(p, rng, {770.f, 40.f}, 90.f, 80.f, Hex(0xC98F6A));
    Mesa(p, rng, {-10.f, 560.f}, 110.f, 80.f, Hex(0xC98F6A));
    Mesa(p, rng, {800.f, 575.f}, 130.f, 70.f, Hex(0xC98F6A));
    Scatter(rng, 16, 0.55f, [&](Vec2 at, float r) { Rock(p, rng, at, 6.f + r * 9.f, Hex(0xA87458)); });
    Vignette(c, 0.45f);
    return c;
}

Canvas DuskCanyon()
{
    Canvas c(kW, kH);
    const Noise n(71);
    Ground(c, [&](float x, float y) { return RockGround(n, x, y, Hex(0xB9867A), Hex(0x946460), 0.5f); });
    Cracks(c, n, 60.f, 0.2f, [](float x, float y) { return 0.1f + 0.9f * EdgeWeight(x, y); });
    Painter p(c);
    Rng rng(71);
    Scatter(rng, 24, 0.45f, [&](Vec2 at, float r) { Rock(p, rng, at, 8.f + r * 14.f, Hex(0x8C4A48)); });
    // Cools ground and rocks together, then lays an orange glow over the top 240 rows. The
    // vignette follows, so its own dark colour is not tinted.
    Grade(c, Color{0.86f, 0.78f, 0.95f, 1.f}, Color{1.f, 0.55f, 0.35f, 0.3f}, 240.f);
    Vignette(c, 0.65f);
    return c;
}

Canvas DryRiverbed()
{
    Canvas c(kW, kH);
    const Noise n(83);
    // The channel winds from the top-left to the bottom-right; its bed is smooth, pale and cracked.
    const auto centreX = [](float y) { return 140.f + y * 0.95f + 60.f * std::sin(y / 95.f); };
    const auto bed = [&](float x, float y)
    {
        // Negative inside the channel, whose half width is 70 plus up to 20 times the noise. The
        // noise's second coordinate is fixed, so the width changes only with y. The distance is
        // measured along the row, not square to the channel.
        const float d = std::fabs(x - centreX(y)) - (70.f + 20.f * n.Value(y / 60.f, 3.f));
        return 1.f - SmoothStep(-6.f, 6.f, d);
    };
    Ground(c,
           [&](float x, float y)
           {
               const Color rock = RockGround(n, x, y, Hex(0xCFA07E), Hex(0xB48262), 0.4f);
               const Color mud = Scaled(Mix(Hex(0xE2C9A6), Hex(0xD6B994), n.Fbm(x / 50.f, y / 50.f, 3)),
                                        0.97f + n.Value(x / 3.f, y / 3.f) * 0.06f);
               return Mix(rock, mud, bed(x, y));
           });
    // Multiplying by bed keeps the cracks in the mud; even in the middle of the field they keep
    // 0.35 of their strength.
    Cracks(c, n, 34.f, 0.22f, [&](float x, float y) { return bed(x, y) * (0.35f + 0.65f * EdgeWeight(x, y)); });
    Painter p(c);
    Rng rng(83);
    for (int i = 0; i < 70; ++i)
    {
        const float y = rng.Range(0.f, kH);
        const float side = rng.Below(2) ? 1.f : -1.f;
        // Puts the stones 72 to 100 pixels from the centre line, along either bank. That line runs
        // from x 140 at the top to about 712 at the bottom.
        const Vec2 at{centreX(y) + side * rng.Range(72.f, 100.f), y};
        // Stones that would land in the calm middle are dropped without a new try, so 70 is an
        // upper limit.
        if (EdgeWeight(at.x, at.y) > 0.25f)
            Rock(p, rng, at, rng.Range(3.f, 7.f), Hex(0xA8835E));
    }
    Vignette(c, 0.5f);
    return c;
}
} // namespace

// Each picture has its own fixed seed and generators, so reworking one scene's details leaves the
// random choices of the others as they were.
void WriteBackgrounds(MediaWriter& out)
{
    out.Picture("background/prairie_1.png", MorningMeadow());
    out.Picture("background/prairie_2.png", FlowerMeadow());
    out.Picture("background/prairie_3.png", PondMeadow());
    out.Picture("background/prairie_4.png", EveningMeadow());
    out.Picture("background/canyon_1.png", RedRock());
    out.Picture("background/canyon_2.png", Mesas());
    out.Picture("background/canyon_3.png", DuskCanyon());
    out.Picture("background/canyon_4.png", DryRiverbed());
}

} // namespace mediagen
