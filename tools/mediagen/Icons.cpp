// The game's icon (icons/greatgulp_<size>.png): an orange big eater opening wide under a blue warrior
// that is about to drop in, on a tile of sky and prairie. Each size is painted at its own resolution
// rather than scaled down, so the small ones stay crisp.
#include "tools/mediagen/CreatureArt.hpp"
#include "tools/mediagen/EaterArt.hpp"
#include "tools/mediagen/Families.hpp"
#include "tools/mediagen/Palette.hpp"

#include <string>

namespace mediagen
{
namespace
{
/// The drawing is laid out on a 256-pixel tile and scaled to the size asked for.
constexpr float kLayout = 256.f;

Canvas Icon(int size)
{
    Canvas c(size, size);
    Painter p(c);
    p.Push(Affine::Scaling(size / kLayout, size / kLayout));

    const Shape tile = RoundBox({128.f, 128.f}, 122.f, 122.f, 44.f);
    p.Outlined(tile, Gradient(Hex(0x9ED8FF), Hex(0x63B95A), {0.f, 40.f}, {0.f, 200.f}), 4.f);

    const float eaterScale = 0.8f;
    p.Push(Affine::Scaling(eaterScale, eaterScale).Then(Affine::Translation(14.f, 246.f - kEaterHeight * eaterScale)));
    EaterPose wide;
    wide.open = 1.f;
    wide.eyes = EaterEyes::Wide;
    DrawEater(p, Orange, wide);
    p.Pop();

    p.Push(Affine::Scaling(1.9f, 1.9f).Then(Affine::Translation(112.f, 58.f)));
    WarriorPose held;
    held.dangling = true;
    held.eyes = EyeLook::Wide;
    held.mouth = MouthLook::Open;
    DrawWarrior(p, Blue, held);
    p.Pop();

    p.Pop();
    return c;
}
} // namespace

void WriteIcons(MediaWriter& out)
{
    for (int size : kIconSizes)
        out.Picture("icons/greatgulp_" + std::to_string(size) + ".png", Icon(size));
}

} // namespace mediagen
