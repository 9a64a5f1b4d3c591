#include "physics/MathsManager.hpp"

#include <cmath>

namespace
{
// The cosines of the whole degrees 0 to 90, as float(cos(i * 3.14159 / 180.0)) in double precision,
// the value of pi the game was tuned with, not a more precise one; 0, 60 and 90 exact. Written out
// rather than computed: the C libraries of Linux and Windows may round cos differently in the last
// bit, and the same replay must play the same game on both.
constexpr std::array<float, MathsManager::TABLE_SIZE> CosineTable = {
    1.0f,          0.99984771f,   0.999390841f, 0.99862951f,  0.997564077f, 0.99619472f,   0.994521916f,  0.992546141f,
    0.990268111f,  0.987688363f,  0.984807789f, 0.981627226f, 0.978147626f, 0.974370122f,  0.970295787f,  0.965925872f,
    0.961261749f,  0.956304848f,  0.9510566f,   0.945518672f, 0.939692736f, 0.933580518f,  0.927183986f,  0.920504987f,
    0.913545609f,  0.906307936f,  0.898794234f, 0.891006708f, 0.882947803f, 0.874619901f,  0.866025627f,  0.857167542f,
    0.848048329f,  0.83867085f,   0.829037845f, 0.819152355f, 0.809017301f, 0.79863584f,   0.788011074f,  0.777146339f,
    0.766044796f,  0.754709959f,  0.743145227f, 0.731354117f, 0.719340265f, 0.707107246f,  0.694658875f,  0.681998849f,
    0.66913116f,   0.656059563f,  0.642788172f, 0.629320979f, 0.615662098f, 0.601815641f,  0.5877859f,    0.573577106f,
    0.559193611f,  0.544639766f,  0.529919982f, 0.515038848f, 0.5f,         0.484810412f,  0.469472378f,  0.453991324f,
    0.438371986f,  0.422619134f,  0.406737536f, 0.39073205f,  0.374607533f, 0.358368903f,  0.342021108f,  0.325569153f,
    0.309018016f,  0.292372733f,  0.275638402f, 0.258820117f, 0.241922989f, 0.224952161f,  0.207912818f,  0.190810144f,
    0.173649341f,  0.156435639f,  0.139174297f, 0.121870555f, 0.104529694f, 0.0871569887f, 0.0697577372f, 0.0523372367f,
    0.0349007919f, 0.0174537189f, 0.0f,
};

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
    : m_cosines(CosineTable)
{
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
