// The menu screens: full-window backgrounds laid out around the widget positions of each screen,
// and every button with its lit (hover) picture or pulsing hover animation.
#include "tools/mediagen/CreatureArt.hpp"
#include "tools/mediagen/EaterArt.hpp"
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/MenuWidgets.hpp"
#include "tools/mediagen/Noise.hpp"
#include "tools/mediagen/Palette.hpp"

#include <cmath>

namespace mediagen
{
namespace
{
// The full-window pictures are this size. Many positions below are plain numbers that rely on it,
// such as titles centred on x 400 and the score screen's fade over y / 600, so changing these two
// alone would leave the layouts behind.
constexpr int kW = 800, kH = 600;
/// The pills whose words need more room than PLAY or BACK: WATCH AGAIN, MAIN MENU.
constexpr int WideButtonWidth = 160;
constexpr float kPi = 3.14159265f;

/// Sky, clouds, distant hills and a meadow: the outdoor scene behind the light menus.
Canvas Scenery(std::uint32_t seed, float horizon, Color skyTop, Color skyLow)
{
    Canvas c(kW, kH);
    const Noise n(seed);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            // The sky's fade ends 40 pixels below the horizon, where hills and meadow cover it, so
            // its last colour never shows as a flat band. With the horizon at 300 the fade runs
            // from row 0 to row 340.
            const float t = SmoothStep(0.f, horizon + 40.f, static_cast<float>(y));
            c.Set(x, y, Mix(skyTop, skyLow, t));
        }
    Painter p(c);
    // One generator serves the clouds first and the grass tufts after them. Adding or removing a
    // draw in the cloud loop therefore moves the later clouds and every tuft too.
    Rng rng(seed);
    for (int i = 0; i < 5; ++i)
    {
        // The height range needs a horizon below 110, or its upper end falls under 30. The callers
        // pass 250 to 420; at 250 the clouds lie between y 30 and y 170.
        const Vec2 at{rng.Range(40.f, 760.f), rng.Range(30.f, horizon - 80.f)};
        Shape cloud = Ellipse(at, 46.f, 16.f);
        for (int k = 0; k < 4; ++k)
            cloud = SmoothUnion(
                cloud, Circle(at + Vec2{rng.Range(-34.f, 34.f), rng.Range(-14.f, -2.f)}, rng.Range(14.f, 24.f)), 10.f);
        // The bluish shadow is the same cloud moved by (3, 5). It has to be painted first, so that
        // the white cloud hides all of it but a rim at the lower right.
        p.Fill(Transformed(cloud, Affine::Translation(3.f, 5.f)), Color{0.5f, 0.6f, 0.8f, 0.18f});
        // The gradient is tied to the cloud's own height rather than to the window, so high and
        // low clouds are shaded alike.
        p.Fill(cloud, Gradient(Hex(0xFFFFFF, 0.95f), Hex(0xE4EEFA, 0.95f), {0.f, at.y - 30.f}, {0.f, at.y + 16.f}));
    }
    // Two ranges of hills, the far one paler.
    for (int layer = 0; layer < 2; ++layer)
    {
        // The outline starts at the bottom left corner, follows the ridge and ends at the bottom
        // right corner, so the closed polygon fills everything under the ridge down to the
        // window's edge.
        std::vector<Vec2> ridge{{0.f, static_cast<float>(kH)}};
        // Steps of 10 land exactly on x 800. A step that does not divide the width would leave a
        // slanted gap between the last ridge point and the right-hand corner.
        for (int x = 0; x <= kW; x += 10)
        {
            // With the horizon at 300, the far ridge is 270 less the noise term and the near one
            // 298 less it. The layer offsets read the noise in another place, so the second ridge
            // does not repeat the first one's outline.
            const float h = horizon - 30.f + layer * 28.f - 40.f * n.Fbm(x / 180.f + layer * 7.f, layer * 3.f, 3);
            ridge.push_back({static_cast<float>(x), h});
        }
        ridge.push_back({static_cast<float>(kW), static_cast<float>(kH)});
        const Color hill = layer == 0 ? Hex(0x9CC9A8) : Hex(0x79B46A);
        p.Fill(Polygon(ridge), Gradient(hill, Darken(hill, 0.1f), {0.f, horizon - 70.f}, {0.f, horizon + 40.f}));
    }
    // The meadow in front.
    for (int y = static_cast<int>(horizon); y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            // The meadow's edge depends on x alone, so each column has one height where grass
            // begins and nothing above it is touched.
            const float edge = horizon + 12.f * n.Fbm(x / 90.f, 9.f, 2);
            if (y < edge)
                continue;
            // Depth goes from 0 at the horizon to 1 at the bottom row, which makes the grass
            // darker towards the viewer. Depth carries 0.7 of the colour mix and broad noise the
            // other 0.3.
            const float depth = SmoothStep(horizon, kH, static_cast<float>(y));
            Color g = Mix(Hex(0x8CCB5A), Hex(0x5FA03F), depth * 0.7f + 0.3f * n.Fbm(x / 120.f, y / 60.f, 3));
            // Fine grain, changing twice as fast down the picture as across it, so that the grass
            // shows short flat streaks instead of an even tint.
            g = Scaled(g, 0.95f + 0.1f * n.Value(x / 4.f, y / 2.f));
            // Rows above the edge are already skipped, so the coverage here lies between 0.5 and
            // 1. With the edge at 305.8, row 306 gets 0.7 and row 307 gets 1, which softens the
            // border against the hills.
            c.Blend(x, y, g, Clamp01(y - edge + 0.5f));
        }
    for (int i = 0; i < 90; ++i)
    {
        // Roots begin 20 pixels below the horizon. The blades there are only 5 to 6 pixels tall,
        // so no tuft sticks up over the hills.
        const Vec2 at{rng.Range(0.f, kW), rng.Range(horizon + 20.f, kH)};
        // Size stands for distance: just under 0.7 for the highest tufts with the horizon at 300,
        // and 1.6 at the bottom of the window.
        const float s = 0.6f + (at.y - horizon) / (kH - horizon);
        // Three blades share nearly one root and fan out: their feet are 2 * s apart, their tips 4
        // * s.
        for (int k = -1; k <= 1; ++k)
            p.Fill(Capsule(at + Vec2{k * 2.f * s, 0.f}, at + Vec2{k * 4.f * s, -8.f * s}, 1.3f * s, 0.3f),
                   Hex(0x4C8A2E, 0.7f));
    }
    return c;
}

// The yellow to orange lettering shared by the screens' titles. Outline and shadow are fractions
// of the size, so a title keeps its look at any size: at 72 they are 7.2 and about 6.5 pixels.
void Title(Canvas& c, TextRenderer& text, const Fonts& fonts, const std::string& words, Vec2 at, float size)
{
    TextStyle style;
    style.font = &fonts.bold;
    style.size = size;
    style.top = Hex(0xFFF3A0);
    style.bottom = Hex(0xFF8A1E);
    style.outline = size * 0.1f;
    style.shadow = size * 0.09f;
    text.Draw(c, words, style, at);
}

// Lettering in one flat colour, made by giving the gradient the same colour at both ends. The
// style keeps a pointer to the font string, not a copy, so the string passed in must outlive the
// style; the callers here pass members of their Fonts.
TextStyle Plain(const std::string& font, float size, Color colour, float outline = 0.f)
{
    TextStyle style;
    style.font = &font;
    style.size = size;
    style.top = style.bottom = colour;
    style.outline = outline;
    return style;
}

// Places a warrior with its own origin at the given point. Facing left is a negative x scale,
// which mirrors the figure about that origin, so the point means the same for both directions. The
// Pop restores the painter for whatever is drawn next.
void Warrior(Painter& p, int colour, Vec2 at, float scale, bool left, WarriorPose pose = WarriorPose{})
{
    p.Push(Affine::Scaling(left ? -scale : scale, scale).Then(Affine::Translation(at.x, at.y)));
    DrawWarrior(p, colour, pose);
    p.Pop();
}

// Places an eater by the top left corner of its box. A bare mirror would throw the figure to the
// left of that corner, so the flip also moves it right by kEaterWidth: x becomes kEaterWidth - x.
// This is done before scaling because kEaterWidth is in the figure's unscaled units.
void Eater(Painter& p, int colour, Vec2 topLeft, float scale, bool left, const EaterPose& pose)
{
    const Affine flip = left ? Affine::Scaling(-1.f, 1.f).Then(Affine::Translation(kEaterWidth, 0.f)) : Affine{};
    p.Push(flip.Then(Affine::Scaling(scale, scale)).Then(Affine::Translation(topLeft.x, topLeft.y)));
    DrawEater(p, colour, pose);
    p.Pop();
}

// Later paint covers earlier paint, so the order here is the depth: scenery, eater, warriors and
// the hopping figure, then the pedestal's light and ring, and the words on top.
Canvas MainMenu(TextRenderer& text, const Fonts& fonts)
{
    Canvas c = Scenery(5, 300.f, Hex(0x62B8F0), Hex(0xD8F0FF));
    Painter p(c);
    // The big eater waits on the right with its mouth open; a warrior tumbles towards it.
    EaterPose hungry;
    hungry.open = 1.f;
    hungry.eyes = EaterEyes::Wide;
    Eater(p, Orange, {505.f, 330.f}, 1.0f, true, hungry);
    WarriorPose falling;
    falling.dangling = true;
    falling.eyes = EyeLook::Wide;
    falling.mouth = MouthLook::Open;
    falling.clubBehind = true;
    falling.hand = {15.f, -18.f};
    falling.club = 150.f;
    // Turned about its own origin first, then enlarged, then moved into place. Rotating after the
    // move would swing the figure round the window's corner. Warrior() has no turn, so the
    // transform is pushed by hand here.
    p.Push(Affine::Rotation(-25.f).Then(Affine::Scaling(1.7f, 1.7f)).Then(Affine::Translation(650.f, 290.f)));
    DrawWarrior(p, Orange, falling);
    p.Pop();
    WarriorPose run;
    run.lean = 6.f;
    run.backFoot = {-9.f, 19.f};
    run.frontFoot = {9.f, 21.f};
    Warrior(p, Blue, {80.f, 505.f}, 1.8f, false, run);
    Warrior(p, Green, {175.f, 545.f}, 1.8f, false);
    WarriorPose angry;
    angry.eyes = EyeLook::Angry;
    angry.mouth = MouthLook::Grit;
    angry.club = -20.f;
    angry.hand = {0.f, -20.f};
    angry.clubBehind = true;
    Warrior(p, Violet, {395.f, 545.f}, 1.8f, false, angry);
    p.Push(Affine::Scaling(1.8f, 1.8f).Then(Affine::Translation(300.f, 470.f)));
    AgaPose hop;
    hop.hop = 6.f;
    hop.legs = -0.8f;
    DrawAga(p, Green, hop);
    p.Pop();
    // A glowing pedestal where the play button sits (its click disc is 55 around (275, 375)).
    const Vec2 play{275.f, 375.f};
    // The light gets a canvas of its own because Blur works on a whole canvas; blurring c would
    // smear the scenery and figures already on it.
    Canvas halo(kW, kH);
    Painter h(halo);
    h.Fill(Circle(play, 72.f), Hex(0xFFF2B0, 0.9f));
    halo.Blur(10);
    c.Draw(halo, 0, 0);
    // A ring 7 pixels wide. Its inner radius of 57 stays 2 pixels clear of the click disc, and its
    // gradient runs from 375 - 64 = 311 to 375 + 64 = 439, the ring's own top and bottom.
    p.Outlined(Subtract(Circle(play, 64.f), Circle(play, 57.f)),
               Gradient(Hex(0xFFE08A), Hex(0xC98A1E), {0.f, 311.f}, {0.f, 439.f}), 2.f);
    Title(c, text, fonts, "The Great Gulp", {400.f, 185.f}, 72.f);
    TextStyle tagline = Plain(fonts.bold, 22.f, Hex(0xFFFFFF), 3.f);
    text.Draw(c, "Feed every eater its own colour!", tagline, {400.f, 250.f});
    return c;
}

// Only the scenery and two lines of words. The three cards are separate pictures that WriteMenus
// writes from DifficultyCard, so that each can have a lit version.
Canvas SoloMenu(TextRenderer& text, const Fonts& fonts)
{
    Canvas c = Scenery(9, 250.f, Hex(0x7AA8F0), Hex(0xFFE2C0));
    Title(c, text, fonts, "Choose your challenge", {380.f, 95.f}, 44.f);
    TextStyle hint = Plain(fonts.bold, 18.f, Hex(0xFFFFFF), 2.6f);
    text.Draw(c, "More eaters, taller stacks, bigger combos", hint, {380.f, 150.f});
    return c;
}

// Paints a rounded box with a soft shadow straight into the canvas given, over whatever is there.
// Callers put figures down before it to have them behind the panel and words after it to have them
// on top.
Canvas Panel(Canvas& c, Box box, Color fill, Color rim)
{
    Painter p(c);
    // RoundBox wants a centre and half sizes, while Box holds corners. The left score panel, from
    // x 44 to x 340, becomes centre 192 and half width 148.
    const Shape panel = RoundBox({(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f}, (box.x1 - box.x0) * 0.5f,
                                 (box.y1 - box.y0) * 0.5f, 14.f);
    p.Shadow(Transformed(panel, Affine::Translation(0.f, 5.f)), Color{0.f, 0.f, 0.f, 0.45f}, 6.f);
    p.Outlined(panel, Solid(fill), 2.5f, rim);
    return c;
}

Canvas ScoresMenu(TextRenderer& text, const Fonts& fonts)
{
    Canvas c(kW, kH);
    const Noise n(13);
    // A night sky from blue down to near black, with noise moving its brightness a few percent so
    // that the long fade does not look flat. The divisor 600 has to stay equal to kH.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            c.Set(x, y,
                  Scaled(Mix(Hex(0x2B3A6E), Hex(0x120F2A), y / 600.f), 0.96f + 0.08f * n.Fbm(x / 90.f, y / 90.f, 3)));
    Painter p(c);
    Rng rng(13);
    for (int i = 0; i < 110; ++i)
    {
        const Vec2 at{rng.Range(0.f, kW), rng.Range(0.f, kH)};
        p.Fill(Circle(at, rng.Range(0.5f, 1.6f)), Color{1.f, 1.f, 0.9f, rng.Range(0.3f, 0.9f)});
    }
    // The title leaves room beneath it for the table's caption ("Local", "World - page 2 of 15").
    Title(c, text, fonts, "High Scores", {400.f, 50.f}, 54.f);
    // The table draws its names at x 90 and 506, its scores at x 250 and 666, rows 160 to 340, and
    // the places to the left of the names. Each panel reaches 46 pixels left of its names and 250
    // right of them, so the two sit evenly in the window.
    const Box columns[2] = {{44.f, 138.f, 340.f, 388.f}, {460.f, 138.f, 756.f, 388.f}};
    for (int col = 0; col < 2; ++col)
    {
        Panel(c, columns[col], Color{0.03f, 0.04f, 0.1f, 0.78f}, Hex(0xC9A040));
        for (int row = 0; row < 5; ++row)
        {
            const float y = 160.f + row * 45.f;
            // Rows start at 160, 205, 250, 295 and 340, and the even ones get a pale stripe. A
            // stripe reaches 19 pixels either side of y + 14, so the last covers 335 to 373 and
            // stays inside the panel, which ends at 388.
            if (row % 2 == 0)
                p.Fill(RoundBox({(columns[col].x0 + columns[col].x1) * 0.5f, y + 14.f},
                                (columns[col].x1 - columns[col].x0) * 0.5f - 10.f, 19.f, 8.f),
                       Color{1.f, 1.f, 1.f, 0.07f});
        }
        TextStyle header = Plain(fonts.bold, 14.f, Hex(0xFFD66A));
        // These are the table's own name columns, and adding 160 gives its score columns, 250 and
        // 666. If the table moves, these and the panels must move with it.
        const float x0 = col == 0 ? 90.f : 506.f;
        text.DrawLeft(c, "NAME", header, {x0, 124.f});
        text.DrawLeft(c, "SCORE", header, {x0 + 160.f, 124.f});
    }
    return c;
}

Canvas CreditsMenu(TextRenderer& text, const Fonts& fonts)
{
    Canvas c = Scenery(17, 330.f, Hex(0x5AB0EE), Hex(0xE0F4FF));
    Painter p(c);
    // The eater and the warrior come before the panel on purpose: the panel ends at y 440 and the
    // eater's box begins at 432, so the strip where they meet goes behind the panel.
    Eater(p, Violet, {590.f, 432.f}, 0.62f, true, EaterPose{});
    Warrior(p, Orange, {560.f, 560.f}, 1.5f, false);
    const Box panel{110.f, 112.f, 690.f, 440.f};
    Panel(c, panel, Hex(0xFFF8E6, 0.95f), Ink());
    Title(c, text, fonts, "The Great Gulp", {400.f, 62.f}, 56.f);
    const TextStyle heading = Plain(fonts.bold, 20.f, Hex(0xB04A1A));
    const TextStyle body = Plain(fonts.regular, 17.f, Hex(0x2A2036));
    // The height of the next line of text. The lambda below holds it by reference, draws at it and
    // then moves it down by the gap, so the order of the calls is the order on the page.
    float y = 150.f;
    const auto line = [&](const std::string& s, const TextStyle& style, float gap)
    {
        text.Draw(c, s, style, {400.f, y});
        y += gap;
    };
    // The gap is the space after a line: 32 below a heading, 28 between lines, 44 before a new
    // heading. The lines fall at 150, 182, 210, 238, 266, 310, 342, 370 and 414.
    line("Built with", heading, 32.f);
    line("SFML, the Simple and Fast Multimedia Library", body, 28.f);
    line("OpenAL Soft and Ogg Vorbis for sound and music", body, 28.f);
    line("FreeType for drawing letters", body, 28.f);
    line("DejaVu fonts", body, 44.f);
    line("Pictures, sounds and music", heading, 32.f);
    line("made by the game's own generator", body, 28.f);
    line("from shapes, noise and synthesis", body, 44.f);
    // The last line sits at 414 in a panel that ends at 440. One more line of 28 above it would
    // push it to 442, so the panel must grow along with the list.
    line("Thank you for playing!", heading, 0.f);
    return c;
}

Canvas OptionsMenu(TextRenderer& text, const Fonts& fonts)
{
    // The meadow of the menus under two dark panels: the game draws the rows, the keys and the back
    // button on it (the rows from 123 to 331, the keys from 361 to 500, back at 532).
    Canvas c = Scenery(21, 420.f, Hex(0x5AA8EE), Hex(0xDDF0FF));
    // The first panel, 118 to 340, frames the rows, and the second, 352 to 502, frames the keys.
    // The 12 pixels between them and the space below 502 let the meadow show, and leave the back
    // button outside.
    Panel(c, {130.f, 118.f, 670.f, 340.f}, Color{0.03f, 0.04f, 0.1f, 0.8f}, Hex(0xC9A040));
    Panel(c, {130.f, 352.f, 670.f, 502.f}, Color{0.03f, 0.04f, 0.1f, 0.8f}, Hex(0xC9A040));
    Title(c, text, fonts, "Options", {400.f, 62.f}, 56.f);
    return c;
}

Canvas GameOver(TextRenderer& text, const Fonts& fonts)
{
    // Drawn over the darkened field and the score lines: only the middle band carries paint, the
    // top 90 pixels and the places of the name box, buttons and message stay clear.
    Canvas c(kW, kH);
    Painter p(c);
    for (int y = 190; y < 410; ++y)
        for (int x = 0; x < kW; ++x)
        {
            // Two ramps multiplied: the band rises from 190 to 240, is full until 360 and fades
            // out by 410. At row 215 it is 0.5, giving an opacity of 0.275; in the full part that
            // is 0.55. The loop's bounds are where the ramps reach zero, so no hard edge shows.
            const float band = SmoothStep(190.f, 240.f, static_cast<float>(y))
                               * (1.f - SmoothStep(360.f, 410.f, static_cast<float>(y)));
            c.Blend(x, y, Color{0.05f, 0.02f, 0.1f, 1.f}, band * 0.55f);
        }
    const Vec2 mid{400.f, 300.f};
    // A ribbon banner with folded tails.
    for (float side : {-1.f, 1.f})
    {
        // The tails start at x 145 and 655, while the banner painted over them reaches 130 and
        // 670, so 15 pixels of each are tucked beneath it and no seam shows. Multiplying by side
        // draws the one outline and its mirror image.
        const float x = mid.x + side * 255.f;
        p.Outlined(
            Polygon(
                {{x, 262.f}, {x + side * 80.f, 262.f}, {x + side * 56.f, 296.f}, {x + side * 80.f, 330.f}, {x, 330.f}}),
            Solid(Hex(0x7A1830)), 2.6f);
        p.Fill(Polygon({{x, 330.f}, {x - side * 28.f, 318.f}, {x - side * 28.f, 330.f}}), Hex(0x4A0A1C));
    }
    // The banner covers y 244 to 336, which are also the ends of its gradient below; move one and
    // the other must follow.
    const Shape banner = RoundBox({mid.x, 290.f}, 270.f, 46.f, 10.f);
    p.Shadow(Transformed(banner, Affine::Translation(0.f, 6.f)), Color{0.f, 0.f, 0.f, 0.5f}, 6.f);
    p.Outlined(banner, Gradient(Hex(0xE0413C), Hex(0x9A1E34), {0.f, 244.f}, {0.f, 336.f}), 3.f);
    p.Fill(Subtract(Offset(banner, -6.f), Offset(banner, -8.f)), Color{1.f, 0.85f, 0.5f, 0.6f});
    Title(c, text, fonts, "GAME OVER", {mid.x, 290.f}, 66.f);
    // The emblems of the game's eaters are drawn beneath the banner by the game, which knows the
    // colours in play.
    return c;
}

// The name box: a purple border, a cream inside set in by 2 pixels and a thin darker line near the
// bottom. Its corners are square and the first fill covers the full 240 by 40, so the JPEG it is
// written to has no see-through pixels to flatten.
Canvas EditBoxBack()
{
    Canvas c(240, 40);
    Painter p(c);
    p.Fill(RoundBox({120.f, 20.f}, 120.f, 20.f, 0.f), Hex(0x6A5A80));
    p.Fill(RoundBox({120.f, 20.f}, 118.f, 18.f, 0.f), Gradient(Hex(0xE9E4D8), Hex(0xFFFDF6), {0.f, 2.f}, {0.f, 14.f}));
    p.Fill(RoundBox({120.f, 37.f}, 116.f, 0.8f, 0.f), Hex(0xC9BFA8));
    return c;
}

// Builds one beat of a hover animation by calling draw for six moments of a cosine wave. The glow
// stays between 0.55 and 1, so RoundBadge treats every frame as lit. At 90 milliseconds a frame, a
// beat takes 540.
std::vector<Frame> Pulse(const std::function<Canvas(float glow, float scale)>& draw)
{
    std::vector<Frame> frames;
    for (int i = 0; i < 6; ++i)
    {
        // For i from 0 to 5 this gives 0, 0.25, 0.75, 1, 0.75 and 0.25, so the scale goes from 1
        // to 1.07 and back. Dividing by 6 and not 5 leaves out a seventh frame equal to the first,
        // which would make the loop pause.
        const float t = 0.5f - 0.5f * std::cos(2.f * kPi * i / 6.f);
        frames.push_back({draw(0.55f + 0.45f * t, 1.f + 0.07f * t), 90});
    }
    return frames;
}
} // namespace

