#ifndef MEDIAGEN_FAMILIES_HPP
#define MEDIAGEN_FAMILIES_HPP

#include "tools/mediagen/MediaWriter.hpp"
#include "tools/mediagen/TextRenderer.hpp"

namespace mediagen
{

/// Each family writes its part of the media tree; they share nothing and may run in parallel.

/// Warriors, Agas and the anger mark (animation folders under Sprite/guerrier, Sprite/aga, Sprite/colere).
void WriteCreatures(MediaWriter& out);
/// The big eaters' eating and dying animations (Sprite/gros).
void WriteEaters(MediaWriter& out);
/// The eight playfields (background/).
void WriteBackgrounds(MediaWriter& out);
/// Menu backgrounds, buttons and their hover pictures (Sprite/gui/main, game, scores, credits, gameover).
void WriteMenus(MediaWriter& out, const Fonts& fonts);
/// The score plate, the game-over filter and the start countdown (Sprite/gui/ingame, Sprite/gui/gameover).
void WriteInGame(MediaWriter& out, const Fonts& fonts);
/// The short sound effects (sounds/*.wav).
void WriteSoundEffects(MediaWriter& out);
/// One of the five music pieces (sounds/*.ogg); index 0 to 4.
void WriteMusic(MediaWriter& out, int index);
constexpr int kMusicCount = 5;
/// The game's icon at the sizes the desktop asks for (icons/greatgulp_48.png, _128, _256); the
/// window shows the 128-pixel one.
void WriteIcons(MediaWriter& out);
constexpr int kIconSizes[] = {48, 128, 256};

} // namespace mediagen

#endif
