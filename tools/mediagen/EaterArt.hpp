#ifndef MEDIAGEN_EATERART_HPP
#define MEDIAGEN_EATERART_HPP

#include "tools/mediagen/Painter.hpp"

namespace mediagen
{

enum class EaterEyes
{
    Calm,
    Wide,
    Happy,
    Dizzy,
    Dead
};

/// One pose of a big eater facing right, in the pixels of its 285 by 240 picture: the mouth opens
/// upwards around x 120 at the top, the chest (where angry warriors strike) is near (205, 150).
struct EaterPose
{
    float open = 0.f;    ///< 0 closed .. 1 wide open
    float squashX = 1.f; ///< scale about the feet
    float squashY = 1.f;
    float tilt = 0.f; ///< degrees about the feet, negative falls backwards
    EaterEyes eyes = EaterEyes::Calm;
    float chew = 0.f;  ///< cheek bulge, 0 .. 1
    float gulp = -1.f; ///< position of a swallowed lump down the throat, 0 .. 1 (negative: none)
    bool tongueOut = false;
    bool stars = false;
    bool chomp = false; ///< impact lines of a bite
    float ghost = 0.f;  ///< a fading spirit rising out of a fallen eater, 0 .. 1
};

constexpr int kEaterWidth = 285;
constexpr int kEaterHeight = 240;

void DrawEater(Painter& p, int colour, const EaterPose& pose);

} // namespace mediagen

#endif
