/*
 * Ties a sensor's lifetime to its registry entry and supplies the circle, active flag and offset
 * position that describe where it senses.
 */
#include "physics/CSensor_Object.hpp"

#include "physics/CPhysics_Datas_Mgr.hpp"

CSensor_Object::CSensor_Object()
{
    shapeType = SHAPE_NONE_SENSOR;
    CPhysics_Datas_Mgr::Instance().RegisterSensor(this);
}

CSensor_Object::~CSensor_Object()
{
    // A sensor may outlive the registry at process exit, when Instance would return a destroyed
    // object.
    if (CPhysics_Datas_Mgr::IsAlive())
        CPhysics_Datas_Mgr::Instance().UnregisterSensor(this);
    convex.reset();
    circle.reset();
}

void CSensor_Object::SetCircle(const CBounding_Circle& circleTemplate)
{
    convex.reset();
    circle = std::make_unique<CBounding_Circle>(circleTemplate);
    shapeType = SHAPE_CIRCLE;
}

int CSensor_Object::GetShapeType() const
{
    return shapeType;
}

float CSensor_Object::GetRadius() const
{
    return ShapeRadius();
}

void CSensor_Object::SetActive(bool active_)
{
    active = active_;
}

bool CSensor_Object::IsActive() const
{
    return active;
}

sf::Vector2f CSensor_Object::GetPosition() const
{
    // Position (100, 50) with offset (0, -20) senses at (100, 30).
    return position + offset;
}

std::string CSensor_Object::GetTypeName() const
{
    return "SensorObject";
}
