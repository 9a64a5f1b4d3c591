/*
 * Vector length and two in-place normalisers that differ in how they treat very short vectors.
 */
#include "engine/VectorMath.hpp"

#include <cmath>

namespace vorn
{

float Length(const sf::Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Normalize(sf::Vector2f& v)
{
    const float length = Length(v);
    if (length > 0.00001f)
    {
        const float inverse = 1.0f / length;
        v.x *= inverse;
        v.y *= inverse;
        return length;
    }
    v = sf::Vector2f(0.f, 0.f);
    return 0.f;
}

float NormalizeIfNonZero(sf::Vector2f& v)
{
    const float length = Length(v);
    // A length of 0.000005 is still scaled up to 1 here, where Normalize would give (0, 0).
    if (length != 0.f)
    {
        v.x /= length;
        v.y /= length;
    }
    return length;
}

} // namespace vorn
