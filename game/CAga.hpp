#ifndef GREATGULP_CAGA_HPP
#define GREATGULP_CAGA_HPP

#include "physics/CColor_Sensor.hpp"
#include "physics/CDynamic_Object.hpp"

#include <memory>
#include <string>

class PlayState;

namespace vorn
{
class Entity;
}

/// An Aga: crosses the field in a straight line, faster and faster, from one edge to the other.
/// The player can take it in hand and drop it on the big eater of its colour for five times a
/// warrior's points; on another colour the game is lost. It never steers.
///
/// The Aga owns its colour sensor (category 10, on while held) and its entity. It belongs to the
/// game `play`, whose state it reads and reports to.
class CAga : public CDynamic_Object
{
public:
    static constexpr float Radius = 30.f;
    static constexpr float MaxSpeed = 250.f;
    /// The speed it sets off with, and the speed of the push it gets when let go.
    static constexpr float StartSpeed = MaxSpeed / 10.f;
    static constexpr float PushSpeed = 75.f;

    /// An Aga of `colour` centred on (x, y), travelling along (dirX, dirY) at StartSpeed.
    CAga(PlayState& play, int colour, float x, float y, float dirX, float dirY);
    ~CAga() override;

    /// Only the pointer grab (no other body, code 128) is handled.
    void HandleEvent(CPhysic_Object* other, int code) override;
    std::string GetTypeName() const override { return "Aga"; }

    /// Once per play frame while not dead: the swallowing sequence, or crossing / held.
    /// (Named apart from Update(float), which stays the body's physics step that moves it.)
    void UpdateCreature(float dt);

    /// Takes the Aga in hand (true) or lets go of it (false, pushed away if it was held).
    void SetHeld(bool take);
    /// Velocity of length `speed` in a random whole-degree direction.
    void PushAway(float speed);
    void UpdateFacing();
    /// True once its whole picture (or, without one, its body) has left the 800 x 600 field.
    bool IsOutsideField() const;

    /// Served to the mouth of its colour: it is swallowed in its next updates.
    void SetToBeEaten() { m_toBeEaten = true; }

    int GetColour() const { return m_colour; }
    bool IsHeld() const { return m_held; }
    bool IsToBeEaten() const { return m_toBeEaten; }
    bool IsDead() const { return m_dead; }
    int GetAction() const { return m_action; }
    int GetFacing() const { return m_facing; }
    CColor_Sensor& GetSensor() { return m_sensor; }
    const CColor_Sensor& GetSensor() const { return m_sensor; }
    vorn::Entity* GetEntity() const { return m_entity.get(); }

private:
    void UpdateCrossing(float dt);

    PlayState& m_play;
    CColor_Sensor m_sensor;
    int m_colour;
    bool m_held = false;
    bool m_toBeEaten = false;
    bool m_dead = false;
    bool m_eatPlaced = false;
    int m_action;
    int m_facing;
    bool m_facingChanged = false;
    std::unique_ptr<vorn::Entity> m_entity;
};

#endif
