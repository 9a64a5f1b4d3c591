/*
 * Keeps two ordered lists free of duplicates, members and links, both searched linearly. A removal
 * either erases the slot or only nulls it and raises a flag, so code indexing the members mid-walk
 * keeps its place; Compact later closes the gaps, and returns at once when the flag is down.
 */
#include "physics/CPhysics_Group.hpp"

#include <algorithm>

CPhysics_Group::CPhysics_Group(std::int32_t number_)
    : number(number_)
{
}

CPhysics_Group::~CPhysics_Group() = default;

bool CPhysics_Group::AddLink(std::int32_t linked)
{
    if (HasLink(linked))
        return false;
    links.push_back(linked);
    return true;
}

bool CPhysics_Group::HasLink(std::int32_t linked) const
{
    return std::find(links.begin(), links.end(), linked) != links.end();
}

bool CPhysics_Group::Contains(const CPhysic_Object* body) const
{
    return body != nullptr && std::find(members.begin(), members.end(), body) != members.end();
}

bool CPhysics_Group::Add(CPhysic_Object* body)
{
    // A stored null would look the same as an emptied slot.
    if (body == nullptr || Contains(body))
        return false;
    members.push_back(body);
    return true;
}

bool CPhysics_Group::Remove(const CPhysic_Object* body, bool keepSlots)
{
    // Without this check a null argument would match the first emptied slot and count as a
    // removal.
    if (body == nullptr)
        return false;
    const auto slot = std::find(members.begin(), members.end(), body);
    if (slot == members.end())
        return false;
    if (keepSlots)
    {
        *slot = nullptr;
        hasEmptySlots = true;
    }
    else
    {
        members.erase(slot);
    }
    return true;
}

void CPhysics_Group::EmptyAllSlots()
{
    std::fill(members.begin(), members.end(), nullptr);
    hasEmptySlots = !members.empty();
}

void CPhysics_Group::Compact()
{
    if (!hasEmptySlots)
        return;
    // [A, null, B] becomes [A, B]: B's index shifts, so no walk may be using indices here.
    members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
    hasEmptySlots = false;
}
