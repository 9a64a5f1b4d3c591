#ifndef GREATGULP_LOADINGANIMATIONTABLE_HPP
#define GREATGULP_LOADINGANIMATIONTABLE_HPP

/// The creature animation folders that the loading state loads, one per frame, in this order.
/// The warrior and Aga animations come one by one between the big-eater and anger ones, so that
/// the progress row shows a creature for most of the steps.
extern const char* const LoadingAnimationTable[50];

/// True for the steps whose freshly loaded animation is shown on the progress row.
inline bool LoadingStepShowsProgress(int index)
{
    return index < 14 || (index - 14) % 2 == 1;
}

#endif
