#ifndef VORN_ENTITY_HPP
#define VORN_ENTITY_HPP

#include "engine/Behavior.hpp"
#include "engine/Sprite.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace vorn
{

/// A sprite that steers: each Update (each draw) combines its weighted behaviours with the previous
/// direction into a new unit `steering` direction, which its owner reads to move it. Always drawn,
/// whatever `visible` says. Owns its behaviours.
class Entity : public Sprite
{
public:
    /// (weight, behaviour) in the order they were added.
    using BehaviorList = std::vector<std::pair<float, std::unique_ptr<Behavior>>>;

    /// Copies the sprite part (see Sprite's copy); steering (0, 0), no behaviours.
    explicit Entity(const Sprite& sprite);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    /// Makes an entity of the sprite and deletes the sprite; the caller owns the result.
    static Entity* ToEntity(Sprite* sprite);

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

    /// Deletes every behaviour; steering keeps its value.
    void ClearBehaviors();

    /// The behaviours, or nullptr before the first one was added.
    const BehaviorList* GetBehaviors() const { return m_behaviors.get(); }

    /// The last computed direction (unit length, or (0, 0)).
    const sf::Vector2f& GetSteering() const { return steering; }

    /// Combined, normalised output of the behaviours; (0, 0) at construction. Drawing recomputes
    /// it, so it may change on a const entity.
    mutable sf::Vector2f steering;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

    /// Recomputes steering from the behaviours (if it has any), then advances the animation.
    /// Sprite::Update (the Graphic interface) runs it too.
    void Advance() const override;

private:
    void ComputeSteering() const;

    std::unique_ptr<BehaviorList> m_behaviors;
};

} // namespace vorn

#endif
