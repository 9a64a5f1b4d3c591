#ifndef GREATGULP_CLITTLE_HPP
#define GREATGULP_CLITTLE_HPP

#include "physics/CColor_Sensor.hpp"
#include "physics/CDynamic_Object.hpp"

#include <memory>
#include <string>

class CBig;
class PlayState;

namespace vorn
{
class Entity;
class Figure;
} // namespace vorn

/// A warrior: walks in from an edge towards the middle of the field while wandering, and after 10
/// to 15 calm seconds becomes angry and runs to a big eater's body to attack it. The player takes
/// it in hand, serves it to the big eater of its colour, or stacks it on other warriors so that
/// they are served together.
///
/// The warrior owns its colour sensor (category 10, on while held or angry), its entity (which
/// carries the steering behaviours) and its anger mark. `target`, `above`, `below` and `contact`
/// point at creatures owned by the game `play` it belongs to, and are not owned here.
class CLittle : public CDynamic_Object
{
public:
    static constexpr float Radius = 30.f;
    static constexpr float MaxSpeed = 35.f;

    CLittle(PlayState& play, int colour, float x, float y);
    /// Leaves any stack it is in.
    ~CLittle() override;

    /// Pointer grab (no other body, code 128) and contacts with other warriors' bodies.
    void HandleEvent(CPhysic_Object* other, int code) override;
    std::string GetTypeName() const override { return "Little"; }

    /// Once per play frame while not dead: attacking, being swallowed, or the normal path.
    /// (Named apart from Update(float), which stays the body's physics step that moves it.)
    void UpdateCreature(float dt);

    /// Takes the warrior in hand (true) or lets go of it (false).
    void SetHeld(bool take);

    // Stacks: a chain linked both ways by above and below.
    /// Puts `dropped` (with what stands on it) on this warrior, below whatever stood here.
    void PutOnTop(CLittle* dropped);
    /// This warrior and all those above it.
    int StackSize() const;
    CLittle* TopOfStack();
    CLittle* BottomOfStack();
    /// True when a lies below b in one stack, or above it.
    static bool InSameStack(const CLittle* a, const CLittle* b);
    /// This warrior and all above it have colour c.
    bool AllHaveColour(int c) const;
    /// Serves this held warrior and those above it to the mouth its sensor touches; a wrong colour
    /// at the bottom ends the game.
    void ServeStack();

    // Anger.
    void BecomeAngry();
    void ShowAnger();
    void FollowAnger();

    void UpdateFacing();

    /// Seconds since the warrior was created, on the play clock.
    float GetCalmSeconds() const;

    int GetColour() const { return m_colour; }
    bool IsHeld() const { return m_held; }
    bool IsAngry() const { return m_angry; }
    bool IsAttacking() const { return m_attacking; }
    /// The play update ends an attack whose animation is over.
    void StopAttacking() { m_attacking = false; }
    bool IsBeingEaten() const { return m_beingEaten; }
    bool IsDead() const { return m_dead; }
    bool IsRiding() const { return m_riding; }
    int GetAction() const { return m_action; }
    int GetFacing() const { return m_facing; }
    float GetWanderTime() const { return m_wanderTime; }
    CBig* GetTarget() const { return m_target; }
    CLittle* GetAbove() const { return m_above; }
    CLittle* GetBelow() const { return m_below; }
    /// The warrior a drop would stand this one on: of the others it touches (its own stack left
    /// out), the one drawn in front; between equal depths the nearest. Null when it touches none.
    CLittle* GetContact() const { return m_contact; }
    /// Forgets the contact warrior (also used when that warrior is deleted).
    void ResetContact();
    CColor_Sensor& GetSensor() { return m_sensor; }
    const CColor_Sensor& GetSensor() const { return m_sensor; }
    vorn::Entity* GetEntity() const { return m_entity.get(); }
    vorn::Figure* GetAngerFigure() const { return m_angerFigure.get(); }

private:
    void UpdateAttacking();
    void UpdateBeingEaten(float dt);
    void UpdateNormal();
    void UpdateAnimation();
    /// An angry warrior on a big eater's body starts its attack; true when it did (the update stops).
    bool StartAttack();
    /// Held, angry or calm movement; returns true when the warrior became angry now.
    bool DecideMovement();
    void ApplyStackLook();
    void MoveWithBody(bool becameAngry);
    void SeekBodyOf(const CBig* eater);
    void PlaceAngerMark();
    void DeleteAngerMark();
    void SetRunningAnimation();
    /// Gets off the warrior below (those standing on this one stay on it).
    void StepOff();
    /// Unlinks both neighbours (a warrior being deleted).
    void LeaveStack();

    PlayState& m_play;
    CColor_Sensor m_sensor;
    float m_angerStart;
    bool m_angry = false;
    float m_wanderTime;
    bool m_angerLooping = false;
    int m_colour;
    bool m_held = false;
    bool m_beingEaten = false;
    bool m_dead = false;
    bool m_eatPlaced = false;
    int m_action;
    int m_facing;
    bool m_facingChanged = false;
    bool m_attacking = false;
    std::unique_ptr<vorn::Entity> m_entity;
    std::unique_ptr<vorn::Figure> m_angerFigure;
    CBig* m_target = nullptr;
    CLittle* m_above = nullptr;
    CLittle* m_below = nullptr;
    /// Keeps `other`, a warrior this one touches in this step, as the contact if it comes first.
    void NoteContact(CLittle* other);
    /// Whether `other`, at `distance`, comes before the current contact (see GetContact).
    bool IsContactBefore(const CLittle* other, float distance) const;

    CLittle* m_contact = nullptr;
    float m_contactDistance = 999999.f;
    bool m_riding = false;
};

#endif
