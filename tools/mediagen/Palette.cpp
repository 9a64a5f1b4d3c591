#include "tools/mediagen/Palette.hpp"

#include <cstdint>

namespace mediagen
{
namespace
{
/// The shape a colour's emblem takes.
enum class EmblemShape
{
    Triangle,
    Dot,
    Star,
    Cross
};

/// How the pictures paint a colour: the shades of its body, its belly and its limbs, and its emblem.
struct Paint
{
    std::uint32_t body;
    std::uint32_t belly;
    std::uint32_t limb;
    EmblemShape emblem;
};

// The four hues also differ in lightness (green lightest, then orange and blue, violet darkest):
// under simulated protanopia, deuteranopia and tritanopia every pair of body colours stays at least
// 15 apart in CIEDE2000 (the media tests measure it), and at least 25 for normal vision.
/// Row i paints the colour of the game's ColourTable[i].
constexpr Paint Paints[] = {
    {0xE8780C, 0xFFD3A2, 0xB0540A, EmblemShape::Triangle}, // orange
    {0x2E86F0, 0xB9DDFF, 0x1A56B0, EmblemShape::Dot},      // blue
    {0x6A2090, 0xDEC2F2, 0x44105E, EmblemShape::Star},     // violet
    {0x8CE89A, 0xE2FBE6, 0x46A858, EmblemShape::Cross},    // green
};
static_assert(sizeof(Paints) / sizeof(Paints[0]) == static_cast<std::size_t>(ColourCount),
              "a paint for every colour of the colour table");

/// The row of a colour code; one that is no colour is painted green.
int RowOf(int colour)
{
    return (IsColour(colour) ? colour : static_cast<int>(Colour::Green)) - 1;
}
} // namespace

Look LookOf(int colour)
{
    const int row = RowOf(colour);
    const Paint& paint = Paints[row];
    return {Hex(paint.body), Hex(paint.belly), Hex(paint.limb), ColourTable[row].assetWord};
}

Shape Emblem(int colour, Vec2 c, float size)
{
    switch (Paints[RowOf(colour)].emblem)
    {
    case EmblemShape::Triangle:
        return Offset(Polygon({{c.x, c.y - size * 0.95f},
                               {c.x + size * 0.95f, c.y + size * 0.7f},
                               {c.x - size * 0.95f, c.y + size * 0.7f}}),
                      size * 0.08f);
    case EmblemShape::Dot:
        return Circle(c, size * 0.78f);
    case EmblemShape::Star:
        return Offset(Star(c, 5, size * 1.05f, size * 0.45f), size * 0.05f);
    case EmblemShape::Cross:
        break;
    }
    return Union(RoundBox(c, size * 0.9f, size * 0.3f, size * 0.12f),
                 RoundBox(c, size * 0.3f, size * 0.9f, size * 0.12f));
}

} // namespace mediagen
