#ifndef GREATGULP_LOADINGANIMATIONTABLE_HPP
#define GREATGULP_LOADINGANIMATIONTABLE_HPP

#include "game/ColourTable.hpp"
#include "game/PlayCodes.hpp"

/// One creature animation of a colour, as AnimationName (game/CreatureHelpers.hpp)'s kind, action and facing.
struct CreatureAnimation
{
    int kind;
    int action;
    int facing;
};

/// The animations every colour has: the warrior's five, the Aga's three and the big eater's four.
inline constexpr CreatureAnimation CreatureAnimations[] = {
    {AnimKind::Little, AnimAction::Run, Facing::Right},    {AnimKind::Little, AnimAction::Run, Facing::Left},
    {AnimKind::Little, AnimAction::Attack, Facing::Right}, {AnimKind::Little, AnimAction::Attack, Facing::Left},
    {AnimKind::Little, AnimAction::Held, Facing::None},    {AnimKind::Aga, AnimAction::Held, Facing::None},
    {AnimKind::Aga, AnimAction::Run, Facing::Right},       {AnimKind::Aga, AnimAction::Run, Facing::Left},
    {AnimKind::Big, AnimAction::Eat, Facing::Left},        {AnimKind::Big, AnimAction::Die, Facing::Left},
    {AnimKind::Big, AnimAction::Eat, Facing::Right},       {AnimKind::Big, AnimAction::Die, Facing::Right},
};
constexpr int CreatureAnimationsPerColour =
    static_cast<int>(sizeof(CreatureAnimations) / sizeof(CreatureAnimations[0]));
/// The anger mark's two animations, the same for every colour.
constexpr int AngerAnimationCount = 2;
/// Every colour's animations and the anger mark's.
constexpr int LoadingAnimationCount = ColourCount * CreatureAnimationsPerColour + AngerAnimationCount;

/// The creature animation folders that the loading state loads, one per frame, in this order.
/// The warrior and Aga animations come one by one between the big-eater and anger ones, so that
/// the progress row shows a creature for most of the steps. The order is also that of the rules'
/// fingerprint (RulesFingerprint): a colour added goes at the end.
extern const char* const LoadingAnimationTable[LoadingAnimationCount];

/// True for the steps whose freshly loaded animation is shown on the progress row.
inline bool LoadingStepShowsProgress(int index)
{
    return index < 14 || (index - 14) % 2 == 1;
}

#endif
