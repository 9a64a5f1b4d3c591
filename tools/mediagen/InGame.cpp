// Pictures of the running game: the score plate at the top of the field, the black filter laid over
// the frozen field at game over, and the "3, 2, 1, GULP!" countdown.
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/Painter.hpp"
#include "tools/mediagen/Palette.hpp"

namespace mediagen
{
namespace
{
/// A dark plate with a golden rim; the game centres the white score on it at (400, 30).
Canvas ScorePlate()
{
    Canvas c(230, 60);
    Painter p(c);
    const Shape plate = RoundBox({115.f, 30.f}, 104.f, 24.f, 20.f);
    p.Shadow(Transformed(plate, Affine::Translation(0.f, 3.f)), Color{0.f, 0.f, 0.f, 0.45f}, 4.f);
    p.Outlined(Offset(plate, 3.f), Gradient(Hex(0xFFE08A), Hex(0xC98A1E), {0.f, 4.f}, {0.f, 56.f}), 2.f);
    p.Fill(plate, Gradient(Hex(0x3A2A55), Hex(0x1C1330), {0.f, 8.f}, {0.f, 52.f}));
    p.Fill(Intersect(plate, Ellipse({115.f, 14.f}, 96.f, 12.f)), Color{1.f, 1.f, 1.f, 0.08f});
    // The game puts the emblems of the colours in play on the plate's ends.
    return c;
}

/// A colour's badge: its emblem in a disc of its colour, for the plate and the combo display.
Canvas EmblemBadge(int colour)
{
    Canvas c(28, 28);
    Painter p(c);
    const Vec2 at{14.f, 14.f};
    p.Outlined(Circle(at, 12.f), Shaded(LookOf(colour).body, at, 12.f), 1.8f);
    p.Outlined(Emblem(colour, at, 6.2f), Solid(Hex(0xFFFFFF)), 1.2f);
    return c;
}

Canvas CountdownFrame(const std::string& text, Color colour, float size, TextRenderer& renderer, const Fonts& fonts)
{
    Canvas c(400, 300);
    TextStyle style;
    style.font = &fonts.bold;
    style.size = size;
    style.top = Lighten(colour, 0.45f);
    style.bottom = Darken(colour, 0.15f);
    style.outline = 11.f;
    style.shadow = 9.f;
    renderer.Draw(c, text, style, {200.f, 150.f});
    // A glossy band over the upper half of the letters.
    TextStyle gloss = style;
    gloss.outline = 0.f;
    gloss.shadow = 0.f;
    gloss.top = Color{1.f, 1.f, 1.f, 0.35f};
    gloss.bottom = Color{1.f, 1.f, 1.f, 0.f};
    Canvas shine(400, 300);
    renderer.Draw(shine, text, gloss, {200.f, 150.f});
    c.Draw(shine, 0, 0);
    return c;
}
} // namespace

void WriteInGame(MediaWriter& out, const Fonts& fonts)
{
    out.Picture("Sprite/gui/ingame/Compteur.png", ScorePlate());
    for (const ColourInfo& colour : ColourTable)
        out.Picture("Sprite/gui/ingame/" + std::string(colour.emblem) + ".png", EmblemBadge(colour.code));
    out.Picture("Sprite/gui/gameover/filtre_noir.png", Canvas(800, 600, Color{0.f, 0.f, 0.f, 0.6f}));

    TextRenderer text;
    std::vector<Frame> countdown;
    countdown.push_back({CountdownFrame("3", LookOf(Violet).body, 240.f, text, fonts), 1000});
    countdown.push_back({CountdownFrame("2", LookOf(Blue).body, 240.f, text, fonts), 1000});
    countdown.push_back({CountdownFrame("1", LookOf(Green).body, 240.f, text, fonts), 1000});
    countdown.push_back({CountdownFrame("GULP!", LookOf(Orange).body, 100.f, text, fonts), 1000});
    out.Animation("Sprite/gui/ingame/AnimDebutPartie", countdown, 1);
}

} // namespace mediagen
