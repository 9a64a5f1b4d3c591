#ifndef GREATGULP_COLOURTABLE_HPP
#define GREATGULP_COLOURTABLE_HPP

// The colours of the creatures and big eaters, each defined once: its code, its word in the asset
// names, its name as players read it, the tint that name is written in and its emblem badge. The
// rules, the asset names, the HUD, the game-over causes, the replay reader and the media generator
// all read this table. Plain constexpr data with no library behind it, so that the media generator
// (which links none of the game) includes it as well.

#include <cstddef>

/// Colour codes of creatures and big eaters (also the codes stored in the colour sensors and in
/// replay files, so their numbers are part of the file format).
namespace Colour
{
enum : int
{
    None = 0,
    Orange = 1,
    Blue = 2,
    Violet = 3,
    Green = 4
};
} // namespace Colour

/// A colour as red, green and blue from 0 to 255.
struct ColourRgb
{
    unsigned char r;
    unsigned char g;
    unsigned char b;
};

/// One colour of creatures and big eaters.
struct ColourInfo
{
    int code;
    /// Its part of asset and animation names: "bleu" in "guerrier_bleucoursedroite".
    const char* assetWord;
    /// Its English name: "blue".
    const char* name;
    /// "A" or "An", as said before the name.
    const char* article;
    /// What its name and its combo are written in, readable on the dark plates of the HUD.
    ColourRgb tint;
    /// The registry name of its emblem badge, also the picture's file name (with ".png").
    const char* emblem;
};

/// Every colour, in the order of their codes (1, 2, ...): row i holds code i + 1.
inline constexpr ColourInfo ColourTable[] = {
    {Colour::Orange, "orange", "orange", "An", {255, 178, 92}, "embleme_orange"},
    {Colour::Blue, "bleu", "blue", "A", {120, 184, 255}, "embleme_bleu"},
    {Colour::Violet, "violet", "violet", "A", {214, 160, 255}, "embleme_violet"},
    {Colour::Green, "vert", "green", "A", {150, 230, 120}, "embleme_vert"},
};

constexpr int ColourCount = static_cast<int>(sizeof(ColourTable) / sizeof(ColourTable[0]));

/// The order in which a game's layout hands out the colours to its big eaters (orange, blue, green,
/// violet): part of the rules, as the eaters' colours are drawn from this list. Every colour shows
/// in it once.
inline constexpr int EaterColourOrder[] = {Colour::Orange, Colour::Blue, Colour::Green, Colour::Violet};

/// True for the code of a colour of the table (not for Colour::None).
constexpr bool IsColour(int code)
{
    return code >= 1 && code <= ColourCount;
}

/// The row of a colour code; nullptr for Colour::None or a code that is no colour.
constexpr const ColourInfo* FindColour(int code)
{
    return IsColour(code) ? &ColourTable[code - 1] : nullptr;
}

namespace colour_table_detail
{
constexpr bool CodesFollowRows()
{
    for (int i = 0; i < ColourCount; ++i)
        if (ColourTable[i].code != i + 1)
            return false;
    return true;
}

constexpr bool EaterOrderHoldsEveryColourOnce()
{
    if (sizeof(EaterColourOrder) / sizeof(EaterColourOrder[0]) != static_cast<std::size_t>(ColourCount))
        return false;
    for (int code = 1; code <= ColourCount; ++code)
    {
        int seen = 0;
        for (const int listed : EaterColourOrder)
            seen += listed == code ? 1 : 0;
        if (seen != 1)
            return false;
    }
    return true;
}
} // namespace colour_table_detail

static_assert(colour_table_detail::CodesFollowRows(), "ColourTable: row i must hold the colour code i + 1");
static_assert(colour_table_detail::EaterOrderHoldsEveryColourOnce(), "EaterColourOrder: every colour once");

#endif
