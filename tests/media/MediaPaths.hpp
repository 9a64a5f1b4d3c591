/*
 * Gives the media tests the root of the generated media tree and the relative names of what the
 * game reads from it. Media joins a name to the root. The list functions return names without the
 * root, so an entry becomes a file system path once it has gone through Media. Still pictures are
 * listed with their extension, animations as bare folder names. Each call builds a new vector, so
 * a caller may change its copy, and nothing here opens or checks a file.
 */
#ifndef TESTS_MEDIA_MEDIAPATHS_HPP
#define TESTS_MEDIA_MEDIAPATHS_HPP

#include <string>
#include <vector>

namespace mediatest
{

/// The generated tree, as the game sees it from its run folder ("../media/...").
inline std::string Media(const std::string& relative)
{
    // GREATGULP_MEDIA_DIR must come from the build as a string literal, or this header does not
    // compile where it is included. It is wrapped in std::string because two literals cannot be
    // added with +. With a root of /x/media, "colere/colere_loop" gives
    // "/x/media/colere/colere_loop". The slash is added whatever the name is, so names must not
    // start with one, and an empty name gives the root with a slash at its end.
    return std::string(GREATGULP_MEDIA_DIR) + "/" + relative;
}

/// The creature animation folders the loading screen reads, in its order.
inline std::vector<std::string> CreatureAnimations()
{
    // The order carries meaning and is not alphabetical: after the first fourteen entries the
    // groups are interleaved, so sorting or regrouping them would break the match with the loading
    // screen. There are 50 folders: for each of the four colours 5 guerrier, 4 gros and 3 aga,
    // which makes 48, plus the two of colere. Another colour would therefore need twelve entries.
    // The last part of a path repeats the kind and colour of its parents, so a rename touches
    // both.
    return {"guerrier/guerrier_bleu/guerrier_bleucoursedroite",
            "guerrier/guerrier_bleu/guerrier_bleucoursegauche",
            "guerrier/guerrier_bleu/guerrier_bleuattaquedroite",
            "guerrier/guerrier_bleu/guerrier_bleuattaquegauche",
            "guerrier/guerrier_bleu/guerrier_bleuattrape",
            "guerrier/guerrier_orange/guerrier_orangecoursedroite",
            "guerrier/guerrier_orange/guerrier_orangecoursegauche",
            "guerrier/guerrier_orange/guerrier_orangeattaquedroite",
            "guerrier/guerrier_orange/guerrier_orangeattaquegauche",
            "guerrier/guerrier_orange/guerrier_orangeattrape",
            "guerrier/guerrier_vert/guerrier_vertcoursedroite",
            "guerrier/guerrier_vert/guerrier_vertcoursegauche",
            "guerrier/guerrier_vert/guerrier_vertattaquedroite",
            "guerrier/guerrier_vert/guerrier_vertattaquegauche",
            "gros/orange/gros_orangemortgauche",
            "guerrier/guerrier_vert/guerrier_vertattrape",
            "gros/bleu/gros_bleumortgauche",
            "guerrier/guerrier_violet/guerrier_violetcoursedroite",
            "colere/colere_loop",
            "guerrier/guerrier_violet/guerrier_violetcoursegauche",
            "colere/colere_debut",
            "guerrier/guerrier_violet/guerrier_violetattaquedroite",
            "gros/bleu/gros_bleumangegauche",
            "guerrier/guerrier_violet/guerrier_violetattaquegauche",
            "gros/orange/gros_orangemangegauche",
            "guerrier/guerrier_violet/guerrier_violetattrape",
            "gros/vert/gros_vertmangegauche",
            "aga/bleu/aga_bleuattrape",
            "gros/vert/gros_vertmortgauche",
            "aga/bleu/aga_bleucoursedroite",
            "gros/violet/gros_violetmangegauche",
            "aga/bleu/aga_bleucoursegauche",
            "gros/violet/gros_violetmortgauche",
            "aga/orange/aga_orangeattrape",
            "gros/bleu/gros_bleumortdroite",
            "aga/orange/aga_orangecoursedroite",
            "gros/bleu/gros_bleumangedroite",
            "aga/orange/aga_orangecoursegauche",
            "gros/orange/gros_orangemangedroite",
            "aga/vert/aga_vertattrape",
            "gros/orange/gros_orangemortdroite",
            "aga/vert/aga_vertcoursedroite",
            "gros/vert/gros_vertmangedroite",
            "aga/vert/aga_vertcoursegauche",
            "gros/vert/gros_vertmortdroite",
            "aga/violet/aga_violetattrape",
            "gros/violet/gros_violetmortdroite",
            "aga/violet/aga_violetcoursedroite",
            "gros/violet/gros_violetmangedroite",
            "aga/violet/aga_violetcoursegauche"};
}

/// Every still picture the game loads by file name.
inline std::vector<std::string> Pictures()
{
    // Letter case counts on file systems that tell it apart, so spellings such as Compteur.png and
    // Editbox_back.JPG must stay exactly as the files have them. The main menu's highscores,
    // credits and options have no _hover picture here, because their hover state is an animation
    // folder listed in InterfaceAnimations.
    return {"background/canyon_1.png",
            "background/canyon_2.png",
            "background/canyon_3.png",
            "background/canyon_4.png",
            "background/prairie_1.png",
            "background/prairie_2.png",
            "background/prairie_3.png",
            "background/prairie_4.png",
            "Sprite/gui/ingame/Compteur.png",
            "Sprite/gui/ingame/embleme_orange.png",
            "Sprite/gui/ingame/embleme_bleu.png",
            "Sprite/gui/ingame/embleme_violet.png",
            "Sprite/gui/ingame/embleme_vert.png",
            "Sprite/gui/gameover/filtre_noir.png",
            "Sprite/gui/main/background.png",
            "Sprite/gui/main/solo.png",
            "Sprite/gui/main/solo_hover.png",
            "Sprite/gui/main/daily.png",
            "Sprite/gui/main/daily_hover.png",
            "Sprite/gui/main/highscores.png",
            "Sprite/gui/main/credits.png",
            "Sprite/gui/main/options.png",
            "Sprite/gui/options/background.png",
            "Sprite/gui/pause/options.png",
            "Sprite/gui/pause/options_hover.png",
            "Sprite/gui/main/back/quitMainMenuNormal/back_0.png",
            "Sprite/gui/game/background.png",
            "Sprite/gui/game/facile.png",
            "Sprite/gui/game/facile_hover.png",
            "Sprite/gui/game/moyen.png",
            "Sprite/gui/game/moyen_hover.png",
            "Sprite/gui/game/difficile.png",
            "Sprite/gui/game/difficile_hover.png",
            "Sprite/gui/scores/background.png",
            "Sprite/gui/credits/back_credit.png",
            "Sprite/gui/credits/back_credit_hover.png",
            "Sprite/gui/scores/next.png",
            "Sprite/gui/scores/next_hover.png",
            "Sprite/gui/scores/prev.png",
            "Sprite/gui/scores/prev_hover.png",
            "Sprite/gui/scores/local.png",
            "Sprite/gui/scores/local_hover.png",
            "Sprite/gui/scores/internet.png",
            "Sprite/gui/scores/internet_hover.png",
            "Sprite/gui/credits/background.png",
            "Sprite/gui/gameover/gameover.png",
            "Sprite/gui/gameover/Editbox_back.JPG",
            "Sprite/gui/gameover/submit.png",
            "Sprite/gui/gameover/submit_hover.png"};
}

/// The animation folders of the menus and the countdown.
inline std::vector<std::string> InterfaceAnimations()
{
    // These are folders, not files, so they have no extension. The first three pair with the still
    // highscores, credits and options pictures of the main menu in Pictures, and the fourth with
    // its back_0.png.
    return {"Sprite/gui/main/highscores/highscoresMainMenuHover", "Sprite/gui/main/credits/creditsMainMenuHover",
            "Sprite/gui/main/options/optionsMainMenuHover", "Sprite/gui/main/back/quitMainMenuHover",
            "Sprite/gui/ingame/AnimDebutPartie"};
}

} // namespace mediatest

#endif
