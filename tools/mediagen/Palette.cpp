#include "tools/mediagen/Palette.hpp"

namespace mediagen
{

Look LookOf(int colour)
{
    // The four hues also differ in lightness (orange lightest, violet darkest), which keeps them
    // apart in grey scale and for the common forms of colour blindness.
    switch (colour)
    {
    case Orange:
        return {Hex(0xFF9A1F), Hex(0xFFD9A0), Hex(0xD8660C), "orange"};
    case Blue:
        return {Hex(0x2E86F0), Hex(0xB9DDFF), Hex(0x1A56B0), "bleu"};
    case Violet:
        return {Hex(0x9446D8), Hex(0xE2C6FA), Hex(0x62289A), "violet"};
    default:
        return {Hex(0x4CC23A), Hex(0xCDF5B8), Hex(0x2D8A22), "vert"};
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
