/*
 * Steers an entity by turning the gap between its anchor point and a target into a unit direction,
 * refreshing the target from a followed figure first.
 */
#include "engine/Seek.hpp"

#include "engine/Entity.hpp"
#include "engine/VectorMath.hpp"

namespace vorn
{

Seek::Seek(float x, float y, float arrivalRadius, float arrivalDivisor)
    : m_target(x, y)
    , m_arrivalRadius(arrivalRadius)
    , m_arrivalDivisor(arrivalDivisor)
{
}

void Seek::Compute(const Entity& entity, sf::Vector2f& direction)
{
    // The position is stored, so after the figure is cleared the seek keeps heading for where it
    // last was.
    if (m_targetFigure)
        m_target = m_targetFigure->getPosition();

    const sf::Vector2f anchorPoint = entity.GetAnchorPoint();
    sf::Vector2f offset(m_target.x - anchorPoint.x, m_target.y - anchorPoint.y);

    // Inside the arrival radius the offset shrinks; after normalising it still points at the target.
    if (Length(offset) < m_arrivalRadius && m_arrivalDivisor != 0.f)
    {
        offset.x -= offset.x / m_arrivalDivisor;
        offset.y -= offset.y / m_arrivalDivisor;
    }
    // Length is lost here: an offset of 0.5 cut to 0.4 by divisor 5 still becomes 1. A divisor of
    // 1 leaves (0, 0) inside the radius.
    NormalizeIfNonZero(offset);
    direction = offset;
}

void Seek::CopyFrom(const Behavior& other)
{
    const Seek* seek = dynamic_cast<const Seek*>(&other);
    // A behaviour of another kind changes nothing.
    if (!seek)
        return;
    m_targetFigure = seek->m_targetFigure;
    m_target = seek->m_target;
    m_arrivalRadius = seek->m_arrivalRadius;
    m_arrivalDivisor = seek->m_arrivalDivisor;
}

} // namespace vorn
