/*
 * Decides whether a centre is in view, where one outside walks back to, and how arrivals on the
 * top edge are spread around the score plate.
 */
#include "game/FieldBounds.hpp"

#include <algorithm>

namespace FieldBounds
{
namespace
{
constexpr float FieldWidth = 800.f;
constexpr float FieldHeight = 600.f;
/// The arrival stretch of the top edge, 200 to 600, and its middle.
constexpr float ArrivalLeft = 200.f;
constexpr float ArrivalMiddle = 400.f;
constexpr float ArrivalRight = 600.f;
} // namespace

bool IsInside(sf::Vector2f at)
{
    return at.x >= Margin && at.x <= FieldWidth - Margin && at.y >= TopMargin && at.y <= FieldHeight - Margin;
}

sf::Vector2f WayIn(sf::Vector2f at)
{
    if (IsInside(at))
        return at;
    const float depth = Margin + WayInDepth;
    // Both axes are clamped, to x 65..735 and y 122..535, so (50, 0) goes to (65, 122).
    return sf::Vector2f(std::clamp(at.x, depth, FieldWidth - depth),
                        std::clamp(at.y, TopMargin + WayInDepth, FieldHeight - depth));
}

float ArrivalX(float x, float edgeY)
{
    if (edgeY > 0.f)
        return x;
    // (252 - 200) / (400 - 200) = 0.26, so x 300 lands on 226; in the right half 400 lands on 548
    // and 500 on 574.
    const float squeeze = (PlateBandLeft - ArrivalLeft) / (ArrivalMiddle - ArrivalLeft);
    if (x < ArrivalMiddle)
        return ArrivalLeft + (x - ArrivalLeft) * squeeze;
    return PlateBandRight + (x - ArrivalMiddle) * (ArrivalRight - PlateBandRight) / (ArrivalRight - ArrivalMiddle);
}
} // namespace FieldBounds
