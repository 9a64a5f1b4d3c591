/*
 * Keeps the radius and centre exactly as passed, in design-space pixels.
 */
#include "physics/CBounding_Circle.hpp"

CBounding_Circle::CBounding_Circle(float radius_, float centreX_, float centreY_)
    : radius(radius_)
    , centreX(centreX_)
    , centreY(centreY_)
{
}

CBounding_Circle::~CBounding_Circle() = default;
