#ifndef PHYSICS_CSENSOR_OBJECT_HPP
#define PHYSICS_CSENSOR_OBJECT_HPP

#include "physics/CPhysic_Object.hpp"

/// A body that never moves by itself and only reports contacts. It either stays where it was
/// put or, with an owner, takes the owner's position after every world step.
class CSensor_Object : public CPhysic_Object
{
public:
    CSensor_Object();
    ~CSensor_Object() override;

    /// Drops any shape and attaches a copy of `circleTemplate` (kind 51). The copy keeps the
    /// template's centre: the world uses `GetPosition()` for sensors, never the centre.
    void SetCircle(const CBounding_Circle& circleTemplate);

    int GetShapeType() const override;
    float GetRadius() const override;
    void SetActive(bool active) override;
    bool IsActive() const override;
    /// The sensing point: `position` + `offset`.
    sf::Vector2f GetPosition() const override;
    std::string GetTypeName() const override;

protected:
    bool active = true;

public:
    /// The body whose position this sensor takes after each step; not owned, may be nullptr.
    /// The owner must outlive the sensor or be cleared first.
    CPhysic_Object* owner = nullptr;
    /// Added to `position` to give the sensing point; kept apart from the owner's position.
    sf::Vector2f offset;
};

#endif
