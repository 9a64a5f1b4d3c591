#ifndef VORN_ENTITY_HPP
#define VORN_ENTITY_HPP

#include "engine/Behavior.hpp"
#include "engine/Figure.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace vorn
{

class Random;

/// A figure that steers: each steering step combines its weighted behaviours with the previous
/// direction into a new unit `steering` direction, which its owner reads to move it. Always drawn,
/// whatever `visible` says. Owns its behaviours; the behaviours that draw chances (wandering)
/// draw them from the generator of the game it belongs to.
class Entity : public Figure
{
public:
    /// (weight, behaviour) in the order they were added.
    using BehaviorList = std::vector<std::pair<float, std::unique_ptr<Behavior>>>;

    /// Copies the figure part (see Figure's copy); steering (0, 0), no behaviours; its chances come
    /// from `random`, which must outlive it.
    Entity(const Figure& figure, Random& random);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    /// Appends the behaviour with its weight and takes ownership. Same-named ones may coexist.
    void AddBehavior(Behavior* behavior, float weight);

    /// The first behaviour of the same name takes over behavior's parameters (CopyFrom) and the
    /// weight, keeping its running state, and behavior is deleted; with none of that name it is
    /// appended as by AddBehavior. Takes ownership in both cases. A behaviour that the list already
    /// holds is never deleted: handed back, it only lends its parameters to the first of its name.
    void SetBehavior(Behavior* behavior, float weight);

    /// Advances by `seconds` of play: steering is recomputed (when `steer`), then the animation.
    void StepSteering(float seconds, bool steer);
    void Step(float seconds) override { StepSteering(seconds, true); }

    /// The generator of the game the entity belongs to.
    Random& GetRandom() const { return m_random; }

    /// SetBehavior with a behaviour made on the stack: the first of its name takes over its
    /// parameters and the weight (nothing is allocated), or a copy of it is appended. What play
    /// does every step, where a new behaviour each time would cost an allocation and a free.
    template <typename Kind>
    void SetBehaviorLike(const Kind& like, float weight)
    {
        if (TakeOverNamed(like, weight) != nullptr)
            return;
        AddBehavior(new Kind(like), weight);
    }

    /// Deletes every behaviour; steering keeps its value.
    void ClearBehaviors();

    /// The behaviours, or nullptr before the first one was added.
    const BehaviorList* GetBehaviors() const { return m_behaviors.get(); }

    /// The last computed direction (unit length, or (0, 0)).
    const sf::Vector2f& GetSteering() const { return steering; }

    /// Combined, normalised output of the behaviours; (0, 0) at construction.
    sf::Vector2f steering;

private:
    void ComputeSteering();
    /// The first behaviour of like's name, given like's parameters and the weight; nullptr when
    /// there is none of that name.
    Behavior* TakeOverNamed(const Behavior& like, float weight);

    std::unique_ptr<BehaviorList> m_behaviors;
    Random& m_random;
};

} // namespace vorn

#endif
