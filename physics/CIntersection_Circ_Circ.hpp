#ifndef PHYSICS_CINTERSECTION_CIRC_CIRC_HPP
#define PHYSICS_CINTERSECTION_CIRC_CIRC_HPP

#include "physics/CBounding_Circle.hpp"

#include <SFML/System/Vector2.hpp>

/// Swept test of two circles moving with a constant relative velocity: do they touch now or
/// within dt seconds, and when. Fill the inputs, run Test(), read `toi`.
class CIntersection_Circ_Circ
{
public:
    CIntersection_Circ_Circ() = default;
    CIntersection_Circ_Circ(const CBounding_Circle* a, const CBounding_Circle* b, sf::Vector2f relativeVelocity,
                            float dt);
    virtual ~CIntersection_Circ_Circ();

    /// True when the circles overlap now (`toi` stays -1) or touch at a time below dt (`toi`).
    bool Test();

    /// Direction from A's centre to B's centre (not normalised when already overlapping).
    sf::Vector2f normal;
    /// Time of impact in seconds; -1 when the circles already overlap.
    float toi = -1.f;
    /// Correction R·n̂ − d when overlapping.
    sf::Vector2f contact;
    /// Inputs, not owned.
    const CBounding_Circle* circleA = nullptr;
    const CBounding_Circle* circleB = nullptr;
    /// Velocity of B's body minus velocity of A's body.
    sf::Vector2f relativeVelocity;
    float dt = 0.f;
};

#endif
