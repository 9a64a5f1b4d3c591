/*
 * Checks the three swept intersection tests, circle with circle, polygon with circle and polygon
 * with polygon, and the polygon geometry they build on. Each case constructs a record from two
 * shapes, the second shape's velocity relative to the first and a time step, then calls Test,
 * which returns whether they touch and fills in the time of impact and the normals. The result
 * fields are read only after a touch has been confirmed. The three kinds differ in how they report
 * an existing overlap and in whether a touch exactly at the end of the step counts, so their
 * tables can't be merged.
 */
#include "physics/CIntersection_Circ_Circ.hpp"
#include "physics/CIntersection_Conv_Circ.hpp"
#include "physics/CIntersection_Conv_Conv.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// ----- circle against circle -----

struct CircCircCase
{
    std::string name;
    sf::Vector2f centreB; // A is a circle of radius 1 at the origin, B has radius 1
    // Velocity of B as seen from A: a B on the right approaches with a negative x.
    sf::Vector2f relativeVelocity;
    float dt;
    bool touches;
    float toi; // checked when touching
};

class CircCirc : public ::testing::TestWithParam<CircCircCase>
{
};

TEST_P(CircCirc, Sweep)
{
    const CircCircCase c = GetParam();
    const CBounding_Circle a(1.f, 0.f, 0.f);
    const CBounding_Circle b(1.f, c.centreB.x, c.centreB.y);
    CIntersection_Circ_Circ test(&a, &b, c.relativeVelocity, c.dt);
    // ASSERT ends the case on a wrong answer, so the time is not compared for a touch that was not
    // expected.
    ASSERT_EQ(test.Test(), c.touches);
    if (c.touches)
    {
        EXPECT_NEAR(test.toi, c.toi, 1e-5f);
    }
}

// Circles that overlap at the start report -1, even when moving apart, and the overlap limit is
// 0.00001 beyond the summed radii. Head on, the gap of 10 - 2 = 8 closes at speed 8 after 1
// second; a step of 1.0001 finds it and a step of exactly 1 does not. Diagonally, a distance of 5
// leaves a gap of 3 at speed 5, which gives 0.6. The grazing circle passes at a distance of 2, the
// summed radii, and touches at its closest point after 10 / 8 = 1.25.
INSTANTIATE_TEST_SUITE_P(
    Table, CircCirc,
    ::testing::Values(CircCircCase{"OverlapAtRest", {1.5f, 0.f}, {0.f, 0.f}, 0.016f, true, -1.f},
                      CircCircCase{"JustInsideTheTolerance", {2.000009f, 0.f}, {0.f, 0.f}, 0.016f, true, -1.f},
                      CircCircCase{"ToleranceApartAtRest", {2.00001f, 0.f}, {0.f, 0.f}, 0.016f, false, 0.f},
                      CircCircCase{"OverlapWhileMovingApart", {1.f, 1.f}, {5.f, 5.f}, 0.016f, true, -1.f},
                      CircCircCase{"CloseButMovingApart", {2.001f, 0.f}, {1.f, 0.f}, 10.f, false, 0.f},
                      CircCircCase{"SideBySideMotion", {2.001f, 0.f}, {0.f, 7.f}, 10.f, false, 0.f},
                      CircCircCase{"HeadOnWithinStep", {10.f, 0.f}, {-8.f, 0.f}, 1.0001f, true, 1.f},
                      CircCircCase{"HeadOnExactlyAtStepEnd", {10.f, 0.f}, {-8.f, 0.f}, 1.f, false, 0.f},
                      CircCircCase{"HeadOnAfterStep", {10.f, 0.f}, {-8.f, 0.f}, 0.5f, false, 0.f},
                      CircCircCase{"Diagonal", {3.f, 4.f}, {-3.f, -4.f}, 1.f, true, 0.6f},
                      CircCircCase{"PassesBy", {10.f, 3.f}, {-20.f, 0.f}, 1.f, false, 0.f},
                      CircCircCase{"GrazesInPassing", {10.f, 2.f}, {-8.f, 0.f}, 2.f, true, 1.25f}),
    [](const auto& info) { return info.param.name; });

