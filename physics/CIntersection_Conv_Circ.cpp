#include "physics/CIntersection_Conv_Circ.hpp"

#include "engine/VectorMath.hpp"

#include <cmath>
#include <optional>
#include <vector>

namespace
{
float Dot(const sf::Vector2f& a, const sf::Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

struct ClosestPoint
{
    sf::Vector2f point;
    float squaredDistance = 0.f;
    bool inside = false;
};

// The edges in the order (P[n-1], P[0]), (P[0], P[1]), ..., (P[n-2], P[n-1]).
template <typename Visit>
void ForEachEdge(const std::vector<sf::Vector2f>& w, Visit visit)
{
    const std::size_t n = w.size();
    for (std::size_t i = 0; i < n; ++i)
        visit(w[(i + n - 1) % n], w[i]);
}

// Closest point of the polygon's outline to x (first edge wins ties), and whether x lies
// inside: every edge puts it on the same side, a zero counting with the negative side.
ClosestPoint FindClosestPoint(const std::vector<sf::Vector2f>& w, const sf::Vector2f& x)
{
    ClosestPoint best;
    bool found = false;
    bool anyPositive = false;
    bool anyNonPositive = false;
    ForEachEdge(w,
                [&](const sf::Vector2f& pa, const sf::Vector2f& pb)
                {
                    const sf::Vector2f e = pb - pa;
                    const float lengthSquared = Dot(e, e);
                    // A zero-length edge is a point: its closest point is that point.
                    float u = lengthSquared > 0.f ? Dot(x - pa, e) / lengthSquared : 0.f;
                    u = u < 0.f ? 0.f : (u > 1.f ? 1.f : u);
                    const sf::Vector2f candidate = pa + u * e;
                    const sf::Vector2f gap = x - candidate;
                    const float squaredDistance = Dot(gap, gap);
                    if (!found || squaredDistance < best.squaredDistance)
                    {
                        best.point = candidate;
                        best.squaredDistance = squaredDistance;
                        found = true;
                    }
                    const float side = (x.x - pa.x) * (pb.y - pa.y) - (pb.x - pa.x) * (x.y - pa.y);
                    if (side > 0.f)
                        anyPositive = true;
                    else
                        anyNonPositive = true;
                });
    best.inside = anyPositive != anyNonPositive;
    return best;
}

// Earlier root of the time at which a circle of radius r at c moving by v touches the point
// p, unless both roots are negative or the earlier one lies beyond one second.
std::optional<float> SweepAgainstPoint(const sf::Vector2f& c, float r, const sf::Vector2f& v, const sf::Vector2f& p)
{
    const sf::Vector2f cp = c - p;
    const float q = 2.f * Dot(v, cp);
    const float speedSquared = Dot(v, v);
    if (speedSquared <= 0.f)
        return std::nullopt; // at rest and apart: never touches
    const float discriminant = q * q - 4.f * speedSquared * (Dot(cp, cp) - r * r);
    if (discriminant < 0.f)
        return std::nullopt;
    const float root = std::sqrt(discriminant);
    const float e1 = (root - q) / (2.f * speedSquared);
    const float e2 = (-q - root) / (2.f * speedSquared);
    if (e1 < 0.f && e2 < 0.f)
        return std::nullopt;
    const float t = e1 < e2 ? e1 : e2;
    if (t > 1.f)
        return std::nullopt;
    return t;
}
} // namespace

CIntersection_Conv_Circ::CIntersection_Conv_Circ(const CConvex_Shape* convex_, const CBounding_Circle* circle_,
                                                 sf::Vector2f relativeVelocity_, float dt_)
    : convex(convex_)
    , circle(circle_)
    , relativeVelocity(relativeVelocity_)
    , dt(dt_)
{
}

CIntersection_Conv_Circ::~CIntersection_Conv_Circ() = default;

// Requirements: a polygon with at least one vertex, in order around it.
// Algorithm: time 0 when the circle already touches or lies inside. Otherwise sweep the
// circle over one second against every edge (the quadratic of its distance to the edge's
// line reaching r); a hit beyond an edge's end becomes a sweep against that end point. The
// earliest time wins; it is then checked against dt.
bool CIntersection_Conv_Circ::Test()
{
    const std::vector<sf::Vector2f> w = convex->GetWorldVertices();
    if (w.empty())
        return false;
    const sf::Vector2f c(circle->centreX, circle->centreY);
    const float r = circle->radius;
    const sf::Vector2f& v = relativeVelocity;

    bool hit = false;
    float t = 0.f;
    const ClosestPoint start = FindClosestPoint(w, c);
    if (start.inside || start.squaredDistance <= r * r)
    {
        hit = true;
    }
    else
    {
        const float speedSquared = Dot(v, v);
        auto offer = [&](float time)
        {
            if (!hit || time < t)
                t = time;
            hit = true;
        };
        ForEachEdge(w,
                    [&](const sf::Vector2f& pa, const sf::Vector2f& pb)
                    {
                        const sf::Vector2f e = pb - pa;
                        const float g = e.y * v.x - e.x * v.y;
                        const float dl = e.y * (c.x - pa.x) - e.x * (c.y - pa.y);
                        const float m = Dot(e, e);
                        const float h = g * g;
                        const float o = dl * dl - r * r * m;
                        const float k = 2.f * g * dl;

                        if ((h > -0.00001f && h < 0.00001f) || speedSquared >= 1e9f)
                        {
                            // Moving along the edge's line (or too fast for the line's quadratic): the
                            // circle, which does not touch the edge now, can only meet it at one of its
                            // ends. Grazing the infinite line is no contact when the edge is elsewhere.
                            for (const sf::Vector2f& end : {pa, pb})
                            {
                                if (const std::optional<float> endTime = SweepAgainstPoint(c, r, v, end))
                                    offer(*endTime);
                            }
                            return;
                        }
                        const float discriminant = k * k - 4.f * h * o;
                        if (discriminant < 0.f)
                            return;
                        const float root = std::sqrt(discriminant);
                        const float w1 = (root - k) / (2.f * h);
                        const float w2 = (-k - root) / (2.f * h);
                        if (w1 < 0.f && w2 < 0.f)
                            return;
                        const float when = w1 < w2 ? w1 : w2;
                        if (when > 1.f)
                            return;
                        const float at = when > 0.f ? when : 0.f;
                        const float u = m > 0.f ? Dot(c + at * v - pa, e) / m : 0.f;
                        if (u >= 0.f && u <= 1.f)
                        {
                            offer(when);
                            return;
                        }
                        if (const std::optional<float> cornerTime = SweepAgainstPoint(c, r, v, u < 0.f ? pa : pb))
                            offer(*cornerTime);
                    });
    }
    if (!hit)
        return false;

    const sf::Vector2f moved = c + t * v;
    const ClosestPoint closest = FindClosestPoint(w, moved);
    sf::Vector2f towardPolygon = closest.point - moved;
    const float squaredGap = Dot(towardPolygon, towardPolygon);
    if (squaredGap > 0.0000001f)
        vorn::Normalize(towardPolygon);
    contact = closest.point - (moved + r * towardPolygon);
    normal = moved - closest.point;
    vorn::Normalize(normal);
    if (closest.inside)
    {
        if (!(squaredGap <= r * r))
            normal = -normal;
        contact = closest.point - (moved + r * normal);
    }

    toi = t;
    return t < dt;
}
