#ifndef VORN_WANDER_HPP
#define VORN_WANDER_HPP

#include "engine/Behavior.hpp"

namespace vorn
{

/// A smoothly changing random heading: a target point slides around a circle ahead of the entity.
/// Every computation reseeds the process-wide Random with the whole seconds of SFMLManager's
/// clock, so entities that wander within the same second get the same jitter. Name: "Wander".
class Wander : public Behavior
{
public:
    /// jitter: length of the random displacement per computation; radius: radius of the wander
    /// circle and distance of its centre ahead. The game uses (2.5, 10) and (15, 40).
    Wander(float jitter, float radius);

    void Compute(const Entity& entity, sf::Vector2f& direction) override;
    /// Copies jitter and radius; the previous direction and wander target stay, so no jump.
    void CopyFrom(const Behavior& other) override;
    std::string GetName() const override { return "Wander"; }

    float GetJitter() const { return m_jitter; }
    float GetRadius() const { return m_radius; }
    const sf::Vector2f& GetPreviousDirection() const { return m_previousDirection; }
    const sf::Vector2f& GetWanderTarget() const { return m_wanderTarget; }

private:
    float m_jitter;
    float m_radius;
    sf::Vector2f m_previousDirection{0.f, 0.f};
    sf::Vector2f m_wanderTarget{1.f, 0.f};
};

} // namespace vorn

#endif