TEST(CircCircRecord, NormalAndCorrection)
{
    const CBounding_Circle a(1.f, 0.f, 0.f);
    const CBounding_Circle moving(1.f, 3.f, 4.f);
    // After 0.6 seconds the moving centre is at (1.2, 1.6), 2 away from A. Dividing by that
    // distance gives the unit normal (0.6, 0.8).
    CIntersection_Circ_Circ approach(&a, &moving, {-3.f, -4.f}, 1.f);
    ASSERT_TRUE(approach.Test());
    EXPECT_NEAR(approach.normal.x, 0.6f, 1e-6f);
    EXPECT_NEAR(approach.normal.y, 0.8f, 1e-6f);

    // Overlapping: the raw centre difference and the push that separates them.
    const CBounding_Circle overlapping(1.f, 0.f, 1.5f);
    CIntersection_Circ_Circ overlap(&a, &overlapping, {0.f, 0.f}, 1.f);
    ASSERT_TRUE(overlap.Test());
    EXPECT_EQ(overlap.toi, -1.f);
    EXPECT_EQ(overlap.normal, sf::Vector2f(0.f, 1.5f));
    // The centres are 1.5 apart and the radii add up to 2, so a push of 0.5 along y is left. For
    // an overlap the normal has length 1.5 and must not be used as a unit vector.
    EXPECT_NEAR(overlap.contact.y, 0.5f, 1e-6f);
}

// ----- convex polygon against circle -----

CConvex_Shape Square(float halfSide, sf::Vector2f position = {0.f, 0.f}, float angle = 0.f)
{
    // The first corner is the one at minus halfSide on both axes; the world vertex test at the end
    // depends on this order.
    CConvex_Shape square({{-halfSide, -halfSide}, {halfSide, -halfSide}, {halfSide, halfSide}, {-halfSide, halfSide}});
    square.position = position;
    square.angle = angle;
    return square;
}

struct ConvCircCase
{
    std::string name;
    float squareAngle; // a square of half side 1 at the origin
    sf::Vector2f centre;
    float radius;
    sf::Vector2f relativeVelocity;
    float dt;
    bool touches;
    // Shapes that already touch give 0 here, not the -1 of two circles.
    float toi;
};

class ConvCirc : public ::testing::TestWithParam<ConvCircCase>
{
};

TEST_P(ConvCirc, Sweep)
{
    const ConvCircCase c = GetParam();
    const CConvex_Shape square = Square(1.f, {0.f, 0.f}, c.squareAngle);
    const CBounding_Circle circle(c.radius, c.centre.x, c.centre.y);
    CIntersection_Conv_Circ test(&square, &circle, c.relativeVelocity, c.dt);
    ASSERT_EQ(test.Test(), c.touches);
    if (c.touches)
    {
        EXPECT_NEAR(test.toi, c.toi, 1e-5f);
    }
}

// The circle's centre starts 2 * sqrt(2) from the corner at (1, 1) and closes in at that same
// speed. Contact comes one radius earlier, at 1 - 1 / (2 * sqrt(2)), about 0.646.
const float cornerTime = 1.f - 1.f / (2.f * std::sqrt(2.f));

