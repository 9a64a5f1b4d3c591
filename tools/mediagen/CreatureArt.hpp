#ifndef MEDIAGEN_CREATUREART_HPP
#define MEDIAGEN_CREATUREART_HPP

#include "tools/mediagen/Painter.hpp"

namespace mediagen
{

enum class EyeLook
{
    Calm,
    Angry,
    Wide,
    Happy
};

enum class MouthLook
{
    Smile,
    Grit,
    Open
};

/// One pose of a warrior facing right, in pixels around the centre of its body.
struct WarriorPose
{
    float bob = 0.f;    ///< vertical offset of the body
    float squash = 1.f; ///< vertical scale of the body
    float lean = 0.f;   ///< degrees about the feet, positive leans forward
    Vec2 backFoot{-6.f, 21.f};
    Vec2 frontFoot{6.f, 21.f};
    float backArm = 10.f;    ///< degrees from hanging straight down, positive swings forward
    Vec2 hand{18.f, 6.f};    ///< the hand that holds the club
    float club = 25.f;       ///< degrees from pointing up, positive tips forward
    bool clubBehind = false; ///< club and arm raised behind the head
    float clubLength = 15.f;
    EyeLook eyes = EyeLook::Calm;
    MouthLook mouth = MouthLook::Smile;
    Vec2 look{1.5f, 0.f};  ///< pupil offset
    bool dangling = false; ///< held by the player: arms up, no shadow
    float swing = 0.f;     ///< 0 none, else the start angle of a whoosh arc ending at `club`
    bool impact = false;
    bool dust = false;
    bool sweat = false;
};

/// One pose of an Aga facing right, around the centre of its body.
struct AgaPose
{
    float hop = 0.f;     ///< height above the ground
    float squash = 1.f;  ///< vertical scale (horizontal is its inverse, keeping the volume)
    float tilt = 0.f;    ///< degrees
    float legs = 0.f;    ///< -1 tucked back .. 1 reaching forward
    float antenna = 0.f; ///< lag of the antennae, -1 .. 1
    bool wide = false;   ///< wide-eyed and open-mouthed (held)
    bool shadow = true;
};

void DrawWarrior(Painter& p, int colour, const WarriorPose& pose);
void DrawAga(Painter& p, int colour, const AgaPose& pose);
/// The anger mark: four red bulging brackets, radius about 115 at scale 1, centred on the origin.
void DrawAngerMark(Painter& p, float scale, float degrees, bool popLines);

} // namespace mediagen

#endif
