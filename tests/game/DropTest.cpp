// A warrior dropped into a clump stands on the warrior whose picture is drawn under the pointer,
// the one in front where pictures overlap, as a press takes it: never on one hidden behind another,
// nor on a warrior of its own stack, nor on what lies under an Aga's picture. Where the pointer is
// on no picture, it stands on the warrior its body touches (fixture pictures: warriors 40 x 60 with
// their 10 x 10 corners see-through and their depth at their centre, Agas 40 x 40 with their depth
// 20 below their centre). A stack of more than one colour is marked.

#include "PlayHarness.hpp"

#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "game/MixedStackMark.hpp"
#include "game/PlayCodes.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace PlayHarness;

namespace
{

struct Standing
{
    int colour;
    sf::Vector2f centre;
    /// An Aga crossing to the right rather than a warrior.
    bool aga = false;
};

struct DropCase
{
    std::string name;
    std::vector<Standing> standing;
    /// The carried warrior's colour, and whether it carries a rider of its own.
    int colour;
    bool carriesRider;
    sf::Vector2f dropAt;
    /// Index in `standing` of the warrior it lands on; NoWhere when it stands on nobody.
    std::size_t landsOn;
};

constexpr std::size_t NoWhere = static_cast<std::size_t>(-1);

std::ostream& operator<<(std::ostream& out, const DropCase& c)
{
    return out << c.name;
}

/// Three warriors of three colours one above the other, 10 apart, listed in the order `depths`
/// gives; the drop is on the centre of the one furthest back, so the old nearest-centre rule would
/// stand the carried warrior on the one behind.
DropCase ThreeWarriors(std::array<int, 3> depths)
{
    DropCase c{"", {}, Colour::Violet, false, {400.f, 300.f}, 0};
    const int colours[3] = {Colour::Orange, Colour::Blue, Colour::Green};
    for (std::size_t i = 0; i < 3; ++i)
    {
        c.standing.push_back({colours[i], {400.f, 300.f + 10.f * static_cast<float>(depths[i])}});
        c.name += std::to_string(depths[i]);
        if (depths[i] == 2)
            c.landsOn = i;
    }
    c.name = "warriors_listed_by_depth_" + c.name;
    return c;
}

std::vector<DropCase> Cases()
{
    std::vector<DropCase> cases;
    std::array<int, 3> depths = {0, 1, 2};
    do
        cases.push_back(ThreeWarriors(depths));
    while (std::next_permutation(depths.begin(), depths.end()));

    // The clump a player met: a green in front of an orange, centres 7 apart, the drop nearer the
    // orange's centre: the green is where it lands, in either list order.
    cases.push_back({"green_in_front_of_an_orange",
                     {{Colour::Orange, {400.f, 300.f}}, {Colour::Green, {400.f, 307.f}}},
                     Colour::Green,
                     false,
                     {400.f, 298.f},
                     1});
    cases.push_back({"green_in_front_of_an_orange_listed_first",
                     {{Colour::Green, {400.f, 307.f}}, {Colour::Orange, {400.f, 300.f}}},
                     Colour::Green,
                     false,
                     {400.f, 298.f},
                     0});
    // A carried stack: its own rider, 35 above the carrier, is nearer than the warrior below it,
    // 40 above; the carried stack still stands on that warrior.
    cases.push_back({"carried_stack_lands_past_its_own_rider",
                     {{Colour::Blue, {400.f, 300.f}}},
                     Colour::Blue,
                     true,
                     {400.f, 340.f},
                     0});
    // Its body touches both, the one in front nearer the eye, but the pointer is on the picture of
    // the one behind only.
    cases.push_back({"on_the_picture_under_the_pointer_not_the_body_in_front",
                     {{Colour::Orange, {400.f, 300.f}}, {Colour::Green, {400.f, 340.f}}},
                     Colour::Blue,
                     false,
                     {400.f, 290.f},
                     0});
    // The see-through corner of the one in front shows the one behind: that is where it lands.
    cases.push_back({"through_the_see_through_corner_of_the_one_in_front",
                     {{Colour::Orange, {400.f, 300.f}}, {Colour::Green, {430.f, 340.f}}},
                     Colour::Blue,
                     false,
                     {415.f, 315.f},
                     0});
    // An Aga's picture in front of a warrior's: dropped there, the warrior stands on nobody.
    cases.push_back({"on_an_aga_over_a_warrior",
                     {{Colour::Orange, {400.f, 310.f}}, {Colour::Blue, {400.f, 300.f}, true}},
                     Colour::Green,
                     false,
                     {400.f, 300.f},
                     NoWhere});
    // Between pictures, on none: the warrior its body touches.
    cases.push_back({"between_pictures_the_body_it_touches",
                     {{Colour::Orange, {400.f, 300.f}}},
                     Colour::Blue,
                     false,
                     {400.f, 345.f},
                     0});
    return cases;
}

class DropTest : public PlayTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DropTest, StandsOnTheWarriorDrawnUnderThePointer)
{
    const DropCase& c = GetParam();
    StartGame(2);
    HoldClock(true);
    std::vector<CLittle*> standing;
    for (const Standing& placed : c.standing)
    {
        if (placed.aga)
        {
            game.GetPlay()->SpawnAga(placed.colour, placed.centre.x, placed.centre.y, 1.f, 0.f);
            standing.push_back(nullptr);
        }
        else
            standing.push_back(game.GetPlay()->SpawnLittle(placed.colour, placed.centre.x, placed.centre.y));
    }
    const sf::Vector2f from(250.f, 480.f);
    CLittle* carried = game.GetPlay()->SpawnLittle(c.colour, from.x, from.y);
    if (c.carriesRider)
        carried->PutOnTop(game.GetPlay()->SpawnLittle(c.colour, from.x, from.y));
    // Riders take their place on their carriers in the first frame.
    Frames(2);

    Drop(carried->position, c.dropAt);
    EXPECT_EQ(c.landsOn == NoWhere ? nullptr : standing[c.landsOn], carried->GetBelow());
    for (std::size_t i = 0; i < standing.size(); ++i)
    {
        if (i != c.landsOn && standing[i] != nullptr)
        {
            EXPECT_EQ(nullptr, standing[i]->GetAbove()) << "nothing stands on warrior " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clumps, DropTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

// A stack shows its colours while it carries more than one, standing or carried; one of a single
// colour shows none.
class MixedStackTest : public PlayTest
{
};

TEST_F(MixedStackTest, NamesTheColoursOfAStackOfMoreThanOne)
{
    StartGame(2);
    CLittle* bottom = game.GetPlay()->SpawnLittle(Colour::Orange, 300.f, 300.f);
    EXPECT_TRUE(MixedStackColours(*bottom).empty()) << "a lone warrior";
    CLittle* second = game.GetPlay()->SpawnLittle(Colour::Orange, 300.f, 300.f);
    bottom->PutOnTop(second);
    EXPECT_TRUE(MixedStackColours(*bottom).empty()) << "one colour";
    bottom->PutOnTop(game.GetPlay()->SpawnLittle(Colour::Green, 300.f, 300.f));
    second->PutOnTop(game.GetPlay()->SpawnLittle(Colour::Orange, 300.f, 300.f));
    EXPECT_EQ((std::vector<int>{Colour::Orange, Colour::Green}), MixedStackColours(*bottom));
}

} // namespace
