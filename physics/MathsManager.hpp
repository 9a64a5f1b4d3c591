#ifndef PHYSICS_MATHSMANAGER_HPP
#define PHYSICS_MATHSMANAGER_HPP

#include <SFML/System/Vector2.hpp>

#include <array>

/// A 2 × 2 rotation matrix; with y pointing down, a positive angle turns clockwise on screen.
struct CRotation_Matrix
{
    float m00 = 1.f;
    float m01 = 0.f;
    float m10 = 0.f;
    float m11 = 1.f;

    /// (m00·x + m01·y, m10·x + m11·y).
    sf::Vector2f Apply(const sf::Vector2f& point) const;
};

/// The game's degree-based trigonometry: a table of the cosines of the whole degrees 0 to 90.
/// Angles are truncated to whole degrees. Creating it (on first use) seeds vorn::Random with
/// the calendar time.
class MathsManager
{
public:
    static constexpr int TABLE_SIZE = 91;

    static MathsManager& Instance();

    MathsManager(const MathsManager&) = delete;
    MathsManager& operator=(const MathsManager&) = delete;
    virtual ~MathsManager();

    /// Cosine of the whole part of `degrees` (any sign, any turn count).
    float Cos(float degrees) const;
    /// Sine of the whole part of `degrees`.
    float Sin(float degrees) const;
    /// The matrix ((Cos, -Sin), (Sin, Cos)) of `degrees`.
    CRotation_Matrix RotationMatrix(float degrees) const;
    /// Table entry i (0 to 90): the cosine of i degrees.
    float TableEntry(int i) const;

private:
    MathsManager();

    std::array<float, TABLE_SIZE> m_cosines{};
};

#endif
