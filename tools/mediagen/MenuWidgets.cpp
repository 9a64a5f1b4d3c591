/*
 * Draws the buttons of the menus as pictures: pills, round badges and the difficulty cards,
 * resting or lit. The three builders work alike: they make a canvas, lay a blurred light on it
 * when lit, paint the glossy body over that, and then add icon and words. The order matters,
 * because the light would otherwise wash over the button. Shapes go through a Painter and follow
 * its pushed transform, while light and text go straight to the canvas and need final positions.
 * Nothing is kept between calls except what the caller's TextRenderer may hold.
 */
#include "tools/mediagen/MenuWidgets.hpp"

#include "net/protocol/PlayLevels.hpp"
#include "tools/mediagen/EaterArt.hpp"
#include "tools/mediagen/Palette.hpp"

#include <algorithm>
#include <cmath>

namespace mediagen
{
namespace
{
/// Soft light around a shape: the look of a button under the pointer.
void Glow(Canvas& c, const Shape& shape, Color colour, float reach, float strength)
{
    // A separate canvas keeps the blur off the picture itself. It has the size of the target, so
    // light reaching past the edge is cut off; callers leave a margin for it. The shape must be in
    // canvas coordinates, since no painter transform applies here.
    Canvas halo(c.Width(), c.Height());
    Painter h(halo);
    // The shape is first grown by 0.4 of the reach and then blurred by half of it. A reach of 10
    // grows it by 4 and blurs by 5, so enough light shows beyond the body painted over it.
    h.Fill(Offset(shape, reach * 0.4f), colour);
    halo.Blur(static_cast<int>(reach * 0.5f));
    halo.FadeAlpha(strength);
    c.Draw(halo, 0, 0);
}

/// Button body: gradient, ink outline, glossy top and a darker lip at the bottom.
void Body(Painter& p, const Shape& shape, Color colour, float top, float bottom, bool lit)
{
    // The values top and bottom must be the shape's real upper and lower edges, as both the
    // gradient and the height of the gloss are worked out from them.
    const Color base = lit ? Lighten(colour, 0.12f) : colour;
    p.Shadow(Transformed(shape, Affine::Translation(0.f, 3.f)), Color{0.f, 0.f, 0.f, 0.4f}, 3.f);
    p.Outlined(shape, Gradient(Lighten(base, 0.3f), Darken(base, 0.2f), {0.f, top}, {0.f, bottom}), 2.6f);
    // The gloss is the shrunken shape cut with a copy of itself moved up by 45 percent of the
    // height. For a pill from 4 to 44 the copy moves 18 pixels, so the gloss covers 7 to 23 and
    // follows the rounded ends.
    p.Fill(Intersect(Offset(shape, -3.f),
                     Transformed(Offset(shape, -3.f), Affine::Translation(0.f, -(bottom - top) * 0.45f))),
           Color{1.f, 1.f, 1.f, lit ? 0.3f : 0.22f});
}
} // namespace

// Draws an icon about the point c, with its measurements as fractions of s, so it reaches roughly
// half of s each way. The colour is used by the plain signs only: trophy, star, gear and globe
// bring their own gradients.
void DrawIcon(Painter& p, Icon icon, Vec2 c, float s, Color colour)
{
    // The floor keeps small icons readable: at size 22 the fraction gives 1.54, so 1.6 is used,
    // while at 41.4 the line is about 2.9.
    const float line = std::max(1.6f, s * 0.07f);
    const Paint fill = Solid(colour);
    switch (icon)
    {
    case Icon::None:
        break;
    case Icon::Play:
        // The triangle reaches 0.42 to the right but 0.3 to the left. Its weight lies near the
        // flat side, so equal reaches would make it look pushed to the left.
        p.Outlined(
            Offset(
                Polygon({{c.x - s * 0.3f, c.y - s * 0.4f}, {c.x + s * 0.42f, c.y}, {c.x - s * 0.3f, c.y + s * 0.4f}}),
                s * 0.06f),
            fill, line);
        break;
    case Icon::Cross:
        // The two bars are joined before outlining, so the line runs round the whole cross and not
        // through its middle.
        p.Outlined(Union(RoundBox(c, s * 0.45f, s * 0.12f, s * 0.1f, 45.f),
                         RoundBox(c, s * 0.45f, s * 0.12f, s * 0.1f, -45.f)),
                   fill, line);
        break;
    case Icon::Back:
    case Icon::Previous:
    case Icon::Next:
    {
        // The sign mirrors one arrow: Next points right, and Back and Previous share the same
        // arrow to the left.
        const float dir = icon == Icon::Next ? 1.f : -1.f;
        Shape arrow = Polygon({{c.x + dir * s * 0.45f, c.y},
                               {c.x + dir * s * 0.02f, c.y - s * 0.4f},
                               {c.x + dir * s * 0.02f, c.y + s * 0.4f}});
        // The shaft runs 0.05 of s into the head, so the union has no gap and takes a single
        // outline.
        arrow =
            Union(Offset(arrow, s * 0.04f), RoundBox({c.x - dir * s * 0.15f, c.y}, s * 0.22f, s * 0.13f, s * 0.05f));
        p.Outlined(arrow, fill, line);
        break;
    }
    case Icon::Upload:
    {
        Shape arrow = Offset(
            Polygon({{c.x, c.y - s * 0.45f}, {c.x + s * 0.38f, c.y - s * 0.02f}, {c.x - s * 0.38f, c.y - s * 0.02f}}),
            s * 0.04f);
        arrow = Union(arrow, RoundBox({c.x, c.y + s * 0.18f}, s * 0.13f, s * 0.24f, s * 0.05f));
        p.Outlined(arrow, fill, line);
        break;
    }
    case Icon::Trophy:
    {
        // The box cuts away the upper part of the ellipse, leaving the bowl from -0.22 to 0.16 of
        // s. The rim, two ring handles, stem and foot added below overlap it or one another, so
        // the cup is outlined as one piece.
        Shape cup = Intersect(Ellipse({c.x, c.y - s * 0.2f}, s * 0.32f, s * 0.36f),
                              RoundBox({c.x, c.y - s * 0.02f}, s * 0.5f, s * 0.2f, 0.f));
        cup = Union(cup, RoundBox({c.x, c.y - s * 0.3f}, s * 0.32f, s * 0.1f, s * 0.03f));
        cup = Union(cup, Subtract(Circle({c.x - s * 0.32f, c.y - s * 0.18f}, s * 0.14f),
                                  Circle({c.x - s * 0.32f, c.y - s * 0.18f}, s * 0.07f)));
        cup = Union(cup, Subtract(Circle({c.x + s * 0.32f, c.y - s * 0.18f}, s * 0.14f),
                                  Circle({c.x + s * 0.32f, c.y - s * 0.18f}, s * 0.07f)));
        cup = Union(cup, RoundBox({c.x, c.y + s * 0.25f}, s * 0.06f, s * 0.1f, 0.f));
        cup = Union(cup, RoundBox({c.x, c.y + s * 0.4f}, s * 0.24f, s * 0.07f, s * 0.03f));
        p.Outlined(cup, Gradient(Hex(0xFFF0A8), Hex(0xF0A820), {0.f, c.y - s * 0.4f}, {0.f, c.y + s * 0.45f}), line);
        break;
    }
    case Icon::Star:
        p.Outlined(Offset(Star(c, 5, s * 0.48f, s * 0.21f), s * 0.03f),
                   Gradient(Hex(0xFFF0A8), Hex(0xF0A820), {0.f, c.y - s * 0.5f}, {0.f, c.y + s * 0.4f}), line);
        break;
    case Icon::House:
    {
        Shape house = Union(Offset(Polygon({{c.x, c.y - s * 0.45f},
                                            {c.x + s * 0.45f, c.y - s * 0.05f},
                                            {c.x - s * 0.45f, c.y - s * 0.05f}}),
                                   s * 0.04f),
                            RoundBox({c.x, c.y + s * 0.17f}, s * 0.32f, s * 0.24f, s * 0.04f));
        // The door is cut out before outlining, so it gets an edge of its own and shows the
        // button's colour. It reaches 0.42 of s down and the wall 0.41, so it is open at the
        // bottom.
        p.Outlined(Subtract(house, RoundBox({c.x, c.y + s * 0.26f}, s * 0.09f, s * 0.16f, s * 0.03f)), fill, line);
        break;
    }
    case Icon::Gear:
    {
        // A cog of eight teeth round a wheel with a hole in its middle.
        Shape gear = Circle(c, s * 0.34f);
        // Each bar passes right through the centre and sticks out at both ends, so four bars make
        // the eight teeth.
        for (const float angle : {0.f, 45.f, 90.f, 135.f})
            gear = Union(gear, RoundBox(c, s * 0.48f, s * 0.1f, s * 0.03f, angle));
        // The hole is cut last; cut from the wheel alone, it would be filled again by the bars.
        p.Outlined(Subtract(gear, Circle(c, s * 0.14f)),
                   Gradient(Hex(0xF4F6FA), Hex(0xA8B0C0), {0.f, c.y - s * 0.48f}, {0.f, c.y + s * 0.48f}), line);
        break;
    }
    case Icon::Globe:
    {
        const Shape ball = Circle(c, s * 0.45f);
        p.Outlined(ball, Gradient(Hex(0x9FE0FF), Hex(0x2F86D8), {0.f, c.y - s * 0.45f}, {0.f, c.y + s * 0.45f}), line);
        const Paint ink = Solid(Ink());
        // The grid lines are cut with the ball because the straight ones are half of s long each
        // way and the ball's radius is only 0.45 of s.
        p.Fill(Intersect(Subtract(Ellipse(c, s * 0.2f, s * 0.45f),
                                  Ellipse(c, s * 0.2f - line * 0.8f, s * 0.45f - line * 0.8f)),
                         ball),
               ink);
        p.Fill(Intersect(RoundBox(c, s * 0.5f, line * 0.4f, 0.f), ball), ink);
        p.Fill(Intersect(RoundBox({c.x, c.y - s * 0.22f}, s * 0.5f, line * 0.35f, 0.f), ball), ink);
        p.Fill(Intersect(RoundBox({c.x, c.y + s * 0.22f}, s * 0.5f, line * 0.35f, 0.f), ball), ink);
        break;
    }
    }
}

Canvas PillButton(const std::string& label, Icon icon, Color colour, bool lit, TextRenderer& text, const Fonts& fonts,
                  int width)
{
    // The lit picture is larger, to hold its glow; the game centres both on the same point.
    const float margin = lit ? 12.f : 0.f;
    const float w = static_cast<float>(width);
    // At width 120 the canvas is 120 by 50 at rest and 144 by 74 when lit: 12 more pixels on every
    // side.
    Canvas c(width + 2 * static_cast<int>(margin), 50 + 2 * static_cast<int>(margin));
    Painter p(c);
    // This lets body and icon use the same coordinates in both pictures. Glow and the text do not
    // go through the painter, so the margin is added to their positions by hand.
    p.Push(Affine::Translation(margin, margin));
    const Shape pill = RoundBox({w * 0.5f, 24.f}, w * 0.5f - 5.f, 20.f, 20.f);
    if (lit)
        Glow(c, Transformed(pill, Affine::Translation(margin, margin)), Hex(0xFFF6C8), 10.f, 0.9f);
    Body(p, pill, colour, 4.f, 44.f, lit);
    DrawIcon(p, icon, {26.f, 24.f}, 22.f, Hex(0xFFFFFF));
    TextStyle style;
    style.font = &fonts.bold;
    // Longer words get smaller letters: PLAY (4) is 18, DAILY (5) and MAIN MENU (9) are 15, WATCH
    // AGAIN (11) is 13. The length is counted in bytes, which equals letters only for plain ASCII
    // labels.
    style.size = label.size() > 9 ? 13.f : (label.size() > 4 ? 15.f : 18.f);
    style.outline = 2.4f;
    style.top = Hex(0xFFFFFF);
    style.bottom = lit ? Hex(0xFFF3C0) : Hex(0xE4E8F4);
    // The label centred in the pill right of the icon (the first buttons keep their places).
    const float labelX = width == 120 ? (label.size() > 4 ? 73.f : 71.f) : (46.f + w - 8.f) * 0.5f;
    // At width 160 the label's middle is (46 + 160 - 8) / 2 = 99. For 120 the same sum would give
    // 79, not the fixed 71 or 73.
    text.Draw(c, label, style, {labelX + margin, 24.f + margin});
    return c;
}

// Draws a round button in the middle of a square canvas. A glow of 0 means resting; anything above
// it adds the light and also switches the body to its lit colours. The caller chooses a size with
// room for radius * scale plus the light.
Canvas RoundBadge(int size, float radius, Icon icon, const std::string& label, Color colour, float glow, float scale,
                  TextRenderer& text, const Fonts& fonts)
{
    Canvas c(size, size);
    const Vec2 centre{size * 0.5f, size * 0.5f};
    // Icon, ribbon and lettering are measured from this scaled radius, so they grow together with
    // the disc in a pulse.
    const float r = radius * scale;
    const Shape disc = Circle(centre, r);
    if (glow > 0.f)
        Glow(c, disc, Hex(0xFFF6C8), r * 0.35f, glow);
    Painter p(c);
    Body(p, disc, colour, centre.y - r, centre.y + r, glow > 0.f);
    p.Fill(Subtract(Offset(disc, -r * 0.12f), Offset(disc, -r * 0.16f)), Color{1.f, 1.f, 1.f, 0.35f});
    const bool withLabel = !label.empty();
    // A label needs the lower part of the disc, so the icon moves up and shrinks: at radius 36 it
    // is about 34 in size and 6.5 higher, against 41 and centred without a label.
    DrawIcon(p, icon, centre + Vec2{0.f, withLabel ? -r * 0.18f : 0.f}, r * (withLabel ? 0.95f : 1.15f), Hex(0xFFFFFF));
    if (withLabel)
    {
        // At this height the disc is only about 0.84 of r wide to each side, so the ribbon's ends
        // stand out past it, yet stay within the full radius and need no wider canvas.
        const Shape ribbon = RoundBox({centre.x, centre.y + r * 0.55f}, r * 0.98f, r * 0.2f, r * 0.08f);
        p.Outlined(ribbon,
                   Gradient(Hex(0x3A2A55), Hex(0x1C1330), {0.f, centre.y + r * 0.35f}, {0.f, centre.y + r * 0.75f}),
                   1.8f);
        TextStyle style;
        style.font = &fonts.bold;
        style.size = r * 0.26f;
        style.top = Hex(0xFFFFFF);
        style.bottom = Hex(0xFFE9A8);
        text.Draw(c, label, style, {centre.x, centre.y + r * 0.55f});
    }
    return c;
}

Canvas DifficultyCard(int level, float badgeDx, bool lit, TextRenderer& text, const Fonts& fonts)
{
    // Picture 170 by 340, its centre (85, 170) at the button's position; the click disc is at
    // (85 + badgeDx, 270).
    Canvas c(170, 340);
    // Each level's card in its own title and colour, in the order of the level table.
    const char* const titles[] = {"EASY", "MEDIUM", "HARD"};
    const Color colours[] = {Hex(0x49B83A), Hex(0xE07A12), Hex(0xD63A3A)};
    // A level added to the table stops the build here until it has a title, and at the next line a
    // colour, so the index below cannot run past either array.
    static_assert(sizeof(titles) / sizeof(titles[0]) == wire::kLevelCount, "a title for every level");
    static_assert(sizeof(colours) / sizeof(colours[0]) == wire::kLevelCount, "a colour for every level");
    // A negative index is raised to 0, so such a level would get the EASY title and colour. The
    // number of eaters is still looked up with the level itself.
    const int index = std::max(0, wire::LevelIndex(level));
    const Color colour = colours[index];
    const Shape card = RoundBox({85.f, 100.f}, 72.f, 82.f, 16.f);
    const Vec2 badge{85.f + badgeDx, 270.f};
    // The canvas leaves 85 pixels right of its middle, so the disc of 56 fits for shifts up to 29.
    // The largest in use, 17, leaves 12 for the light.
    const Shape disc = Circle(badge, 56.f);
    if (lit)
    {
        Glow(c, card, Hex(0xFFF6C8), 12.f, 0.7f);
        Glow(c, disc, Hex(0xFFF6C8), 16.f, 0.9f);
    }
    Painter p(c);
    // A post joins the sign to its button.
    p.Outlined(RoundBox({85.f + badgeDx * 0.5f, 200.f}, 7.f, 24.f, 3.f), Shaded(Wood(), {85.f, 200.f}, 20.f), 2.f);
    // The post spans y 176 to 224. The card, painted after it, hides the top 6 pixels, and the
    // badge, painted near the end, hides its foot, so the three look joined.
    p.Shadow(Transformed(card, Affine::Translation(0.f, 4.f)), Color{0.f, 0.f, 0.f, 0.4f}, 4.f);
    p.Outlined(card, Gradient(Hex(0xFFF8E8), Hex(0xF0DDB8), {0.f, 18.f}, {0.f, 182.f}), 2.6f);
    p.Fill(RoundBox({85.f, 38.f}, 66.f, 17.f, 10.f), lit ? Lighten(colour, 0.1f) : colour);
    TextStyle title;
    title.font = &fonts.bold;
    title.size = 22.f;
    title.outline = 2.4f;
    text.Draw(c, titles[index], title, {85.f, 38.f});
    // Three stars are drawn on any card, and those up to the index are gold: MEDIUM, at index 1,
    // shows two gold and one pale.
    for (int i = 0; i < 3; ++i)
    {
        const Vec2 at{85.f + (i - 1) * 26.f, 74.f};
        if (i <= index)
            p.Outlined(Offset(Star(at, 5, 10.f, 4.5f), 0.5f),
                       Gradient(Hex(0xFFF0A8), Hex(0xF0A820), {0.f, 64.f}, {0.f, 84.f}), 1.8f);
        else
            p.Outlined(Offset(Star(at, 5, 10.f, 4.5f), 0.5f), Solid(Hex(0xD9CCB0)), 1.8f, Hex(0xA89878));
    }
    // As many little eaters as the level has.
    const int eaters = wire::LevelOf(level).bigEaters;
    // The index also picks the colour, so EaterColourOrder must hold at least as many entries as a
    // level has eaters.
    for (int i = 0; i < eaters; ++i)
    {
        // Two or three in a row; four in two staggered rows.
        const float scale = eaters == 4 ? 0.17f : 0.19f;
        const float across = eaters == 2 ? 60.f : 46.f;
        // Spreads the row evenly about x 85: two eaters stand at 55 and 115, three at 39, 85 and
        // 131. Four are placed again below, at 52 and 106 in the upper row and 64 and 118 in the
        // lower.
        Vec2 at{85.f + (i - (eaters - 1) * 0.5f) * across, 130.f};
        const int row = i / 2;
        if (eaters == 4)
            at = {85.f + (i % 2 == 0 ? -27.f : 27.f) + (row == 0 ? -6.f : 6.f), 115.f + static_cast<float>(row) * 32.f};
        // The eater is moved so that its middle is at the origin, then shrunk, then placed, which
        // makes the point its centre. The Pop in each round keeps these transforms from piling up
        // and returns the painter to card coordinates for the question mark.
        p.Push(Affine::Translation(-kEaterWidth * 0.5f, -kEaterHeight * 0.5f)
                   .Then(Affine::Scaling(scale, scale))
                   .Then(Affine::Translation(at.x, at.y)));
        EaterPose pose;
        pose.open = 0.6f;
        DrawEater(p, EaterColourOrder[i], pose);
        p.Pop();
        // Each game draws its eaters' colours: every one carries a question mark.
        const Vec2 mark = at + Vec2{eaters == 4 ? 14.f : 16.f, -14.f};
        p.Outlined(Circle(mark, 7.5f), Solid(Hex(0xFFFFFF)), 1.6f);
        TextStyle question;
        question.font = &fonts.bold;
        question.size = 12.f;
        question.top = Hex(0x3A2A55);
        question.bottom = Hex(0x3A2A55);
        text.Draw(c, "?", question, mark);
    }
    TextStyle vary;
    vary.font = &fonts.bold;
    vary.size = 10.f;
    vary.top = Hex(0x6A5A80);
    vary.bottom = Hex(0x6A5A80);
    text.Draw(c, "COLOURS VARY", vary, {85.f, 172.f});
    // Body() lights the lit badge itself.
    Body(p, disc, colour, badge.y - 56.f, badge.y + 56.f, lit);
    p.Fill(Subtract(Circle(badge, 48.f), Circle(badge, 45.f)), Color{1.f, 1.f, 1.f, 0.4f});
    TextStyle go;
    go.font = &fonts.bold;
    go.size = 38.f;
    go.outline = 3.f;
    go.shadow = 2.f;
    go.bottom = Hex(0xFFF0C8);
    // The words go on last, over the body, its gloss and the pale ring. They use the badge's own
    // centre, so they follow the shift along with the disc.
    text.Draw(c, "GO!", go, badge);
    return c;
}

} // namespace mediagen
