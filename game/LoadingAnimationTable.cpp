/*
 * Lists the folder of each creature animation and of the anger mark's two, at the index where the
 * loading state loads it. LoadingStepShowsProgress reads only the index, so the table has to keep
 * to its pattern: warriors fill 0 to 13, then even indexes hold big eaters and the anger mark,
 * which do not draw, and odd ones hold warriors and Agas, which do. Index 14 is an eater and
 * hidden, 15 a warrior and shown. Four colours of 12 animations plus 2 make the 50 entries. The
 * header's extern declaration, seen first, gives this constexpr array external linkage.
 */
#include "game/LoadingAnimationTable.hpp"

// Index order matters: it decides which steps draw on the progress row, and the rules' fingerprint
// hashes the animations in this order.
constexpr const char* LoadingAnimationTable[LoadingAnimationCount] = {
    "../media/Sprite/guerrier/guerrier_bleu/guerrier_bleucoursedroite",
    "../media/Sprite/guerrier/guerrier_bleu/guerrier_bleucoursegauche",
    "../media/Sprite/guerrier/guerrier_bleu/guerrier_bleuattaquedroite",
    "../media/Sprite/guerrier/guerrier_bleu/guerrier_bleuattaquegauche",
    "../media/Sprite/guerrier/guerrier_bleu/guerrier_bleuattrape",
    "../media/Sprite/guerrier/guerrier_orange/guerrier_orangecoursedroite",
    "../media/Sprite/guerrier/guerrier_orange/guerrier_orangecoursegauche",
    "../media/Sprite/guerrier/guerrier_orange/guerrier_orangeattaquedroite",
    "../media/Sprite/guerrier/guerrier_orange/guerrier_orangeattaquegauche",
    "../media/Sprite/guerrier/guerrier_orange/guerrier_orangeattrape",
    "../media/Sprite/guerrier/guerrier_vert/guerrier_vertcoursedroite",
    "../media/Sprite/guerrier/guerrier_vert/guerrier_vertcoursegauche",
    "../media/Sprite/guerrier/guerrier_vert/guerrier_vertattaquedroite",
    "../media/Sprite/guerrier/guerrier_vert/guerrier_vertattaquegauche",
    "../media/Sprite/gros/orange/gros_orangemortgauche",
    "../media/Sprite/guerrier/guerrier_vert/guerrier_vertattrape",
    "../media/Sprite/gros/bleu/gros_bleumortgauche",
    "../media/Sprite/guerrier/guerrier_violet/guerrier_violetcoursedroite",
    "../media/Sprite/colere/colere_loop",
    "../media/Sprite/guerrier/guerrier_violet/guerrier_violetcoursegauche",
    "../media/Sprite/colere/colere_debut",
    "../media/Sprite/guerrier/guerrier_violet/guerrier_violetattaquedroite",
    "../media/Sprite/gros/bleu/gros_bleumangegauche",
    "../media/Sprite/guerrier/guerrier_violet/guerrier_violetattaquegauche",
    "../media/Sprite/gros/orange/gros_orangemangegauche",
    "../media/Sprite/guerrier/guerrier_violet/guerrier_violetattrape",
    "../media/Sprite/gros/vert/gros_vertmangegauche",
    "../media/Sprite/aga/bleu/aga_bleuattrape",
    "../media/Sprite/gros/vert/gros_vertmortgauche",
    "../media/Sprite/aga/bleu/aga_bleucoursedroite",
    "../media/Sprite/gros/violet/gros_violetmangegauche",
    "../media/Sprite/aga/bleu/aga_bleucoursegauche",
    "../media/Sprite/gros/violet/gros_violetmortgauche",
    "../media/Sprite/aga/orange/aga_orangeattrape",
    "../media/Sprite/gros/bleu/gros_bleumortdroite",
    "../media/Sprite/aga/orange/aga_orangecoursedroite",
    "../media/Sprite/gros/bleu/gros_bleumangedroite",
    "../media/Sprite/aga/orange/aga_orangecoursegauche",
    "../media/Sprite/gros/orange/gros_orangemangedroite",
    "../media/Sprite/aga/vert/aga_vertattrape",
    "../media/Sprite/gros/orange/gros_orangemortdroite",
    "../media/Sprite/aga/vert/aga_vertcoursedroite",
    "../media/Sprite/gros/vert/gros_vertmangedroite",
    "../media/Sprite/aga/vert/aga_vertcoursegauche",
    "../media/Sprite/gros/vert/gros_vertmortdroite",
    "../media/Sprite/aga/violet/aga_violetattrape",
    "../media/Sprite/gros/violet/gros_violetmortdroite",
    "../media/Sprite/aga/violet/aga_violetcoursedroite",
    "../media/Sprite/gros/violet/gros_violetmangedroite",
    "../media/Sprite/aga/violet/aga_violetcoursegauche",
};

namespace
{
// An array with fewer initialisers than its size is filled up with null pointers, which is what
// this looks for. A comma left out between two folders is caught as well: the two literals join
// into one and the last entry becomes null.
constexpr bool EveryEntryFilled()
{
    for (const char* folder : LoadingAnimationTable)
        if (folder == nullptr)
            return false;
    return true;
}
// Checked while compiling, so a fifth colour stops the build until its 12 folders are added: the
// size grows to 62 and entries 50 to 61 are null.
static_assert(EveryEntryFilled(), "LoadingAnimationTable: a folder for every colour's animations and the anger mark's");
} // namespace
