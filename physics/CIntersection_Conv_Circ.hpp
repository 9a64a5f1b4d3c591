#ifndef PHYSICS_CINTERSECTION_CONV_CIRC_HPP
#define PHYSICS_CINTERSECTION_CONV_CIRC_HPP

#include "physics/CBounding_Circle.hpp"
#include "physics/CConvex_Shape.hpp"

#include <SFML/System/Vector2.hpp>

/// Swept test of a circle against a convex polygon. The search covers one second of relative
/// motion; the time found is then held against dt.
class CIntersection_Conv_Circ
{
public:
    CIntersection_Conv_Circ() = default;
    CIntersection_Conv_Circ(const CConvex_Shape* convex, const CBounding_Circle* circle, sf::Vector2f relativeVelocity,
                            float dt);
    virtual ~CIntersection_Conv_Circ();

    /// True when the circle touches the polygon at a time below dt (0 when touching now).
    bool Test();

    /// Unit normal from the polygon's closest point toward the circle at the time of impact.
    sf::Vector2f normal;
    /// From the circle's nearest point to the polygon's closest point at the time of impact.
    sf::Vector2f contact;
    float toi = -1.f;
    /// Inputs, not owned.
    const CConvex_Shape* convex = nullptr;
    const CBounding_Circle* circle = nullptr;
    /// Velocity of the circle's body minus velocity of the polygon's body.
    sf::Vector2f relativeVelocity;
    float dt = 0.f;
};

#endif