INSTANTIATE_TEST_SUITE_P(
    Table, ConvCirc,
    ::testing::Values(
        ConvCircCase{"CentreInside", 0.f, {0.2f, 0.3f}, 0.1f, {0.f, 0.f}, 0.016f, true, 0.f},
        ConvCircCase{"OverlapsAnEdge", 0.f, {1.5f, 0.f}, 1.f, {0.f, 0.f}, 0.016f, true, 0.f},
        ConvCircCase{"TouchesAnEdgeExactly", 0.f, {2.f, 0.f}, 1.f, {0.f, 0.f}, 0.016f, true, 0.f},
        ConvCircCase{"ApartAtRest", 0.f, {2.5f, 0.f}, 1.f, {0.f, 0.f}, 10.f, false, 0.f},
        ConvCircCase{"HitsAnEdge", 0.f, {3.f, 0.5f}, 1.f, {-2.f, 0.f}, 1.f, true, 0.5f},
        ConvCircCase{"HitsAnEdgeExactlyAtStepEnd", 0.f, {3.f, 0.5f}, 1.f, {-2.f, 0.f}, 0.5f, false, 0.f},
        ConvCircCase{"HitsACorner", 0.f, {3.f, 3.f}, 1.f, {-2.f, -2.f}, 1.f, true, cornerTime},
        ConvCircCase{"MovesAway", 0.f, {3.f, 0.5f}, 1.f, {2.f, 0.f}, 1.f, false, 0.f},
        ConvCircCase{"SearchCoversOneSecondOnly", 0.f, {5.f, 0.5f}, 1.f, {-2.f, 0.f}, 5.f, false, 0.f},
        // A circle grazing the line of the bottom edge while sliding along it meets the corner
        // only when it gets there, not at once.
        ConvCircCase{"SlidesAlongAnEdgeLineIntoTheCorner", 0.f, {3.f, -2.f}, 1.f, {-4.f, 0.f}, 1.f, true, 0.5f},
        ConvCircCase{"SlidesAlongAnEdgeLineFarAway", 0.f, {30.f, -2.f}, 1.f, {-4.f, 0.f}, 1.f, false, 0.f},
        // Turned by 45 degrees the corner reaches x = 1.414.
        ConvCircCase{"TurnedSquareCornerApart", 45.f, {2.f, 0.f}, 0.5f, {0.f, 0.f}, 1.f, false, 0.f},
        ConvCircCase{"TurnedSquareCornerTouching", 45.f, {2.f, 0.f}, 0.6f, {0.f, 0.f}, 1.f, true, 0.f}),
    [](const auto& info) { return info.param.name; });

