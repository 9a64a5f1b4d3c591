/*
 * Checks the cosine table behind MathsManager and the Cos, Sin and RotationMatrix calls that rest
 * on it. Expected values are recomputed here with the same rounded pi, 3.14159, so table entries
 * can be compared exactly. The angle cases cover signs, folding, truncation and turns beyond 360
 * degrees, and the rotation tests tie the matrix back to Cos and Sin.
 */
#include "physics/MathsManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

const MathsManager& Maths()
{
    return MathsManager::Instance();
}

TEST(MathsManagerTable, ExactEntriesAndTheGamesOwnPi)
{
    // The formula with the rounded pi would give about 0.50000077 at 60 and 0.0000013 at 90, so
    // these entries must hold exact values, not its results.
    EXPECT_EQ(Maths().TableEntry(0), 1.0f);
    EXPECT_EQ(Maths().TableEntry(60), 0.5f);
    EXPECT_EQ(Maths().TableEntry(90), 0.0f);
    for (int i : {1, 30, 45, 89})
        EXPECT_EQ(Maths().TableEntry(i), static_cast<float>(std::cos(i * 3.14159 / 180.0))) << i;
    // Near 90 degrees the rounded pi shows in the float: the table is not the precise cosine.
    EXPECT_NE(Maths().TableEntry(89), static_cast<float>(std::cos(89 * 3.14159265358979323846 / 180.0)));
}

struct AngleCase
{
    float degrees;
    float cosine;
    float sine;
};

class MathsManagerAngles : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P(MathsManagerAngles, CosAndSinFollowTheTable)
{
    const AngleCase c = GetParam();
    EXPECT_FLOAT_EQ(Maths().Cos(c.degrees), c.cosine) << c.degrees;
    EXPECT_FLOAT_EQ(Maths().Sin(c.degrees), c.sine) << c.degrees;
}

// Expected table value for i degrees. Sines use it through the complement: sin 60 is T(30). Do not
// use it for 60 or 90, where the table is exact and the formula is not.
float T(int i)
{
    return static_cast<float>(std::cos(i * 3.14159 / 180.0));
}

INSTANTIATE_TEST_SUITE_P(Table, MathsManagerAngles,
                         ::testing::Values(
                             // half turns fold onto 0 but keep the cosine's sign
                             AngleCase{180.f, -1.f, 0.f}, AngleCase{-180.f, -1.f, 0.f}, AngleCase{540.f, -1.f, 0.f},
                             // whole degrees only, truncated toward zero
                             AngleCase{60.9f, 0.5f, T(30)}, AngleCase{-60.9f, 0.5f, -T(30)}, AngleCase{0.99f, 1.f, 0.f},
                             // full turns and quadrants
                             AngleCase{0.f, 1.f, 0.f}, AngleCase{360.f, 1.f, 0.f}, AngleCase{90.f, 0.f, 1.f},
                             AngleCase{-90.f, 0.f, -1.f}, AngleCase{270.f, 0.f, -1.f}, AngleCase{-30.f, T(30), -0.5f},
                             AngleCase{120.f, -0.5f, T(30)}, AngleCase{-120.f, -0.5f, -T(30)},
                             AngleCase{150.f, -T(30), 0.5f}, AngleCase{-150.f, -T(30), -0.5f},
                             AngleCase{91.f, -T(89), T(1)}, AngleCase{-91.f, -T(89), -T(1)},
                             AngleCase{179.f, -T(1), T(89)},
                             // more than one turn either way
                             AngleCase{-359.9f, T(1), T(89)}, AngleCase{725.f, T(5), T(85)},
                             // 1e10 = 27777777 turns + 280 degrees, i.e. -80
                             AngleCase{1e10f, T(80), -T(10)}));

TEST(MathsManagerAngles, NotANumberCountsAsZero)
{
    // Both inputs are read as 0 degrees, hence cosine 1 and sine 0.
    EXPECT_EQ(Maths().Cos(std::numeric_limits<float>::quiet_NaN()), 1.f);
    EXPECT_EQ(Maths().Sin(std::numeric_limits<float>::infinity()), 0.f);
}

TEST(MathsManagerRotation, QuarterTurnMapsXOntoY)
{
    // Exact comparison works because the entries behind a quarter turn are exactly 0 and 1.
    const sf::Vector2f turned = Maths().RotationMatrix(90.f).Apply(sf::Vector2f(1.f, 0.f));
    EXPECT_EQ(turned, sf::Vector2f(0.f, 1.f));
}

TEST(MathsManagerRotation, EntriesComeFromCosAndSin)
{
    const CRotation_Matrix m = Maths().RotationMatrix(-30.f);
    EXPECT_EQ(m.m00, Maths().Cos(-30.f));
    EXPECT_EQ(m.m01, -Maths().Sin(-30.f));
    EXPECT_EQ(m.m10, Maths().Sin(-30.f));
    EXPECT_EQ(m.m11, Maths().Cos(-30.f));
    const sf::Vector2f p = m.Apply(sf::Vector2f(2.f, 3.f));
    EXPECT_FLOAT_EQ(p.x, m.m00 * 2.f + m.m01 * 3.f);
    EXPECT_FLOAT_EQ(p.y, m.m10 * 2.f + m.m11 * 3.f);
}

} // namespace
