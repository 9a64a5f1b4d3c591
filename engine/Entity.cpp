/*
 * Steers a figure by a weighted sum of the behaviours it owns. AddBehavior appends an entry, while
 * SetBehavior and TakeOverNamed look for the first entry with the same GetName and update it in
 * place. StepSteering blends the entries into `steering` through ComputeSteering and then advances
 * the animation; the result feeds into the next step's sum.
 */
#include "engine/Entity.hpp"

#include "engine/VectorMath.hpp"

#include <algorithm>

namespace vorn
{

Entity::Entity(const Figure& figure, Random& random)
    : Figure(figure)
    , m_random(random)
{
}

Entity::~Entity() = default;

void Entity::AddBehavior(Behavior* behavior, float weight)
{
    // Owned before anything is allocated, so an exception while the list grows still frees the
    // behaviour.
    std::unique_ptr<Behavior> owned(behavior);
    if (!owned)
        return;
    if (!m_behaviors)
        m_behaviors = std::make_unique<BehaviorList>();
    m_behaviors->emplace_back(weight, std::move(owned));
}

void Entity::SetBehavior(Behavior* behavior, float weight)
{
    if (!behavior)
        return;
    if (m_behaviors)
    {
        // Identity is tested apart from the name, because the search below may stop at an earlier
        // entry of the same name while this object sits further down the list.
        const auto sameObject = [behavior](const auto& entry) { return entry.second.get() == behavior; };
        const bool alreadyOurs = std::any_of(m_behaviors->begin(), m_behaviors->end(), sameObject);
        const std::string name = behavior->GetName();
        const auto existing = std::find_if(m_behaviors->begin(), m_behaviors->end(),
                                           [&name](const auto& entry) { return entry.second->GetName() == name; });
        if (existing != m_behaviors->end())
        {
            existing->first = weight;
            if (existing->second.get() != behavior)
                existing->second->CopyFrom(*behavior);
            // One the list already holds stays where it is: deleting it would leave the list
            // pointing at a freed behaviour.
            if (!alreadyOurs)
                delete behavior;
            return;
        }
    }
    AddBehavior(behavior, weight);
}

Behavior* Entity::TakeOverNamed(const Behavior& like, float weight)
{
    if (!m_behaviors)
        return nullptr;
    const std::string name = like.GetName();
    for (auto& entry : *m_behaviors)
    {
        if (entry.second->GetName() != name)
            continue;
        entry.first = weight;
        entry.second->CopyFrom(like);
        return entry.second.get();
    }
    return nullptr;
}

void Entity::ClearBehaviors()
{
    // The emptied list stays allocated, so GetBehaviors returns an empty list from here on, not
    // nullptr.
    if (m_behaviors)
        m_behaviors->clear();
}

void Entity::StepSteering(float seconds, bool steer)
{
    // ComputeSteering dereferences the list unchecked, so this test has to come first.
    if (steer && m_behaviors)
        ComputeSteering();
    StepAnimation(seconds);
}

void Entity::ComputeSteering()
{
    // The previous direction joins the weighted sum with weight 1, so the heading turns gradually.
    const sf::Vector2f previous = steering;
    sf::Vector2f sum = previous;
    for (auto& entry : *m_behaviors)
    {
        sf::Vector2f direction = previous; // every behaviour starts from the previous direction
        entry.second->Compute(*this, direction);
        // With previous (1, 0) and one behaviour of weight 3 answering (0, 1), the sum is (1, 3),
        // about (0.32, 0.95) once normalised. A behaviour that leaves its direction untouched adds
        // its weight to the old heading.
        sum.x += static_cast<float>(entry.first * direction.x);
        sum.y += static_cast<float>(entry.first * direction.y);
    }
    steering = sum;
    NormalizeIfNonZero(steering);
}

} // namespace vorn
