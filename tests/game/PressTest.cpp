// A press lifts the creature whose picture is drawn under the pointer, the one in front where
// pictures overlap, whatever their list order and wherever their centres lie; only where the
// pointer is on no picture does the nearest colour sensor's circle take it (fixture pictures:
// warriors 40 x 60 with their 10 x 10 corners see-through and their depth at their centre, Agas
// 40 x 40 with their depth at their feet, 20 below their centre; sensors of radius 30).

#include "PlayHarness.hpp"

#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "game/PlayCodes.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace PlayHarness;

namespace
{

struct Placed
{
    bool aga;
    int colour;
    sf::Vector2f centre;
    /// Index of the warrior this one is stacked on, or -1.
    int ridesOn = -1;
};

struct PressCase
{
    std::string name;
    std::vector<Placed> creatures;
    sf::Vector2f press;
    /// The creature the press lifts.
    std::size_t front;
};

std::ostream& operator<<(std::ostream& out, const PressCase& c)
{
    return out << c.name;
}

/// Three warriors of three colours one above the other, 10 apart, listed in the order `depths`
/// gives; the press is on the centre of the one furthest back, inside all three, so the old
/// nearest-centre rule would take the one behind.
PressCase ThreeWarriors(std::array<int, 3> depths)
{
    PressCase c;
    const int colours[3] = {Colour::Orange, Colour::Blue, Colour::Green};
    for (std::size_t i = 0; i < 3; ++i)
    {
        c.creatures.push_back({false, colours[i], {400.f, 300.f + 10.f * static_cast<float>(depths[i])}});
        c.name += std::to_string(depths[i]);
        if (depths[i] == 2)
            c.front = i;
    }
    c.name = "warriors_listed_by_depth_" + c.name;
    c.press = sf::Vector2f(400.f, 300.f);
    return c;
}

std::vector<PressCase> Cases()
{
    std::vector<PressCase> cases;
    std::array<int, 3> depths = {0, 1, 2};
    do
        cases.push_back(ThreeWarriors(depths));
    while (std::next_permutation(depths.begin(), depths.end()));

    // An Aga whose feet are below the warrior's centre stands in front of it, and the other way.
    cases.push_back({"aga_in_front_of_a_warrior",
                     {{false, Colour::Orange, {400.f, 315.f}}, {true, Colour::Blue, {400.f, 300.f}}},
                     {400.f, 312.f},
                     1});
    cases.push_back({"warrior_in_front_of_an_aga",
                     {{true, Colour::Blue, {400.f, 280.f}}, {false, Colour::Orange, {400.f, 310.f}}},
                     {400.f, 285.f},
                     1});
    // A rider stands 35 above the warrior carrying it and is drawn behind it: where the two
    // overlap, the carrier (and the stack with it) is lifted, even nearer the rider's centre.
    cases.push_back({"stack_carrier_in_front_of_its_rider",
                     {{false, Colour::Orange, {400.f, 300.f}}, {false, Colour::Blue, {400.f, 300.f}, 0}},
                     {400.f, 278.f},
                     0});
    // Only the rider is under a press above the carrier's circle.
    cases.push_back({"rider_alone_above_its_carrier",
                     {{false, Colour::Orange, {400.f, 300.f}}, {false, Colour::Blue, {400.f, 300.f}, 0}},
                     {400.f, 245.f},
                     1});
    // On the edge of a picture behind, inside the circle of a neighbour drawn in front whose
    // picture does not reach the pointer: the picture is what counts.
    cases.push_back({"picture_beside_a_larger_circle_in_front",
                     {{false, Colour::Orange, {400.f, 300.f}}, {false, Colour::Blue, {440.f, 305.f}}},
                     {415.f, 300.f},
                     0});
    cases.push_back({"picture_beside_a_larger_circle_listed_first",
                     {{false, Colour::Blue, {440.f, 305.f}}, {false, Colour::Orange, {400.f, 300.f}}},
                     {415.f, 300.f},
                     1});
    // The see-through corner of the one in front shows the one behind, and that is what a press
    // there lifts.
    cases.push_back({"through_the_see_through_corner_of_the_one_in_front",
                     {{false, Colour::Orange, {400.f, 300.f}}, {false, Colour::Green, {430.f, 340.f}}},
                     {415.f, 315.f},
                     0});
    // An Aga's picture over a warrior's: the Aga, although the warrior's centre is nearer.
    cases.push_back({"aga_picture_over_the_warrior_centre",
                     {{false, Colour::Orange, {400.f, 300.f}}, {true, Colour::Blue, {400.f, 320.f}}},
                     {400.f, 302.f},
                     1});
    // Between two pictures, on neither: the forgiving circle takes the nearer sensor, not the one
    // drawn in front.
    cases.push_back({"between_pictures_the_nearest_circle",
                     {{false, Colour::Orange, {400.f, 300.f}}, {false, Colour::Blue, {452.f, 305.f}}},
                     {423.f, 301.f},
                     0});
    cases.push_back({"between_pictures_the_nearest_circle_other_side",
                     {{false, Colour::Orange, {400.f, 300.f}}, {false, Colour::Blue, {452.f, 305.f}}},
                     {428.f, 303.f},
                     1});
    return cases;
}

class PressTest : public PlayTest, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(PressTest, LiftsTheCreatureDrawnUnderThePointer)
{
    const PressCase& c = GetParam();
    StartGame(2);
    HoldClock(true);
    std::vector<CDynamic_Object*> bodies;
    for (const Placed& placed : c.creatures)
    {
        if (placed.aga)
            bodies.push_back(game.GetPlay()->SpawnAga(placed.colour, placed.centre.x, placed.centre.y, 1.f, 0.f));
        else
            bodies.push_back(game.GetPlay()->SpawnLittle(placed.colour, placed.centre.x, placed.centre.y));
        if (placed.ridesOn >= 0)
            static_cast<CLittle*>(bodies[static_cast<std::size_t>(placed.ridesOn)])
                ->PutOnTop(static_cast<CLittle*>(bodies.back()));
    }
    // Riders take their place on their carriers in the first frame.
    Frames(2);

    MoveMouse(c.press.x, c.press.y);
    PressLeft();
    Frame();
    EXPECT_EQ(bodies[c.front], game.GetPlay()->GetGrabbed());
    ReleaseLeft();
    Frame();
}

INSTANTIATE_TEST_SUITE_P(Overlaps, PressTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

} // namespace
