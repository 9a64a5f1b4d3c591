#ifndef PHYSICS_CPHYSICS_GROUP_HPP
#define PHYSICS_CPHYSICS_GROUP_HPP

#include <cstdint>
#include <vector>

class CPhysic_Object;

/// One category of the registry: its members in the order they joined and the categories it
/// is tested against, in the order they were linked.
///
/// While the world walks the members, a removal only empties the member's slot (nullptr), so
/// that indices stay valid and nobody is skipped; `Compact` closes the gaps afterwards.
class CPhysics_Group
{
public:
    explicit CPhysics_Group(std::int32_t number);
    virtual ~CPhysics_Group();

    /// Appends `linked` unless it is listed already.
    bool AddLink(std::int32_t linked);
    bool HasLink(std::int32_t linked) const;

    /// Whether `body` is a member (emptied slots do not count).
    bool Contains(const CPhysic_Object* body) const;
    /// Appends `body` unless it is a member already.
    bool Add(CPhysic_Object* body);
    /// Takes `body` out. With `keepSlots` its slot is emptied rather than erased.
    bool Remove(const CPhysic_Object* body, bool keepSlots);
    /// Empties every slot (used when the group is dropped in the middle of a walk).
    void EmptyAllSlots();
    /// Erases the emptied slots, keeping the order of the others.
    void Compact();

    std::int32_t GetNumber() const { return number; }
    const std::vector<std::int32_t>& GetLinks() const { return links; }
    /// Member slots in order; a slot may be nullptr while a walk is running.
    const std::vector<CPhysic_Object*>& GetMembers() const { return members; }

private:
    std::vector<std::int32_t> links;
    std::vector<CPhysic_Object*> members;
    std::int32_t number;
    bool hasEmptySlots = false;
};

#endif
