#ifndef VORN_SEEK_HPP
#define VORN_SEEK_HPP

#include "engine/Behavior.hpp"

#include "engine/Figure.hpp"

namespace vorn
{

/// Points from the entity's anchor point toward a target point, or toward the position of a
/// target drawable when one is set. Name: "SeekBehavior".
class Seek : public Behavior
{
public:
    /// Target (x, y); inside the arrival radius the offset is shortened by 1/divisor before it is
    /// normalised. The game uses radius 1 and divisor 5.
    Seek(float x, float y, float arrivalRadius, float arrivalDivisor);

    /// The unit vector from the anchor point to the target, (0, 0) on the target.
    void Compute(const Entity& entity, sf::Vector2f& direction) override;
    /// Copies target figure, target, radius and divisor.
    void CopyFrom(const Behavior& other) override;
    std::string GetName() const override { return "SeekBehavior"; }

    /// Follows the figure's position from now on; not owned, must outlive the behaviour.
    /// nullptr goes back to the fixed target point.
    void SetTargetFigure(const Figure* target) { m_targetFigure = target; }
    void SetTarget(float x, float y) { m_target = sf::Vector2f(x, y); }
    const sf::Vector2f& GetTarget() const { return m_target; }
    float GetArrivalRadius() const { return m_arrivalRadius; }
    float GetArrivalDivisor() const { return m_arrivalDivisor; }

private:
    const Figure* m_targetFigure = nullptr;
    sf::Vector2f m_target;
    float m_arrivalRadius;
    float m_arrivalDivisor;
};

} // namespace vorn

#endif
