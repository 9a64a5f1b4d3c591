#include "engine/Wander.hpp"

#include "engine/Entity.hpp"
#include "engine/Random.hpp"
#include "engine/VectorMath.hpp"

namespace vorn
{

namespace
{

/// Uniform in [begin, end] from the generator's next value.
float RandomBetween(Random& random, float begin, float end)
{
    return begin + static_cast<float>(random.Next()) * (end - begin) / static_cast<float>(Random::Max);
}

} // namespace

Wander::Wander(float jitter, float radius)
    : m_jitter(jitter)
    , m_radius(radius)
{
}

void Wander::Compute(const Entity& entity, sf::Vector2f& direction)
{
    // The jitter comes from the game's generator, which is seeded once per game: never from a clock.
    const float randomX = RandomBetween(entity.GetRandom(), -m_jitter, m_jitter);
    const float randomY = RandomBetween(entity.GetRandom(), -m_jitter, m_jitter);
    sf::Vector2f jitter(randomX, randomY);
    NormalizeIfNonZero(jitter);
    jitter *= m_jitter;

    // Slide the target along the wander circle...
    sf::Vector2f target = m_wanderTarget + jitter;
    NormalizeIfNonZero(target);
    target *= m_radius;

    // ...whose centre stands radius ahead, along the previous direction.
    sf::Vector2f heading = target + m_radius * m_previousDirection;
    NormalizeIfNonZero(heading);
    NormalizeIfNonZero(heading);

    m_previousDirection = heading;
    m_wanderTarget = target;
    direction = heading;
}

void Wander::CopyFrom(const Behavior& other)
{
    const Wander* wander = dynamic_cast<const Wander*>(&other);
    if (!wander)
        return;
    m_jitter = wander->m_jitter;
    m_radius = wander->m_radius;
}

} // namespace vorn