TEST(ConvCircRecord, CornerHitNormalPointsFromTheCornerToTheCircle)
{
    const CConvex_Shape square = Square(1.f);
    const CBounding_Circle circle(1.f, 3.f, 3.f);
    CIntersection_Conv_Circ test(&square, &circle, {-2.f, -2.f}, 1.f);
    ASSERT_TRUE(test.Test());
    // The circle comes in along the diagonal, so the normal is (1, 1) scaled to unit length. The
    // contact stays near zero for this hit, which starts without an overlap.
    EXPECT_NEAR(test.normal.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(test.normal.y, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(test.contact.x, 0.f, 1e-4f);
    EXPECT_NEAR(test.contact.y, 0.f, 1e-4f);
}

TEST(ConvCircRecord, EmptyPolygonTouchesNothing)
{
    // A polygon without vertices has no edge to meet and no inside, so even a circle moving across
    // its position gives no touch.
    const CConvex_Shape empty;
    const CBounding_Circle circle(1.f, 0.f, 0.f);
    CIntersection_Conv_Circ test(&empty, &circle, {1.f, 0.f}, 1.f);
    EXPECT_FALSE(test.Test());
}

// ----- convex polygon against convex polygon -----

struct ConvConvCase
{
    std::string name;
    sf::Vector2f positionB; // two squares of half side 1, A at the origin
    sf::Vector2f relativeVelocity;
    float dt;
    bool touches;
    float toi;
};

class ConvConv : public ::testing::TestWithParam<ConvConvCase>
{
};

TEST_P(ConvConv, Sweep)
{
    const ConvConvCase c = GetParam();
    const CConvex_Shape a = Square(1.f);
    const CConvex_Shape b = Square(1.f, c.positionB);
    CIntersection_Conv_Conv test(&a, &b, c.relativeVelocity, c.dt);
    ASSERT_EQ(test.Test(), c.touches);
    if (c.touches)
    {
        EXPECT_NEAR(test.toi, c.toi, 1e-6f);
    }
}

// The squares touch once their extents overlap on both axes, so the later entry decides. In the
// diagonal case x enters at 2 / 4 = 0.5 and y at 1.5 / 4 = 0.375, which gives 0.5. In the case
// that leaves one axis first, y already overlaps but separates after 0.5 / 4 = 0.125, before x
// enters at 0.5, so there is no moment with both.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvConv,
    ::testing::Values(ConvConvCase{"OverlapAtRest", {1.f, 1.f}, {0.f, 0.f}, 0.016f, true, 0.f},
                      ConvConvCase{"ApartAtRest", {3.f, 0.f}, {0.f, 0.f}, 10.f, false, 0.f},
                      ConvConvCase{"ClosesInWithinStep", {4.f, 0.f}, {-4.f, 0.f}, 1.f, true, 0.5f},
                      // the record accepts an entry at dt itself; the world then wants toi < dt
                      ConvConvCase{"EntersAtStepEnd", {4.f, 0.f}, {-4.f, 0.f}, 0.5f, true, 0.5f},
                      ConvConvCase{"EntersAfterStep", {4.f, 0.f}, {-4.f, 0.f}, 0.4f, false, 0.f},
                      ConvConvCase{"MovesAway", {4.f, 0.f}, {4.f, 0.f}, 10.f, false, 0.f},
                      ConvConvCase{"PassesBy", {4.f, 3.f}, {-4.f, 0.f}, 10.f, false, 0.f},
                      ConvConvCase{"LeavesOneAxisBeforeEnteringTheOther", {4.f, 1.5f}, {-4.f, 4.f}, 10.f, false, 0.f},
                      ConvConvCase{"DiagonalEntry", {4.f, 3.5f}, {-4.f, -4.f}, 10.f, true, 0.5f}),
    [](const auto& info) { return info.param.name; });

TEST(ConvConvRecord, NormalsFaceEachOther)
{
    const CConvex_Shape a = Square(1.f);
    const CConvex_Shape b = Square(1.f, {4.f, 0.f});
    CIntersection_Conv_Conv test(&a, &b, {-4.f, 0.f}, 1.f);
    ASSERT_TRUE(test.Test());
    // Both squares share the entry axis; the later one (B's) sets the normals on a tie.
    EXPECT_EQ(test.normalA, sf::Vector2f(1.f, 0.f));
    EXPECT_EQ(test.normalB, sf::Vector2f(-1.f, 0.f));
}

TEST(ConvexShape, OneAxisPerEdgeDirection)
{
    // Parallel edges share an axis, so a square's four edges need two, and neither position nor
    // angle changes that. A triangle has no parallel edges and keeps three.
    EXPECT_EQ(Square(1.f).GetAxes().size(), 2u);
    EXPECT_EQ(Square(1.f, {5.f, 5.f}, 30.f).GetAxes().size(), 2u);
    const CConvex_Shape triangle({{0.f, 0.f}, {2.f, 0.f}, {0.f, 2.f}});
    EXPECT_EQ(triangle.GetAxes().size(), 3u);
    // The radius is measured from the shape's own origin, not from its centre of mass: the
    // farthest vertices, (2, 0) and (0, 2), are 2 away.
    EXPECT_FLOAT_EQ(triangle.GetRadius(), 2.f);
}

TEST(ConvexShape, WorldVerticesAreTurnedThenMoved)
{
    // The position is far from the origin so that the order shows. Moving first would put the
    // corner at (9, 19), and a quarter turn would then swing it to (-19, 9) instead of (11, 19).
    const CConvex_Shape square = Square(1.f, {10.f, 20.f}, 90.f);
    const auto world = square.GetWorldVertices();
    ASSERT_EQ(world.size(), 4u);
    // (-1, -1) turned a quarter clockwise on screen is (1, -1).
    EXPECT_EQ(world[0], sf::Vector2f(11.f, 19.f));
}

} // namespace
