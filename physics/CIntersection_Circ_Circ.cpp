#include "physics/CIntersection_Circ_Circ.hpp"

#include "engine/VectorMath.hpp"

#include <cmath>

CIntersection_Circ_Circ::CIntersection_Circ_Circ(const CBounding_Circle* a, const CBounding_Circle* b,
                                                 sf::Vector2f relativeVelocity_, float dt_)
    : circleA(a)
    , circleB(b)
    , relativeVelocity(relativeVelocity_)
    , dt(dt_)
{
}

CIntersection_Circ_Circ::~CIntersection_Circ_Circ() = default;

// Requirements: both circles present; the relative velocity is B's minus A's.
// Algorithm: an overlap now is a contact at once (toi -1). Otherwise, if the circles are
// approaching, solve |d + v·t| = R for the first non-negative root and accept it below dt.
bool CIntersection_Circ_Circ::Test()
{
    const sf::Vector2f d(circleB->centreX - circleA->centreX, circleB->centreY - circleA->centreY);
    const float sumOfRadii = circleA->radius + circleB->radius;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);

    // The correction that would push B just out of A, along the line of centres.
    auto overlapCorrection = [&]()
    {
        sf::Vector2f unit = d;
        vorn::Normalize(unit);
        contact = sumOfRadii * unit - d;
    };

    if (static_cast<double>(distance) < static_cast<double>(sumOfRadii) + 0.00001)
    {
        normal = d;
        overlapCorrection();
        return true;
    }

    const sf::Vector2f& v = relativeVelocity;
    if (d.x * v.x + d.y * v.y >= 0.f)
        return false; // not approaching

    const float a = v.x * v.x + v.y * v.y;
    const float b = 2.f * ((-d.x) * v.x + (-d.y) * v.y);
    const float c = d.x * d.x + d.y * d.y - sumOfRadii * sumOfRadii;
    const float discriminant = b * b - 4.f * a * c;
    if (discriminant < 0.f)
        return false;

    float t = 0.f;
    if (discriminant > -0.00001f && discriminant < 0.00001f)
    {
        t = (b * 0.5f) / a;
    }
    else
    {
        const float s = std::sqrt(discriminant);
        const float t1 = ((b - s) * 0.5f) / a;
        const float t2 = ((b + s) * 0.5f) / a;
        if (t1 < 0.f && t2 < 0.f)
            return false;
        // The first root, unless it lies behind us: then the second.
        const bool firstRootAhead = t1 >= 0.f && ((t2 < 0.f && t1 > 0.f) || t1 < t2);
        t = firstRootAhead ? t1 : t2;
    }

    if (t > -0.00001f && t < 0.00001f)
        overlapCorrection();
    if (t >= dt)
        return false;

    toi = t;
    normal = d;
    vorn::Normalize(normal);
    return true;
}
