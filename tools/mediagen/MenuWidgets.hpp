#ifndef MEDIAGEN_MENUWIDGETS_HPP
#define MEDIAGEN_MENUWIDGETS_HPP

#include "tools/mediagen/Painter.hpp"
#include "tools/mediagen/TextRenderer.hpp"

#include <string>

namespace mediagen
{

enum class Icon
{
    None,
    Play,
    Cross,
    Back,
    Trophy,
    Star,
    House,
    Globe,
    Next,
    Previous,
    Upload,
    Gear
};

/// Paints an icon centred on a point, about `size` pixels across, white with an ink outline.
void DrawIcon(Painter& p, Icon icon, Vec2 centre, float size, Color colour);

/// A rounded pill button 120 by 50 (or `width` by 50) with an icon and a label ("PLAY", "BACK",
/// "SUBMIT", "WATCH AGAIN").
Canvas PillButton(const std::string& label, Icon icon, Color colour, bool lit, TextRenderer& text, const Fonts& fonts,
                  int width = 120);
/// A round badge with an icon and an optional small label on a ribbon; canvas size x size.
/// glow (0 to 1) adds the soft halo of a lit button, scale pulses it.
Canvas RoundBadge(int size, float radius, Icon icon, const std::string& label, Color colour, float glow, float scale,
                  TextRenderer& text, const Fonts& fonts);
/// A difficulty card: title, stars and eaters on top, the round "GO" badge 100 pixels below the
/// picture centre, shifted by badgeDx (where the game's click disc is).
Canvas DifficultyCard(int level, float badgeDx, bool lit, TextRenderer& text, const Fonts& fonts);

} // namespace mediagen

#endif
