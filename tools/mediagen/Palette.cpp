#include "tools/mediagen/Palette.hpp"

namespace mediagen
{

Look LookOf(int colour)
{
    // The four hues also differ in lightness (green lightest, then orange and blue, violet
    // darkest): under simulated protanopia, deuteranopia and tritanopia every pair of body colours
    // stays at least 15 apart in CIEDE2000 (the media tests measure it), and at least 25 for
    // normal vision.
    switch (colour)
    {
    case Orange:
        return {Hex(0xE8780C), Hex(0xFFD3A2), Hex(0xB0540A), "orange"};
    case Blue:
        return {Hex(0x2E86F0), Hex(0xB9DDFF), Hex(0x1A56B0), "bleu"};
    case Violet:
        return {Hex(0x6A2090), Hex(0xDEC2F2), Hex(0x44105E), "violet"};
    default:
        return {Hex(0x8CE89A), Hex(0xE2FBE6), Hex(0x46A858), "vert"};
    }
}

Shape Emblem(int colour, Vec2 c, float size)
{
    switch (colour)
    {
    case Orange: // triangle
        return Offset(Polygon({{c.x, c.y - size * 0.95f},
                               {c.x + size * 0.95f, c.y + size * 0.7f},
                               {c.x - size * 0.95f, c.y + size * 0.7f}}),
                      size * 0.08f);
    case Blue: // dot
        return Circle(c, size * 0.78f);
    case Violet: // star
        return Offset(Star(c, 5, size * 1.05f, size * 0.45f), size * 0.05f);
    default: // cross
        return Union(RoundBox(c, size * 0.9f, size * 0.3f, size * 0.12f),
                     RoundBox(c, size * 0.3f, size * 0.9f, size * 0.12f));
    }
}

} // namespace mediagen
