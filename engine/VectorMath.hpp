#ifndef VORN_VECTORMATH_HPP
#define VORN_VECTORMATH_HPP

#include <SFML/System/Vector2.hpp>

namespace vorn
{

/// Square root of x² + y², in single precision.
float Length(const sf::Vector2f& v);

/// Scales v to unit length and returns its former length. A vector shorter than 0.00001
/// becomes (0, 0) and 0 is returned, so nothing is ever divided by zero.
float Normalize(sf::Vector2f& v);

/// Divides v by its length unless that length is exactly 0, in which case v stays as it is.
/// Returns the former length. Used by the steering maths, which only guard against zero.
float NormalizeIfNonZero(sf::Vector2f& v);

} // namespace vorn

#endif
