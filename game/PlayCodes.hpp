#ifndef GREATGULP_PLAYCODES_HPP
#define GREATGULP_PLAYCODES_HPP

// The small integer codes that the play rules, the creatures and the asset names share. The colour
// codes (Colour::Orange ...) are those of the colour table.

#include "game/ColourTable.hpp"

/// First argument of AnimationName (game/CreatureHelpers.hpp): which creature the animation shows.
namespace AnimKind
{
enum : int
{
    Little = 1,
    Big = 2,
    Aga = 3
};
} // namespace AnimKind

/// Third argument of AnimationName (game/CreatureHelpers.hpp), also the `action` field of the creatures.
namespace AnimAction
{
enum : int
{
    Run = 1,
    Held = 2,
    Attack = 3,
    Eat = 4,
    Die = 5
};
} // namespace AnimAction

/// Which way a creature looks; None adds nothing to an animation name.
namespace Facing
{
enum : int
{
    None = 0,
    Left = 1,
    Right = 2
};
} // namespace Facing

// The physics categories and event codes are those of physics/PhysicsCodes.hpp.

#endif
