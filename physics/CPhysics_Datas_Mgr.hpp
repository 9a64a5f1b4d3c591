#ifndef PHYSICS_CPHYSICS_DATAS_MGR_HPP
#define PHYSICS_CPHYSICS_DATAS_MGR_HPP

#include "physics/CPhysics_Group.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CDynamic_Object;
class CPhysic_Object;
class CPhysics_Mgr;
class CSensor_Object;

/// The physics registry: bodies in numbered categories, which categories are tested against
/// which, and the world step over them. It points at bodies and owns none.
///
/// Walks (`Collide`, `Integrate`, `FollowOwners`) may call game code through the bodies'
/// virtual operations. That code may add, remove or destroy bodies and even clear the
/// categories: a body removed during a walk is not visited any more, a body added during a
/// walk takes part from the next category pair walked (the next step for its own pair), and
/// nobody else is skipped. The contact pass's cheap rejection test reads the partners'
/// positions once per category pair, so a handler that moves a body is seen by that test
/// from the next category pair on.
class CPhysics_Datas_Mgr
{
public:
    /// The process-wide registry, created on first use, destroyed at process exit.
    static CPhysics_Datas_Mgr& Instance();
    /// False once the registry has been destroyed at process exit; bodies that outlive it
    /// check this before they unregister.
    static bool IsAlive();

    CPhysics_Datas_Mgr(const CPhysics_Datas_Mgr&) = delete;
    CPhysics_Datas_Mgr& operator=(const CPhysics_Datas_Mgr&) = delete;
    virtual ~CPhysics_Datas_Mgr();

    // Categories. Misuse returns false and changes nothing; nothing is printed.

    /// Creates an empty category k; false if it exists.
    bool AddCategory(std::int32_t k);
    /// Makes category a test its members against category b (one way); false if a does not
    /// exist or is linked to b already. b need not exist.
    bool LinkCategories(std::int32_t a, std::int32_t b);
    /// Appends `body` to category k; false if k does not exist or the body is a member.
    /// The caller then stores k in `body->category`.
    bool AddToCategory(CPhysic_Object* body, std::int32_t k);
    /// AddToCategory, then, on success, stores k in `body.category` as every creator must.
    bool JoinCategory(CPhysic_Object& body, std::int32_t k);
    /// Takes `body` out of category k; false if k does not exist or the body is not in it.
    bool RemoveFromCategory(CPhysic_Object* body, std::int32_t k);
    /// Drops every category with its links and members; false if there was none. The bodies
    /// keep their old `category` numbers; their later removals simply return false.
    bool ClearCategories();
    bool HasCategory(std::int32_t k) const;
    /// The category's group, or nullptr.
    const CPhysics_Group* GetGroup(std::int32_t k) const;

    /// Among the members of k whose circle, placed at the member's sensing point, contains
    /// (x, y) (edge included), the one nearest to the point; the earlier member on equal
    /// distances. Convex-only members and members without a circle are ignored, active or
    /// not. nullptr if k does not exist or nobody is there.
    CPhysic_Object* FindBodyAt(std::int32_t k, float x, float y) const;
    /// Every member of k whose circle, placed at the member's sensing point, contains (x, y), in
    /// member order, with the same rules as FindBodyAt: what lies under a press, for callers that
    /// choose among them by something the registry does not know (what is drawn in front).
    std::vector<CPhysic_Object*> FindBodiesAt(std::int32_t k, float x, float y) const;

    // The world step, in this order once per play frame with dt > MIN_STEP_DT.

    /// Contact detection: tells the first body of every touching pair of linked categories
    /// (`HandleEvent(other, EVENT_CONTACT)`). Categories ascending, members in order; a
    /// self-linked category visits each pair twice, once in each order.
    void Collide(CPhysics_Mgr& world, float dt);
    /// Advances every category member by dt, categories ascending, members in order.
    void Integrate(float dt);
    /// Puts every sensor that has an owner on its owner's position.
    void FollowOwners();

    /// Forgets every category and every registered body (end of the program); the bodies
    /// themselves are not destroyed and may still be destroyed later safely.
    void ReleaseAll();

    // Bookkeeping called by the bodies themselves.

    void RegisterDynamic(CDynamic_Object* body);
    void UnregisterDynamic(const CDynamic_Object* body);
    void RegisterSensor(CSensor_Object* sensor);
    void UnregisterSensor(const CSensor_Object* sensor);
    /// Takes a destroyed body out of every category it is still in, so the registry never
    /// points at freed memory even if the body's `category` field was not kept up to date.
    void ForgetBody(const CPhysic_Object* body);

    std::size_t GetDynamicCount() const;
    std::size_t GetSensorCount() const;
    /// Switches the contact pass's grid of nearby partners on (the default) or off. The events
    /// are the same either way; off is the plain double loop, kept for checks and measurements.
    void SetBroadPhaseEnabled(bool enabled) { m_broadPhaseEnabled = enabled; }
    /// True while a walk is running (handlers called from it see true).
    bool IsWalking() const { return m_walkDepth > 0; }

private:
    /// Marks a walk for its lifetime; the last one to end closes the gaps left by removals.
    class WalkScope;

    CPhysics_Datas_Mgr();

    void BeginWalk();
    void EndWalk();
    void WalkPair(CPhysics_Mgr& world, CPhysics_Group& first, CPhysics_Group& second, float dt);

    std::vector<CDynamic_Object*> m_dynamics;
    std::vector<CSensor_Object*> m_sensors;
    std::map<std::int32_t, std::unique_ptr<CPhysics_Group>> m_categories;

    /// What a step's walks work in, kept from step to step so that stepping allocates nothing
    /// once the field has grown (one walk at a time uses it).
    struct WalkBuffers;
    std::unique_ptr<WalkBuffers> m_buffers;

    /// Groups dropped by ClearCategories during a walk; freed when the walk ends.
    std::vector<std::unique_ptr<CPhysics_Group>> m_retiredGroups;
    int m_walkDepth = 0;
    bool m_broadPhaseEnabled = true;
    bool m_listsHaveGaps = false;
    static bool s_alive;
};

#endif