// Draws and writes the menu pictures one after another; no write's result stops those that follow.
// A button's resting and lit pictures come from the same call with only the light, size or scale
// changed, so icon, label and colour must be kept alike in both.
void WriteMenus(MediaWriter& out, const Fonts& fonts)
{
    // One renderer serves all the text below. It is passed on by non-const reference and is local
    // to this call, so two calls do not share it.
    TextRenderer text;
    const Color play = Hex(0x3FAE3A), back = Hex(0x7A5AB8), quit = Hex(0xD9413C), submit = Hex(0x2E86F0);
    const Color gold = Hex(0xE89A1A), sky = Hex(0x2E86F0);

    out.Picture("Sprite/gui/main/background.png", MainMenu(text, fonts));
    out.Picture("Sprite/gui/main/solo.png", PillButton("PLAY", Icon::Play, play, false, text, fonts));
    out.Picture("Sprite/gui/main/solo_hover.png", PillButton("PLAY", Icon::Play, play, true, text, fonts));
    // The daily game: one seed for everyone each day.
    out.Picture("Sprite/gui/main/daily.png", PillButton("DAILY", Icon::Star, gold, false, text, fonts));
    out.Picture("Sprite/gui/main/daily_hover.png", PillButton("DAILY", Icon::Star, gold, true, text, fonts));
    out.Picture("Sprite/gui/main/highscores.png",
                RoundBadge(96, 36.f, Icon::Trophy, "SCORES", gold, 0.f, 1.f, text, fonts));
    // The hover frames are 120 wide against 96 at rest, since the badge grows to a radius of about
    // 38.5 and needs room for its light. RoundBadge draws about the middle of its canvas, so the
    // badge stays put if both are centred on the same point.
    out.Animation(
        "Sprite/gui/main/highscores/highscoresMainMenuHover",
        Pulse([&](float g, float s) { return RoundBadge(120, 36.f, Icon::Trophy, "SCORES", gold, g, s, text, fonts); }),
        -1);
    out.Picture("Sprite/gui/main/credits.png", RoundBadge(96, 36.f, Icon::Star, "CREDITS", sky, 0.f, 1.f, text, fonts));
    out.Animation(
        "Sprite/gui/main/credits/creditsMainMenuHover",
        Pulse([&](float g, float s) { return RoundBadge(120, 36.f, Icon::Star, "CREDITS", sky, g, s, text, fonts); }),
        -1);
    // The options' gear on slate blue, beside the scores' gold and the credits' sky.
    const Color slate = Hex(0x5A6FA8);
    out.Picture("Sprite/gui/main/options.png",
                RoundBadge(96, 36.f, Icon::Gear, "OPTIONS", slate, 0.f, 1.f, text, fonts));
    out.Animation(
        "Sprite/gui/main/options/optionsMainMenuHover",
        Pulse([&](float g, float s) { return RoundBadge(120, 36.f, Icon::Gear, "OPTIONS", slate, g, s, text, fonts); }),
        -1);
    out.Picture("Sprite/gui/options/background.png", OptionsMenu(text, fonts));
    // The resting cross is one plain picture, although its path looks like a frame in an animation
    // folder; only the hover goes through Animation. The empty label makes RoundBadge leave out
    // the ribbon and centre a larger cross.
    out.Picture("Sprite/gui/main/back/quitMainMenuNormal/back_0.png",
                RoundBadge(50, 22.f, Icon::Cross, "", quit, 0.f, 1.f, text, fonts));
    out.Animation(
        "Sprite/gui/main/back/quitMainMenuHover",
        Pulse([&](float g, float s) { return RoundBadge(70, 22.f, Icon::Cross, "", quit, g, s, text, fonts); }), -1);

    out.Picture("Sprite/gui/game/background.png", SoloMenu(text, fonts));
    // The click discs sit 100 pixels below each picture's centre, shifted right by 0, 12 and 17.
    const char* files[3] = {"facile", "moyen", "difficile"};
    const float shifts[3] = {0.f, 12.f, 17.f};
    for (int i = 0; i < 3; ++i)
    {
        // Both pictures of a card have the same size, 170 by 340, because DifficultyCard leaves
        // room for the light in the resting one too.
        out.Picture(std::string("Sprite/gui/game/") + files[i] + ".png",
                    DifficultyCard(i + 2, shifts[i], false, text, fonts));
        out.Picture(std::string("Sprite/gui/game/") + files[i] + "_hover.png",
                    DifficultyCard(i + 2, shifts[i], true, text, fonts));
    }

    out.Picture("Sprite/gui/scores/background.png", ScoresMenu(text, fonts));
    out.Picture("Sprite/gui/scores/next.png", RoundBadge(104, 44.f, Icon::Next, "", back, 0.f, 1.f, text, fonts));
    // The hover on this screen is a still picture, not a pulse: a fixed glow of 0.8 and a scale of
    // 1.04. The radius becomes about 45.8, leaving some 19 pixels of the 130 wide canvas around it
    // for the light.
    out.Picture("Sprite/gui/scores/next_hover.png",
                RoundBadge(130, 44.f, Icon::Next, "", back, 0.8f, 1.04f, text, fonts));
    out.Picture("Sprite/gui/scores/prev.png", RoundBadge(104, 44.f, Icon::Previous, "", back, 0.f, 1.f, text, fonts));
    out.Picture("Sprite/gui/scores/prev_hover.png",
                RoundBadge(130, 44.f, Icon::Previous, "", back, 0.8f, 1.04f, text, fonts));
    out.Picture("Sprite/gui/scores/local.png", RoundBadge(78, 32.f, Icon::House, "LOCAL", play, 0.f, 1.f, text, fonts));
    out.Picture("Sprite/gui/scores/local_hover.png",
                RoundBadge(100, 32.f, Icon::House, "LOCAL", play, 0.8f, 1.04f, text, fonts));
    out.Picture("Sprite/gui/scores/internet.png",
                RoundBadge(78, 32.f, Icon::Globe, "WORLD", sky, 0.f, 1.f, text, fonts));
    out.Picture("Sprite/gui/scores/internet_hover.png",
                RoundBadge(100, 32.f, Icon::Globe, "WORLD", sky, 0.8f, 1.04f, text, fonts));

    out.Picture("Sprite/gui/credits/background.png", CreditsMenu(text, fonts));
    out.Picture("Sprite/gui/credits/back_credit.png", PillButton("BACK", Icon::Back, back, false, text, fonts));
    out.Picture("Sprite/gui/credits/back_credit_hover.png", PillButton("BACK", Icon::Back, back, true, text, fonts));

    out.Picture("Sprite/gui/gameover/gameover.png", GameOver(text, fonts));
    // The path is written with this exact mix of capitals, which counts on file systems that tell
    // upper case from lower.
    out.Jpeg("Sprite/gui/gameover/Editbox_back.JPG", EditBoxBack());
    out.Picture("Sprite/gui/gameover/submit.png", PillButton("SUBMIT", Icon::Upload, submit, false, text, fonts));
    out.Picture("Sprite/gui/gameover/submit_hover.png", PillButton("SUBMIT", Icon::Upload, submit, true, text, fonts));
    // Beside play again and back: the game just lost, played again.
    out.Picture("Sprite/gui/gameover/watch.png",
                PillButton("WATCH AGAIN", Icon::Play, sky, false, text, fonts, WideButtonWidth));
    out.Picture("Sprite/gui/gameover/watch_hover.png",
                PillButton("WATCH AGAIN", Icon::Play, sky, true, text, fonts, WideButtonWidth));

    // The pause screen's way out, and its question.
    const struct
    {
        // The stem of the two file names: "leave" gives pause/leave.png and pause/leave_hover.png.
        const char* file;
        const char* label;
        Icon icon;
        Color colour;
    } pauseButtons[] = {{"mainmenu", "MAIN MENU", Icon::House, back},
                        {"leave", "LEAVE", Icon::Cross, quit},
                        {"options", "OPTIONS", Icon::Gear, Hex(0x5A6FA8)},
                        {"playon", "PLAY ON", Icon::Play, play}};
    // The four share the wide pill, even where the word is as short as LEAVE, so that they have
    // equal widths when shown together.
    for (const auto& button : pauseButtons)
    {
        const std::string file = std::string("Sprite/gui/pause/") + button.file;
        out.Picture(file + ".png",
                    PillButton(button.label, button.icon, button.colour, false, text, fonts, WideButtonWidth));
        out.Picture(file + "_hover.png",
                    PillButton(button.label, button.icon, button.colour, true, text, fonts, WideButtonWidth));
    }
}

} // namespace mediagen
