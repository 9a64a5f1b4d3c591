#ifndef PHYSICS_CPHYSIC_OBJECT_HPP
#define PHYSICS_CPHYSIC_OBJECT_HPP

#include "physics/CBounding_Circle.hpp"
#include "physics/CConvex_Shape.hpp"
#include "physics/PhysicsCodes.hpp"

#include <SFML/System/Vector2.hpp>

#include <memory>
#include <string>

/// Base of every body. The registry (`CPhysics_Datas_Mgr`) points at bodies and owns none:
/// a body leaves its category when it is destroyed. Bodies are not copyable, since the
/// registry knows them by address.
class CPhysic_Object
{
public:
    CPhysic_Object();
    CPhysic_Object(const CPhysic_Object&) = delete;
    CPhysic_Object& operator=(const CPhysic_Object&) = delete;

    // The operations below are the one table that every body shares, in this order.

    /// Every contact and pointer action reaches a body here. `other` is the other body of a
    /// contact (not owned), or nullptr for pointer events; `code` is an EVENT_* value.
    /// May run game code while the world walks its categories: it may create, destroy or
    /// re-register bodies.
    virtual void HandleEvent(CPhysic_Object* other, int code);
    /// The shape kind (SHAPE_* value); the base alone answers SHAPE_NONE_SENSOR (-1).
    virtual int GetShapeType() const;
    /// Radius used by the world's cheap rejection test; 0 for the base.
    virtual float GetRadius() const;
    /// Points `out` at the owned convex shape when there is one; leaves it untouched otherwise,
    /// so the caller presets it to nullptr.
    virtual void GetConvex(const CConvex_Shape*& out) const;
    /// Points `out` at the owned circle when there is one; leaves it untouched otherwise.
    virtual void GetCircle(const CBounding_Circle*& out) const;
    /// Switches contact detection for this body on or off (the base ignores it).
    virtual void SetActive(bool active);
    /// Whether the world tests this body for contacts; false for the base.
    virtual bool IsActive() const;
    /// Velocity in units per second; (0, 0) for everything but moving bodies.
    virtual sf::Vector2f GetSpeed() const;
    /// The point the world and the pointer test use: `position`, plus `offset` for sensors.
    virtual sf::Vector2f GetPosition() const;
    /// Brings the owned shape to the body's position (moving bodies only).
    virtual void UpdateShape();
    /// Advances the body by dt seconds (moving bodies only).
    virtual void Update(float dt);
    /// Largest speed the body may reach; 0 for everything but moving bodies.
    virtual float GetMaxSpeed() const;
    /// "PhysicObject", "DynamicObject" or "SensorObject"; the creatures answer their own.
    virtual std::string GetTypeName() const;
    /// Leaves the category recorded in `category`, if any.
    virtual ~CPhysic_Object();

    /// Category number, CATEGORY_NONE (-1) while in none. The creator stores the number
    /// after `AddToCategory` has succeeded.
    int category = CATEGORY_NONE;

protected:
    /// Radius for the kinds that have one (convex bounding radius, circle radius), else 0.
    float ShapeRadius() const;
    /// Copies the body's placement into the shape of its kind (convex: position and angle;
    /// circle: centre). Kinds without exactly one shape are left alone.
    void PlaceShape(float angleDegrees);

    int shapeType = SHAPE_NONE_SENSOR;
    std::unique_ptr<CBounding_Circle> circle;
    std::unique_ptr<CConvex_Shape> convex;

public:
    /// Position in design-space pixels.
    sf::Vector2f position;
};

#endif
