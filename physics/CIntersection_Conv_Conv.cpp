/*
 * Decides whether two moving convex polygons meet within a step, and when. Test projects both
 * outlines onto the axes of A and then of B, and each axis can only narrow one shared time window,
 * from tEnter to tExit. It gives up once that window is empty or opens after dt. Otherwise the
 * window's start becomes toi, and the normals come from the axis that last set tEnter.
 */
#include "physics/CIntersection_Conv_Conv.hpp"

#include "engine/VectorMath.hpp"

#include <algorithm>
#include <vector>

namespace
{
struct Range
{
    float min = 0.f;
    float max = 0.f;
};

// `first` makes the first vertex replace the initial zeros, so a polygon lying wholly at positive
// values is not stretched down to 0. An empty list gives 0 to 0.
Range Project(const std::vector<sf::Vector2f>& vertices, const sf::Vector2f& axis)
{
    Range range;
    bool first = true;
    for (const sf::Vector2f& p : vertices)
    {
        const float value = p.x * axis.x + p.y * axis.y;
        if (first || value < range.min)
            range.min = value;
        if (first || value > range.max)
            range.max = value;
        first = false;
    }
    return range;
}
} // namespace

CIntersection_Conv_Conv::CIntersection_Conv_Conv(const CConvex_Shape* a, const CConvex_Shape* b,
                                                 sf::Vector2f relativeVelocity_, float dt_)
    : convexA(a)
    , convexB(b)
    , relativeVelocity(relativeVelocity_)
    , dt(dt_)
{
}

CIntersection_Conv_Conv::~CIntersection_Conv_Conv() = default;

// Separating axes over time: on every axis the projections of A and B either overlap or
// close in at the relative speed along the axis. The latest entry time over the axes is
// the time of impact, provided it comes before the earliest exit time and before dt.
bool CIntersection_Conv_Conv::Test()
{
    const std::vector<sf::Vector2f> verticesA = convexA->GetWorldVertices();
    const std::vector<sf::Vector2f> verticesB = convexB->GetWorldVertices();
    std::vector<sf::Vector2f> axes = convexA->GetAxes();
    // Taken before B's axes are appended, since an axis's index against this count decides the
    // signs of the normals.
    const std::size_t axesOfA = axes.size();
    const std::vector<sf::Vector2f> axesB = convexB->GetAxes();
    axes.insert(axes.end(), axesB.begin(), axesB.end());

    float tEnter = 0.f;
    float tExit = 1e9f;
    for (std::size_t i = 0; i < axes.size(); ++i)
    {
        const sf::Vector2f& n = axes[i];
        const bool axisOfA = i < axesOfA;
        const float vn = relativeVelocity.x * n.x + relativeVelocity.y * n.y;
        const Range a = Project(verticesA, n);
        const Range b = Project(verticesB, n);

        auto enterAt = [&](float t)
        {
            // On equal times the later axis sets the normals, so B's axes win over A's.
            if (t >= tEnter)
            {
                tEnter = t;
                normalA = axisOfA ? -n : n;
                normalB = axisOfA ? n : -n;
            }
        };

        // B lies below A, so only a positive vn closes the gap. With A on 5 to 7, B on 0 to 2 and
        // vn 10, they meet at 3 / 10 = 0.3 and part at 7 / 10 = 0.7. The axis's length cancels in
        // these quotients.
        if (a.min > b.max)
        {
            if (vn <= 0.f)
                return false;
            enterAt((a.min - b.max) / vn);
            if (dt < tEnter)
                return false;
            tExit = std::min(tExit, (a.max - b.min) / vn);
            if (tEnter > tExit)
                return false;
        }
        else if (b.min > a.max)
        {
            // The mirrored case: vn and both differences are negative, so the times still come out
            // positive.
            if (vn >= 0.f)
                return false;
            enterAt((a.max - b.min) / vn);
            if (dt < tEnter)
                return false;
            tExit = std::min(tExit, (a.min - b.max) / vn);
            if (tEnter > tExit)
                return false;
        }
        else
        {
            // Already overlapping here, so this axis can only bring the exit forward; with vn 0 it
            // sets no limit.
            if (vn > 0.f)
                tExit = std::min(tExit, (a.max - b.min) / vn);
            else if (vn < 0.f)
                tExit = std::min(tExit, (a.min - b.max) / vn);
            if (tExit < tEnter)
                return false;
        }
    }

    // Written only on success: after a false return toi keeps its old value, though the normals
    // may have changed.
    toi = tEnter;
    vorn::Normalize(normalA);
    vorn::Normalize(normalB);
    return true;
}
