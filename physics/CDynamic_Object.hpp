#ifndef PHYSICS_CDYNAMIC_OBJECT_HPP
#define PHYSICS_CDYNAMIC_OBJECT_HPP

#include "physics/CPhysic_Object.hpp"

/// A moving body: the world advances it by its velocity once per step. It registers itself
/// with the registry's list of moving bodies but joins no category: the creator does that.
class CDynamic_Object : public CPhysic_Object
{
public:
    /// Copies `circleTemplate` as the body's circle, centred on (x, y).
    CDynamic_Object(const CBounding_Circle& circleTemplate, float maxSpeed, float angle, float x, float y, float vx,
                    float vy);
    /// A body with a convex shape only (kind 50), placed at (x, y) and turned by `angle`.
    CDynamic_Object(const CConvex_Shape& convexTemplate, float maxSpeed, float angle, float x, float y, float vx,
                    float vy);
    ~CDynamic_Object() override;

    /// Replaces the circle by a copy of `circleTemplate` (kind 51, or 101 beside a convex shape).
    void AttachCircle(const CBounding_Circle& circleTemplate);
    /// Replaces the convex shape by a copy of `convexTemplate` (kind 50, or 101 beside a circle).
    void AttachConvex(const CConvex_Shape& convexTemplate);

    int GetShapeType() const override;
    float GetRadius() const override;
    void SetActive(bool active) override;
    bool IsActive() const override;
    sf::Vector2f GetSpeed() const override;
    /// Convex: position and angle go into it; circle: the centre becomes `position`.
    void UpdateShape() override;
    /// position += velocity * dt, then the shape follows. Never clamps the velocity.
    void Update(float dt) override;
    float GetMaxSpeed() const override;
    std::string GetTypeName() const override;

    /// Units per second.
    sf::Vector2f velocity;
    /// Widens the world's rejection test; the creatures clamp their velocity to it.
    float maxSpeed = 0.f;
    /// Degrees; copied into a convex shape. Every game body has 0.
    float angle = 0.f;

protected:
    /// Inactive bodies are skipped by contact detection but still moved.
    bool active = true;
};

#endif
