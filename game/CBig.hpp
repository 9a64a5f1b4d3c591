#ifndef GREATGULP_CBIG_HPP
#define GREATGULP_CBIG_HPP

#include "physics/CColor_Sensor.hpp"

#include <memory>

class PlayState;

namespace vorn
{
class Figure;
}

/// A big eater: stands still near a side or corner of the field, opens its mouth while the player
/// drags a creature of its colour over it, swallows what is served to it, and dies once an angry
/// warrior's attack has ended on it. The object itself is the mouth sensor (category 11); a small
/// second sensor (category 12) is the body that angry warriors go for. Its figure is owned. It
/// belongs to the game `play`, whose state it reads and reports to.
class CBig : public CColor_Sensor
{
public:
    static constexpr float MouthRadius = 80.f;
    static constexpr float BodyRadius = 10.f;

    /// A big eater of `colour` whose picture is centred on (x, y); it faces right when x < 320.
    CBig(PlayState& play, int colour, float x, float y);
    ~CBig() override;

    /// Once per play frame while not dead: the death animation when attacked, else the mouth.
    void Update();

    /// Marks the eater attacked: its next update starts the death animation.
    void SetAttacked() { m_attacked = true; }

    int GetColour() const { return m_colour; }
    int GetFacing() const { return m_facing; }
    bool IsAttacked() const { return m_attacked; }
    bool IsDying() const { return m_dying; }
    /// Its death animation has ended: the game is lost.
    bool IsDead() const { return m_dead; }
    bool IsMouthOpen() const { return m_mouthOpen; }

    /// The small body sensor; its sensing point is what angry warriors run to.
    CColor_Sensor& GetBodySensor() { return m_bodySensor; }
    const CColor_Sensor& GetBodySensor() const { return m_bodySensor; }
    /// What play knows of its picture (owned here).
    vorn::Figure& GetFigure() { return *m_figure; }
    const vorn::Figure& GetFigure() const { return *m_figure; }

private:
    void UpdateDeath();
    void UpdateMouth();

    PlayState& m_play;
    CColor_Sensor m_bodySensor;
    int m_colour;
    int m_facing;
    bool m_attacked = false;
    bool m_dead = false;
    bool m_dying = false;
    std::unique_ptr<vorn::Figure> m_figure;
    bool m_mouthOpen = false;
};

#endif
