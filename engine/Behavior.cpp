/*
 * Default direction step: it forwards to the plain function, when one is set.
 */
#include "engine/Behavior.hpp"

namespace vorn
{

void Behavior::Compute(const Entity& entity, sf::Vector2f& direction)
{
    if (m_function)
        m_function(entity, direction);
}

} // namespace vorn
