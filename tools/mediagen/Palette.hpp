#ifndef MEDIAGEN_PALETTE_HPP
#define MEDIAGEN_PALETTE_HPP

#include "game/ColourTable.hpp"
#include "tools/mediagen/Color.hpp"
#include "tools/mediagen/Shape.hpp"

#include <string>

namespace mediagen
{

/// The creature colours by their game codes (those of the game's colour table).
using Colour::Blue;
using Colour::Green;
using Colour::Orange;
using Colour::Violet;

/// How one creature colour is painted. Every colour also has its own emblem (triangle, dot, star,
/// cross), so that players who cannot tell the hues apart still match creature and eater.
struct Look
{
    Color body;
    Color belly;
    Color limb;
    std::string name; ///< the colour's part of asset names (the colour table's asset word)
};

/// The look of a colour code; a code that is no colour is painted green.
Look LookOf(int colour);
/// The colour's emblem centred at a point; size is about its radius.
Shape Emblem(int colour, Vec2 centre, float size);

/// Shared non-creature colours.
inline Color Wood()
{
    return Hex(0x9A5B2E);
}
inline Color Bone()
{
    return Hex(0xFFF3DA);
}
inline Color Gold()
{
    return Hex(0xFFC93C);
}

} // namespace mediagen

#endif
