#ifndef PHYSICS_CINTERSECTION_CONV_CONV_HPP
#define PHYSICS_CINTERSECTION_CONV_CONV_HPP

#include "physics/CConvex_Shape.hpp"

#include <SFML/System/Vector2.hpp>

/// Swept separating-axis test of two convex polygons.
class CIntersection_Conv_Conv
{
public:
    CIntersection_Conv_Conv() = default;
    CIntersection_Conv_Conv(const CConvex_Shape* a, const CConvex_Shape* b, sf::Vector2f relativeVelocity, float dt);
    virtual ~CIntersection_Conv_Conv();

    /// True when the polygons overlap now (`toi` 0) or start to within dt (`toi` the entry time,
    /// which may equal dt).
    bool Test();

    /// Unit contact normals of A and of B (opposite each other).
    sf::Vector2f normalA;
    sf::Vector2f normalB;
    float toi = -1.f;
    /// Inputs, not owned.
    const CConvex_Shape* convexA = nullptr;
    const CConvex_Shape* convexB = nullptr;
    /// Velocity of B's body minus velocity of A's body.
    sf::Vector2f relativeVelocity;
    float dt = 0.f;
};

#endif
