#ifndef VORN_BEHAVIOR_HPP
#define VORN_BEHAVIOR_HPP

#include <SFML/System/Vector2.hpp>

#include <string>

namespace vorn
{

class Entity;

/// A steering behaviour: computes a direction for an entity. Entities weigh and sum them.
class Behavior
{
public:
    /// A plain function that computes a direction, for behaviours made without a subclass.
    using ComputeFunction = void (*)(const Entity& entity, sf::Vector2f& direction);

    virtual ~Behavior() = default;

    /// Writes the behaviour's direction into direction, which holds the entity's previous steering
    /// on entry. The base calls the plain function if one is set, otherwise leaves it unchanged.
    virtual void Compute(const Entity& entity, sf::Vector2f& direction);

    /// Takes over the parameters (not the running state) of a behaviour of the same class.
    virtual void CopyFrom(const Behavior& other) = 0;

    /// The name that Entity::SetBehavior matches on.
    virtual std::string GetName() const = 0;

    void SetFunction(ComputeFunction function) { m_function = function; }

private:
    ComputeFunction m_function = nullptr;
};

} // namespace vorn

#endif
