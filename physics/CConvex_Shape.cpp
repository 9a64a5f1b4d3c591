/*
 * Turns a polygon's local vertices into world-space vertices and separating axes. The axes are
 * derived from the world vertices, so both follow whatever position and angle hold at the call,
 * and nothing is cached. The bounding radius is worked out only in the vertex constructor, so
 * later edits to the vertices leave it unchanged.
 */
#include "physics/CConvex_Shape.hpp"

#include "physics/MathsManager.hpp"

#include "engine/VectorMath.hpp"

#include <cmath>
#include <utility>

CConvex_Shape::CConvex_Shape(std::vector<sf::Vector2f> localVertices)
    : vertices(std::move(localVertices))
{
    for (const sf::Vector2f& vertex : vertices)
    {
        const float distance = vorn::Length(vertex);
        if (distance > boundingRadius)
            boundingRadius = distance;
    }
}

CConvex_Shape::~CConvex_Shape() = default;

float CConvex_Shape::GetRadius() const
{
    return boundingRadius;
}

std::vector<sf::Vector2f> CConvex_Shape::GetWorldVertices() const
{
    const CRotation_Matrix rotation = MathsManager::Instance().RotationMatrix(angle);
    std::vector<sf::Vector2f> world;
    world.reserve(vertices.size());
    for (const sf::Vector2f& vertex : vertices)
        world.push_back(rotation.Apply(vertex) + position);
    return world;
}

std::vector<sf::Vector2f> CConvex_Shape::GetAxes() const
{
    const std::vector<sf::Vector2f> world = GetWorldVertices();
    std::vector<sf::Vector2f> axes;
    const std::size_t count = world.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // The modulo closes the polygon: the last edge runs back to vertex 0.
        sf::Vector2f edge = world[(i + 1) % count] - world[i];
        vorn::Normalize(edge);
        const sf::Vector2f axis(edge.y, -edge.x);

        // Parallel edges (a rectangle's opposite sides) give the same axis: keep one.
        bool parallelListed = false;
        for (const sf::Vector2f& listed : axes)
        {
            // For unit axes this cross product is the sine of their angle, so opposite directions
            // also count as parallel: (0, -1) and (0, 1) give 0.
            if (std::fabs(axis.x * listed.y - axis.y * listed.x) < 0.00001f)
            {
                parallelListed = true;
                break;
            }
        }
        if (!parallelListed)
            axes.push_back(axis);
    }
    return axes;
}
