/*
 * Keeps a moving body's shape, kind code and registration in step with its position. Construction
 * sets the kind and position, attaches a private copy of the template, places it and then
 * registers the body; destruction undoes the registration. Each step moves the position first and
 * then places the shape there.
 */
#include "physics/CDynamic_Object.hpp"

#include "physics/CPhysics_Datas_Mgr.hpp"

CDynamic_Object::CDynamic_Object(const CBounding_Circle& circleTemplate, float maxSpeed_, float angle_, float x,
                                 float y, float vx, float vy)
    : velocity(vx, vy)
    , maxSpeed(maxSpeed_)
    , angle(angle_)
{
    // Must precede the attach call, which adds the shape's code to this value.
    shapeType = SHAPE_NONE_DYNAMIC;
    position = sf::Vector2f(x, y);
    AttachCircle(circleTemplate);
    PlaceShape(angle);
    CPhysics_Datas_Mgr::Instance().RegisterDynamic(this);
}

CDynamic_Object::CDynamic_Object(const CConvex_Shape& convexTemplate, float maxSpeed_, float angle_, float x, float y,
                                 float vx, float vy)
    : velocity(vx, vy)
    , maxSpeed(maxSpeed_)
    , angle(angle_)
{
    shapeType = SHAPE_NONE_DYNAMIC;
    position = sf::Vector2f(x, y);
    AttachConvex(convexTemplate);
    PlaceShape(angle);
    CPhysics_Datas_Mgr::Instance().RegisterDynamic(this);
}

CDynamic_Object::~CDynamic_Object()
{
    convex.reset();
    circle.reset();
    shapeType = SHAPE_NONE_DYNAMIC;
    // A body that outlives the registry skips this call.
    if (CPhysics_Datas_Mgr::IsAlive())
        CPhysics_Datas_Mgr::Instance().UnregisterDynamic(this);
}

void CDynamic_Object::AttachCircle(const CBounding_Circle& circleTemplate)
{
    // Copied before the old circle is released, so the template may be the body's own circle.
    auto copy = std::make_unique<CBounding_Circle>(circleTemplate);
    if (circle)
    {
        circle.reset();
        // Takes the old circle out of the kind before the sum below: 101 drops to 50, then adding
        // 51 gives 101 again, not 152.
        shapeType = shapeType == SHAPE_CONVEX_AND_CIRCLE ? SHAPE_CONVEX : SHAPE_NONE_DYNAMIC;
    }
    shapeType += SHAPE_CIRCLE;
    circle = std::move(copy);
}

void CDynamic_Object::AttachConvex(const CConvex_Shape& convexTemplate)
{
    auto copy = std::make_unique<CConvex_Shape>(convexTemplate);
    if (convex)
    {
        // Same order as for the circle: 101 drops to 51, then 50 is added back.
        convex.reset();
        shapeType = shapeType == SHAPE_CONVEX_AND_CIRCLE ? SHAPE_CIRCLE : SHAPE_NONE_DYNAMIC;
    }
    shapeType += SHAPE_CONVEX;
    convex = std::move(copy);
}

int CDynamic_Object::GetShapeType() const
{
    return shapeType;
}

float CDynamic_Object::GetRadius() const
{
    return ShapeRadius();
}

void CDynamic_Object::SetActive(bool active_)
{
    active = active_;
}

bool CDynamic_Object::IsActive() const
{
    return active;
}

sf::Vector2f CDynamic_Object::GetSpeed() const
{
    return velocity;
}

void CDynamic_Object::UpdateShape()
{
    PlaceShape(angle);
}

void CDynamic_Object::Update(float dt)
{
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    // Placed after the move, or the shape would trail the position by one step.
    PlaceShape(angle);
}

float CDynamic_Object::GetMaxSpeed() const
{
    return maxSpeed;
}

std::string CDynamic_Object::GetTypeName() const
{
    return "DynamicObject";
}
