/*
 * Supplies the neutral behaviour of a body and the shape helpers its derived classes share. The
 * defaults describe something that is inactive, has no extent and does not move, so a derived
 * class overrides only what differs. On destruction a body takes itself out of the registry, which
 * holds plain pointers to it.
 */
#include "physics/CPhysic_Object.hpp"

#include "physics/CPhysics_Datas_Mgr.hpp"

CPhysic_Object::CPhysic_Object() = default;

void CPhysic_Object::HandleEvent(CPhysic_Object* /*other*/, int /*code*/)
{
}

int CPhysic_Object::GetShapeType() const
{
    return SHAPE_NONE_SENSOR;
}

float CPhysic_Object::GetRadius() const
{
    return 0.f;
}

void CPhysic_Object::GetConvex(const CConvex_Shape*& out) const
{
    if (convex)
        out = convex.get();
}

void CPhysic_Object::GetCircle(const CBounding_Circle*& out) const
{
    if (circle)
        out = circle.get();
}

void CPhysic_Object::SetActive(bool /*active*/)
{
}

// The pair walk in CPhysics_Datas_Mgr skips a body that answers false, on either side of a pair.
bool CPhysic_Object::IsActive() const
{
    return false;
}

sf::Vector2f CPhysic_Object::GetSpeed() const
{
    return sf::Vector2f(0.f, 0.f);
}

sf::Vector2f CPhysic_Object::GetPosition() const
{
    return position;
}

void CPhysic_Object::UpdateShape()
{
}

void CPhysic_Object::Update(float /*dt*/)
{
}

float CPhysic_Object::GetMaxSpeed() const
{
    return 0.f;
}

std::string CPhysic_Object::GetTypeName() const
{
    return "PhysicObject";
}

CPhysic_Object::~CPhysic_Object()
{
    // The registry is a function-local static and may be destroyed before a body with a longer
    // life; calling Instance() then would hand back a dead object.
    if (!CPhysics_Datas_Mgr::IsAlive())
        return;
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    if (category != CATEGORY_NONE)
        registry.RemoveFromCategory(this, category);
    // A creator that joined a category without recording it would otherwise leave the
    // registry pointing at this freed body.
    registry.ForgetBody(this);
}

float CPhysic_Object::ShapeRadius() const
{
    // Tests the pointer as well as the kind, so a body whose shape has not been created yet counts
    // as radius 0.
    if (shapeType == SHAPE_CONVEX && convex)
        return convex->GetRadius();
    if (shapeType == SHAPE_CIRCLE && circle)
        return circle->radius;
    return 0.f;
}

void CPhysic_Object::PlaceShape(float angleDegrees)
{
    if (shapeType == SHAPE_CONVEX && convex)
    {
        convex->position = position;
        convex->angle = angleDegrees;
    }
    else if (shapeType == SHAPE_CIRCLE && circle)
    {
        circle->centreX = position.x;
        circle->centreY = position.y;
    }
}
