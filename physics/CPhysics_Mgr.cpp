/*
 * Drives the world step through the registry and decides whether two bodies touch now or within
 * dt. Step hands this object to the registry's contact pass; PairTest relies on Touches, which
 * picks an intersection test by shape kind, and notifies the first body alone. Contacts are looked
 * for before the bodies advance, so the tests look ahead from the current positions.
 */
#include "physics/CPhysics_Mgr.hpp"

#include "physics/CIntersection_Circ_Circ.hpp"
#include "physics/CIntersection_Conv_Circ.hpp"
#include "physics/CIntersection_Conv_Conv.hpp"
#include "physics/CPhysic_Object.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"

CPhysics_Mgr& CPhysics_Mgr::Instance()
{
    static CPhysics_Mgr instance;
    return instance;
}

CPhysics_Mgr::~CPhysics_Mgr() = default;

void CPhysics_Mgr::Step(float dt)
{
    // The negated comparison also refuses a dt that is not a number.
    if (!(dt > MIN_STEP_DT))
        return;
    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    registry.Collide(*this, dt);
    registry.Integrate(dt);
    registry.FollowOwners();
}

bool CPhysics_Mgr::PreTest(const CPhysic_Object& x, const CPhysic_Object& y, float dt) const
{
    const sf::Vector2f d = y.GetPosition() - x.GetPosition();
    // Radii 10 and 20, top speeds of 100 each and dt 0.1 give a reach of 50: a distance of 49
    // passes, 50 does not.
    const float reach = x.GetRadius() + y.GetRadius() + (x.GetMaxSpeed() + y.GetMaxSpeed()) * dt;
    return d.x * d.x + d.y * d.y < reach * reach;
}

bool CPhysics_Mgr::Touches(CPhysic_Object& x, CPhysic_Object& y, float dt) const
{
    x.UpdateShape();
    y.UpdateShape();
    const int kindX = x.GetShapeType();
    const int kindY = y.GetShapeType();
    const sf::Vector2f speedX = x.GetSpeed();
    const sf::Vector2f speedY = y.GetSpeed();

    if (kindX != kindY)
    {
        const CConvex_Shape* convex = nullptr;
        const CBounding_Circle* circle = nullptr;
        sf::Vector2f relative;
        if (kindY == SHAPE_CONVEX)
        {
            y.GetConvex(convex);
            x.GetCircle(circle);
            // Both branches pass the circle's velocity as seen from the convex, whichever argument
            // holds the circle, so the sign flips with the roles.
            relative = speedX - speedY;
        }
        else
        {
            x.GetConvex(convex);
            y.GetCircle(circle);
            relative = speedY - speedX;
        }
        if (convex == nullptr || circle == nullptr)
            return false;
        CIntersection_Conv_Circ test(convex, circle, relative, dt);
        // A hit at exactly dt does not count.
        return test.Test() && test.toi < dt;
    }

    if (kindX == SHAPE_CONVEX)
    {
        const CConvex_Shape* convexX = nullptr;
        const CConvex_Shape* convexY = nullptr;
        x.GetConvex(convexX);
        y.GetConvex(convexY);
        if (convexX == nullptr || convexY == nullptr)
            return false;
        CIntersection_Conv_Conv test(convexX, convexY, speedY - speedX, dt);
        return test.Test() && test.toi < dt;
    }

    const CBounding_Circle* circleX = nullptr;
    const CBounding_Circle* circleY = nullptr;
    x.GetCircle(circleX);
    y.GetCircle(circleY);
    // Equal kinds other than convex all arrive here, shapeless ones included, so the pointers are
    // checked before the radii are read.
    if (circleX == nullptr || circleY == nullptr)
        return false;
    const float sumOfRadii = circleX->radius + circleY->radius;
    const sf::Vector2f d = y.GetPosition() - x.GetPosition();
    const float squaredDistance = d.x * d.x + d.y * d.y;

    auto atRest = [](const sf::Vector2f& v)
    {
        const float squared = v.x * v.x + v.y * v.y;
        return squared < 0.00001f && squared > -0.00001f;
    };
    // With both speeds below about 0.003 plain overlap decides, and circles that merely meet at
    // the edge do not touch.
    if (atRest(speedX) && atRest(speedY))
        return squaredDistance < sumOfRadii * sumOfRadii;

    const float reach = sumOfRadii + dt * (x.GetMaxSpeed() + y.GetMaxSpeed());
    if (!(squaredDistance < reach * reach))
        return false;
    CIntersection_Circ_Circ test(circleX, circleY, speedY - speedX, dt);
    return test.Test() && test.toi < dt;
}

bool CPhysics_Mgr::PairTest(CPhysic_Object& x, CPhysic_Object& y, float dt) const
{
    if (!Touches(x, y, dt))
        return false;
    // The handler may destroy either body, so neither is used after this call.
    x.HandleEvent(&y, EVENT_CONTACT);
    return true;
}
