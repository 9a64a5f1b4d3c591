#include "physics/CPhysics_Datas_Mgr.hpp"

#include "physics/CBounding_Circle.hpp"
#include "physics/CDynamic_Object.hpp"
#include "physics/CPartner_Grid.hpp"
#include "physics/CPhysics_Mgr.hpp"
#include "physics/CSensor_Object.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

bool CPhysics_Datas_Mgr::s_alive = false;

class CPhysics_Datas_Mgr::WalkScope
{
public:
    explicit WalkScope(CPhysics_Datas_Mgr& registry)
        : m_registry(registry)
    {
        m_registry.BeginWalk();
    }
    ~WalkScope() { m_registry.EndWalk(); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    CPhysics_Datas_Mgr& m_registry;
};

namespace
{
// Below this many member pairs the plain double loop is as fast as building a grid.
constexpr std::size_t GRID_MIN_PAIRS = 1024;

// Takes `item` out of a registration list; during a walk its slot is only emptied, so that
// the walk's indices stay valid.
template <typename T>
bool RemoveFromList(std::vector<T*>& list, const T* item, bool keepSlots)
{
    const auto slot = std::find(list.begin(), list.end(), item);
    if (slot == list.end())
        return false;
    if (keepSlots)
        *slot = nullptr;
    else
        list.erase(slot);
    return true;
}

template <typename T>
void EraseEmptySlots(std::vector<T*>& list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// What the cheap rejection test reads of a partner body, taken once per category pair so
// that the inner loop does no virtual calls. An emptied slot gets a position that no
// comparison accepts.
struct PartnerSnapshot
{
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> radius;
    std::vector<float> maxSpeed;

    float LargestRadius() const { return radius.empty() ? 0.f : *std::max_element(radius.begin(), radius.end()); }
    float LargestMaxSpeed() const
    {
        return maxSpeed.empty() ? 0.f : *std::max_element(maxSpeed.begin(), maxSpeed.end());
    }

    void Take(const std::vector<CPhysic_Object*>& members, std::size_t count)
    {
        x.resize(count);
        y.resize(count);
        radius.resize(count);
        maxSpeed.resize(count);
        for (std::size_t j = 0; j < count; ++j)
        {
            const CPhysic_Object* body = members[j];
            if (body == nullptr)
            {
                x[j] = y[j] = std::numeric_limits<float>::quiet_NaN();
                radius[j] = maxSpeed[j] = 0.f;
                continue;
            }
            const sf::Vector2f position = body->GetPosition();
            x[j] = position.x;
            y[j] = position.y;
            radius[j] = body->GetRadius();
            maxSpeed[j] = body->GetMaxSpeed();
        }
    }
};
} // namespace

struct CPhysics_Datas_Mgr::WalkBuffers
{
    PartnerSnapshot partners;
    CPartner_Grid grid;
    std::vector<std::uint32_t> candidates;
    std::vector<CPhysics_Group*> groups;
    std::vector<std::pair<std::int32_t, std::int32_t>> processed;
};

CPhysics_Datas_Mgr& CPhysics_Datas_Mgr::Instance()
{
    static CPhysics_Datas_Mgr instance;
    return instance;
}

bool CPhysics_Datas_Mgr::IsAlive()
{
    return s_alive;
}

CPhysics_Datas_Mgr::CPhysics_Datas_Mgr()
    : m_buffers(std::make_unique<WalkBuffers>())
{
    s_alive = true;
}

CPhysics_Datas_Mgr::~CPhysics_Datas_Mgr()
{
    s_alive = false;
}

bool CPhysics_Datas_Mgr::AddCategory(std::int32_t k)
{
    if (m_categories.count(k) != 0)
        return false;
    m_categories.emplace(k, std::make_unique<CPhysics_Group>(k));
    return true;
}

bool CPhysics_Datas_Mgr::LinkCategories(std::int32_t a, std::int32_t b)
{
    const auto group = m_categories.find(a);
    if (group == m_categories.end())
        return false;
    return group->second->AddLink(b);
}

bool CPhysics_Datas_Mgr::AddToCategory(CPhysic_Object* body, std::int32_t k)
{
    const auto group = m_categories.find(k);
    if (group == m_categories.end())
        return false;
    return group->second->Add(body);
}

bool CPhysics_Datas_Mgr::JoinCategory(CPhysic_Object& body, std::int32_t k)
{
    if (!AddToCategory(&body, k))
        return false;
    body.category = k;
    return true;
}

bool CPhysics_Datas_Mgr::RemoveFromCategory(CPhysic_Object* body, std::int32_t k)
{
    const auto group = m_categories.find(k);
    if (group == m_categories.end())
        return false;
    return group->second->Remove(body, IsWalking());
}

bool CPhysics_Datas_Mgr::ClearCategories()
{
    if (m_categories.empty())
        return false;
    if (IsWalking())
    {
        // The walk still holds these groups: keep them, emptied, until it ends.
        for (auto& entry : m_categories)
        {
            entry.second->EmptyAllSlots();
            m_retiredGroups.push_back(std::move(entry.second));
        }
    }
    m_categories.clear();
    return true;
}

bool CPhysics_Datas_Mgr::HasCategory(std::int32_t k) const
{
    return m_categories.count(k) != 0;
}

const CPhysics_Group* CPhysics_Datas_Mgr::GetGroup(std::int32_t k) const
{
    const auto group = m_categories.find(k);
    return group == m_categories.end() ? nullptr : group->second.get();
}

namespace
{
/// The squared distance from (x, y) to the body's sensing point when its circle there contains
/// the point (edge included); negative otherwise, and for convex-only and circleless bodies.
float SquaredDistanceIfUnder(const CPhysic_Object* body, float x, float y)
{
    if (body == nullptr || body->GetShapeType() == SHAPE_CONVEX)
        return -1.f;
    const CBounding_Circle* circle = nullptr;
    body->GetCircle(circle);
    if (circle == nullptr)
        return -1.f;
    const sf::Vector2f p = body->GetPosition();
    const float q = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
    return q <= circle->radius * circle->radius ? q : -1.f;
}
} // namespace

CPhysic_Object* CPhysics_Datas_Mgr::FindBodyAt(std::int32_t k, float x, float y) const
{
    const CPhysics_Group* group = GetGroup(k);
    if (group == nullptr)
        return nullptr;
    float best = 1e9f;
    CPhysic_Object* result = nullptr;
    for (CPhysic_Object* body : group->GetMembers())
    {
        const float q = SquaredDistanceIfUnder(body, x, y);
        if (q >= 0.f && q < best)
        {
            best = q;
            result = body;
        }
    }
    return result;
}

std::vector<CPhysic_Object*> CPhysics_Datas_Mgr::FindBodiesAt(std::int32_t k, float x, float y) const
{
    std::vector<CPhysic_Object*> found;
    if (const CPhysics_Group* group = GetGroup(k))
        for (CPhysic_Object* body : group->GetMembers())
            if (SquaredDistanceIfUnder(body, x, y) >= 0.f)
                found.push_back(body);
    return found;
}

void CPhysics_Datas_Mgr::Collide(CPhysics_Mgr& world, float dt)
{
    WalkScope walk(*this);
    // The categories as they are now; one created by a handler joins at the next step, and
    // one dropped by a handler stays alive (emptied) until the walk ends.
    std::vector<CPhysics_Group*>& groups = m_buffers->groups;
    groups.clear();
    for (const auto& entry : m_categories)
        groups.push_back(entry.second.get());

    std::vector<std::pair<std::int32_t, std::int32_t>>& processed = m_buffers->processed;
    processed.clear();
    for (CPhysics_Group* first : groups)
    {
        for (CPhysics_Group* second : groups)
        {
            const std::int32_t p = first->GetNumber();
            const std::int32_t s = second->GetNumber();
            if (!first->HasLink(s))
                continue;
            const bool done =
                std::any_of(processed.begin(), processed.end(),
                            [&](const auto& pair)
                            { return (pair.first == p && pair.second == s) || (pair.first == s && pair.second == p); });
            if (done)
                continue;
            WalkPair(world, *first, *second, dt);
            processed.emplace_back(p, s);
        }
    }
}

// Every member of `first` against every member of `second`, both in list order. The cheap
// rejection test runs on a snapshot of the partners; a pair that passes it is checked again
// on the live bodies (activity and rejection test) before the swept test, because the
// handlers called so far may have changed them. Members are re-read by index after every
// event, so a body removed by a handler is not visited again and nobody else is skipped;
// bodies appended by a handler wait for the next walk.
//
// Large pairs go through a grid of the partners first: it only drops partners that the
// snapshot test would reject anyway and hands the rest over in ascending order, so the
// events come out exactly as from the full double loop.
void CPhysics_Datas_Mgr::WalkPair(CPhysics_Mgr& world, CPhysics_Group& first, CPhysics_Group& second, float dt)
{
    const std::size_t firstCount = first.GetMembers().size();
    const std::size_t secondCount = second.GetMembers().size();
    if (firstCount == 0 || secondCount == 0)
        return;

    PartnerSnapshot& partners = m_buffers->partners;
    partners.Take(second.GetMembers(), secondCount);
    const float* const partnerX = partners.x.data();
    const float* const partnerY = partners.y.data();
    const float* const partnerRadius = partners.radius.data();
    const float* const partnerMaxSpeed = partners.maxSpeed.data();

    // The longest reach of any pair bounds the grid's cells. The first group's share is taken
    // now; a body whose radius or speed grows later in the walk is walked without the grid.
    float firstMaxRadius = 0.f;
    float firstMaxSpeed = 0.f;
    CPartner_Grid& grid = m_buffers->grid;
    bool useGrid = m_broadPhaseEnabled && firstCount * secondCount >= GRID_MIN_PAIRS;
    if (useGrid)
    {
        if (&first == &second)
        {
            firstMaxRadius = partners.LargestRadius();
            firstMaxSpeed = partners.LargestMaxSpeed();
        }
        else
        {
            for (std::size_t i = 0; i < firstCount; ++i)
            {
                if (const CPhysic_Object* x = first.GetMembers()[i])
                {
                    firstMaxRadius = std::max(firstMaxRadius, x->GetRadius());
                    firstMaxSpeed = std::max(firstMaxSpeed, x->GetMaxSpeed());
                }
            }
        }
        const float longestReach =
            firstMaxRadius + partners.LargestRadius() + (firstMaxSpeed + partners.LargestMaxSpeed()) * dt;
        // A margin for the rounding of the reach and of the cell arithmetic.
        const float cellSize = longestReach * 1.001f + 0.01f;
        useGrid = grid.Build(partnerX, partnerY, secondCount, cellSize);
    }
    std::vector<std::uint32_t>& candidates = m_buffers->candidates;

    for (std::size_t i = 0; i < firstCount; ++i)
    {
        CPhysic_Object* x = first.GetMembers()[i];
        // Only x's own handler runs in its row, so an inactive x stays silent for the whole row.
        if (x == nullptr || !x->IsActive())
            continue;
        const sf::Vector2f xPosition = x->GetPosition();
        const float xRadius = x->GetRadius();
        const float xMaxSpeed = x->GetMaxSpeed();

        const bool rowUsesGrid = useGrid && xRadius <= firstMaxRadius && xMaxSpeed <= firstMaxSpeed
                                 && grid.Candidates(xPosition.x, xPosition.y, candidates);
        const std::size_t rowLength = rowUsesGrid ? candidates.size() : secondCount;

        for (std::size_t n = 0; n < rowLength; ++n)
        {
            const std::size_t j = rowUsesGrid ? candidates[n] : n;
            const float dx = partnerX[j] - xPosition.x;
            const float dy = partnerY[j] - xPosition.y;
            const float reach = xRadius + partnerRadius[j] + (xMaxSpeed + partnerMaxSpeed[j]) * dt;
            if (!(dx * dx + dy * dy < reach * reach))
                continue;

            CPhysic_Object* y = second.GetMembers()[j];
            if (y == nullptr || y == x)
                continue;
            if (!x->IsActive() || !y->IsActive() || !world.PreTest(*x, *y, dt))
                continue;
            if (!world.PairTest(*x, *y, dt))
                continue;

            // The handler may have removed x (or destroyed it): stop its row then.
            if (first.GetMembers()[i] != x)
                break;
        }
    }
}

void CPhysics_Datas_Mgr::Integrate(float dt)
{
    WalkScope walk(*this);
    std::vector<CPhysics_Group*>& groups = m_buffers->groups;
    groups.clear();
    for (const auto& entry : m_categories)
        groups.push_back(entry.second.get());

    for (CPhysics_Group* group : groups)
    {
        const std::size_t count = group->GetMembers().size();
        for (std::size_t i = 0; i < count; ++i)
        {
            if (CPhysic_Object* body = group->GetMembers()[i])
                body->Update(dt);
        }
    }
}

void CPhysics_Datas_Mgr::FollowOwners()
{
    WalkScope walk(*this);
    const std::size_t count = m_sensors.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        CSensor_Object* sensor = m_sensors[i];
        if (sensor != nullptr && sensor->owner != nullptr)
            sensor->position = sensor->owner->GetPosition();
    }
}

void CPhysics_Datas_Mgr::ReleaseAll()
{
    ClearCategories();
    if (IsWalking())
    {
        std::fill(m_dynamics.begin(), m_dynamics.end(), nullptr);
        std::fill(m_sensors.begin(), m_sensors.end(), nullptr);
        m_listsHaveGaps = true;
        return;
    }
    m_dynamics.clear();
    m_sensors.clear();
}

void CPhysics_Datas_Mgr::RegisterDynamic(CDynamic_Object* body)
{
    m_dynamics.push_back(body);
}

void CPhysics_Datas_Mgr::UnregisterDynamic(const CDynamic_Object* body)
{
    if (RemoveFromList(m_dynamics, body, IsWalking()) && IsWalking())
        m_listsHaveGaps = true;
}

void CPhysics_Datas_Mgr::RegisterSensor(CSensor_Object* sensor)
{
    m_sensors.push_back(sensor);
}

void CPhysics_Datas_Mgr::UnregisterSensor(const CSensor_Object* sensor)
{
    if (RemoveFromList(m_sensors, sensor, IsWalking()) && IsWalking())
        m_listsHaveGaps = true;
}

void CPhysics_Datas_Mgr::ForgetBody(const CPhysic_Object* body)
{
    for (auto& entry : m_categories)
        entry.second->Remove(body, IsWalking());
    for (auto& group : m_retiredGroups)
        group->Remove(body, true);
}

std::size_t CPhysics_Datas_Mgr::GetDynamicCount() const
{
    return static_cast<std::size_t>(std::count_if(m_dynamics.begin(), m_dynamics.end(),
                                                  [](const CDynamic_Object* body) { return body != nullptr; }));
}

std::size_t CPhysics_Datas_Mgr::GetSensorCount() const
{
    return static_cast<std::size_t>(std::count_if(m_sensors.begin(), m_sensors.end(),
                                                  [](const CSensor_Object* sensor) { return sensor != nullptr; }));
}

void CPhysics_Datas_Mgr::BeginWalk()
{
    ++m_walkDepth;
}

void CPhysics_Datas_Mgr::EndWalk()
{
    if (--m_walkDepth > 0)
        return;
    for (auto& entry : m_categories)
        entry.second->Compact();
    m_retiredGroups.clear();
    if (m_listsHaveGaps)
    {
        EraseEmptySlots(m_dynamics);
        EraseEmptySlots(m_sensors);
        m_listsHaveGaps = false;
    }
}
