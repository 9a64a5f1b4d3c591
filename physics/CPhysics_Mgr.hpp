#ifndef PHYSICS_CPHYSICS_MGR_HPP
#define PHYSICS_CPHYSICS_MGR_HPP

class CPhysic_Object;

/// The world: the pair tests that `CPhysics_Datas_Mgr::Collide` runs, and the whole step.
/// It holds no state the game uses. There is no collision response: contacts only raise
/// events.
class CPhysics_Mgr
{
public:
    static CPhysics_Mgr& Instance();

    CPhysics_Mgr(const CPhysics_Mgr&) = delete;
    CPhysics_Mgr& operator=(const CPhysics_Mgr&) = delete;
    virtual ~CPhysics_Mgr();

    /// One play-frame step on the registry: Collide, Integrate, FollowOwners, only when
    /// dt > MIN_STEP_DT.
    void Step(float dt);

    /// Cheap rejection: the sensing points are closer than both radii plus the distance both
    /// bodies can travel at full speed in dt (strictly).
    bool PreTest(const CPhysic_Object& x, const CPhysic_Object& y, float dt) const;
    /// Whether x and y touch now or will within dt, chosen by their shape kinds (no event).
    bool Touches(CPhysic_Object& x, CPhysic_Object& y, float dt) const;
    /// Touches, and on contact x (only x) gets HandleEvent(&y, EVENT_CONTACT). Returns whether
    /// the event was sent.
    bool PairTest(CPhysic_Object& x, CPhysic_Object& y, float dt) const;

private:
    CPhysics_Mgr() = default;
};

#endif
