#include "physics/MathsManager.hpp"

#include <cmath>

namespace
{
// The table is built with this value of pi, not a more precise one.
constexpr double TABLE_PI = 3.14159;

// The angle reduced as the table lookups need it: whole degrees in (-180, 180), or the flag
// for exactly half a turn (which the reduction folds onto 0).
struct ReducedAngle
{
    int degrees = 0;
    bool halfTurn = false;
};

ReducedAngle Reduce(float degrees)
{
    ReducedAngle reduced;
    // Truncate toward zero, then the remainder of 360 with the sign of the angle. fmod on the
    // truncated value gives the integer remainder exactly and cannot overflow; an angle that is
    // not a number counts as 0.
    if (!std::isfinite(degrees))
        return reduced;
    float a = std::fmod(std::trunc(degrees), 360.f);
    if (std::fabs(a / 180.f) > 1.f)
        a = a < 0.f ? a + 360.f : a - 360.f;
    else if (std::fabs(a / 180.f) == 1.f)
    {
        a = 0.f;
        reduced.halfTurn = true;
    }
    reduced.degrees = static_cast<int>(a);
    return reduced;
}
} // namespace

sf::Vector2f CRotation_Matrix::Apply(const sf::Vector2f& point) const
{
    return sf::Vector2f(m00 * point.x + m01 * point.y, m10 * point.x + m11 * point.y);
}

MathsManager& MathsManager::Instance()
{
    static MathsManager instance;
    return instance;
}

MathsManager::MathsManager()
{
    for (int i = 0; i < TABLE_SIZE; ++i)
        m_cosines[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(i * TABLE_PI / 180.0));
    // These three are exact, whatever the rounding of the formula.
    m_cosines[0] = 1.0f;
    m_cosines[60] = 0.5f;
    m_cosines[90] = 0.0f;
}

MathsManager::~MathsManager() = default;

float MathsManager::TableEntry(int i) const
{
    return m_cosines[static_cast<std::size_t>(i)];
}

float MathsManager::Cos(float degrees) const
{
    const ReducedAngle r = Reduce(degrees);
    const int a = r.degrees;
    if (r.halfTurn)
        return -TableEntry(0);
    if (a >= 0 && a <= 90)
        return TableEntry(a);
    if (a > 90)
        return -TableEntry(180 - a);
    if (a >= -90)
        return TableEntry(-a);
    return -TableEntry(180 + a);
}

float MathsManager::Sin(float degrees) const
{
    const ReducedAngle r = Reduce(degrees);
    const int a = r.degrees;
    if (r.halfTurn)
        return TableEntry(90);
    if (a >= 0 && a <= 90)
        return TableEntry(90 - a);
    if (a > 90)
        return TableEntry(a % 90);
    if (a >= -90)
        return -TableEntry(90 + a);
    return -TableEntry((-a) % 90);
}

CRotation_Matrix MathsManager::RotationMatrix(float degrees) const
{
    CRotation_Matrix matrix;
    const float c = Cos(degrees);
    const float s = Sin(degrees);
    matrix.m00 = c;
    matrix.m01 = -s;
    matrix.m10 = s;
    matrix.m11 = c;
    return matrix;
}
