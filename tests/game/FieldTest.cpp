// Creatures stay where the player can see and press them: nobody arrives under the score plate,
// arrivals walk in past the margin, and calm warriors never walk back out of it.

#include "PlayHarness.hpp"

#include "engine/Entity.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "game/FieldBounds.hpp"
#include "game/PlayCodes.hpp"

#include <map>

using namespace PlayHarness;

namespace
{

// Checks the rules that keep creatures visible, first as plain functions on tables of points, then
// in running games. ArrivalX moves a top arrival beside the score plate, IsInside tells whether a
// point is within the bounds, and WayIn gives the point to head for when it is not. The running
// games apply these rules to warriors placed outside the bounds and to a long seeded game, where a
// creature's first sighting is judged apart from its later frames.
TEST(FieldBounds, TopArrivalsAreSqueezedBesideThePlateInOrderAndBottomOnesKeepTheirPlace)
{
    // On the top edge each half of 200 to 600 shrinks towards its outer end by a factor of 0.26:
    // 300 becomes 200 + 100 x 0.26 = 226, and 500 becomes 600 - 100 x 0.26 = 574. The jump from
    // 251.74 to 548 is the gap left for the plate.
    const struct
    {
        float x;
        float edge;
        float expected;
    } cases[] = {
        {200.f, 0.f, 200.f}, {300.f, 0.f, 226.f}, {399.f, 0.f, 251.74f}, {400.f, 0.f, 548.f},
        {500.f, 0.f, 574.f}, {600.f, 0.f, 600.f}, {300.f, 600.f, 300.f}, {450.f, 600.f, 450.f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, FieldBounds::ArrivalX(c.x, c.edge), 1e-3f) << c.x << " on " << c.edge;
}

TEST(FieldBounds, TheWayInLeadsStraightInFromTheNearestEdgeAndBelowThePlateFromTheTop)
{
    // The bounds include their limits, 45 and 102 at one corner, 755 and 555 at the other. The way
    // in ends 20 further inside: {10, 590} is out on both axes and goes to {65, 535}, while {790,
    // 300} changes only its x.
    const struct
    {
        sf::Vector2f at;
        bool inside;
        sf::Vector2f wayIn;
    } cases[] = {
        {{400.f, 300.f}, true, {400.f, 300.f}},  {{45.f, 102.f}, true, {45.f, 102.f}},
        {{755.f, 555.f}, true, {755.f, 555.f}},  {{220.f, 0.f}, false, {220.f, 122.f}},
        {{300.f, 600.f}, false, {300.f, 535.f}}, {{790.f, 300.f}, false, {735.f, 300.f}},
        {{10.f, 590.f}, false, {65.f, 535.f}},   {{400.f, 80.f}, false, {400.f, 122.f}},
        {{120.f, 101.f}, false, {120.f, 122.f}}, {{44.f, 300.f}, false, {65.f, 300.f}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.inside, FieldBounds::IsInside(c.at)) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(c.wayIn, FieldBounds::WayIn(c.at)) << c.at.x << ", " << c.at.y;
        EXPECT_TRUE(FieldBounds::IsInside(FieldBounds::WayIn(c.at))) << c.at.x << ", " << c.at.y;
    }
}

class FieldTest : public PlayTest
{
protected:
    static sf::Vector2f Centre(const CLittle& warrior) { return warrior.GetEntity()->GetAnchorPoint(); }

    /// A warrior centred here is wholly on screen and no part of it lies under the score plate.
    static bool InView(sf::Vector2f at)
    {
        // Strict comparisons: a centre exactly on the side or the lower edge of the band is not
        // under the plate.
        const bool underPlate = at.x > FieldBounds::PlateBandLeft && at.x < FieldBounds::PlateBandRight
                                && at.y < FieldBounds::PlateBandBottom;
        return at.x >= FieldBounds::Margin && at.x <= 800.f - FieldBounds::Margin && at.y >= FieldBounds::Margin
               && at.y <= 600.f - FieldBounds::Margin && !underPlate;
    }
};

TEST_F(FieldTest, DroppedByTheEdgesOrUnderThePlateACalmWarriorWalksStraightBackIntoView)
{
    StartGame(2);
    HoldClock(true);
    const sf::Vector2f starts[] = {{220.f, 0.f}, {400.f, 40.f}, {780.f, 420.f}, {500.f, 600.f}};
    std::vector<CLittle*> warriors;
    for (const sf::Vector2f& at : starts)
        warriors.push_back(game.GetPlay()->SpawnLittle(Colour::Orange, at.x, at.y));
    Frames(2);
    // 45 to 65 pixels at 35 a second, turning from the way it first faced: well within 3 seconds.
    Frames(180);
    for (std::size_t i = 0; i < warriors.size(); ++i)
        EXPECT_TRUE(FieldBounds::IsInside(Centre(*warriors[i])))
            << "from " << starts[i].x << ", " << starts[i].y << " now at " << Centre(*warriors[i]).x << ", "
            << Centre(*warriors[i]).y;
}

TEST_F(FieldTest, InAHardGameNobodyArrivesUnderThePlateAndNoCalmWarriorLeavesTheFieldOnceIn)
{
    StartGame(4, 77);
    HoldClock(true);
    std::map<const CLittle*, bool> cameIn;
    std::map<const CAga*, bool> seen;
    int topArrivals = 0;
    // 4200 frames, 70 seconds at 60 a second; the fixed seed is there to repeat the arrivals that
    // the minimum counts at the end rely on.
    for (int frame = 0; frame < 60 * 70; ++frame)
    {
        Frame();
        ASSERT_EQ(GameManager::Play, game.GetState()) << "frame " << frame;
        for (const auto& warrior : game.GetPlay()->GetLittles())
        {
            const sf::Vector2f at = warrior->position;
            const bool inside = FieldBounds::IsInside(Centre(*warrior));
            const bool inView = InView(Centre(*warrior));
            auto known = cameIn.find(warrior.get());
            if (known == cameIn.end())
            {
                // First seen on the frame it arrived, on its edge.
                if (at.y < 10.f)
                {
                    ++topArrivals;
                    EXPECT_FALSE(at.x > FieldBounds::PlateBandLeft && at.x < FieldBounds::PlateBandRight)
                        << "arrived under the plate at x " << at.x;
                }
                cameIn[warrior.get()] = inside;
                continue;
            }
            // The flag still holds the result of earlier frames, so checking starts the frame
            // after the warrior came in. A rider is left out because its place follows its
            // carrier, and it sits higher.
            if (known->second && !warrior->IsRiding())
            {
                ASSERT_TRUE(inView) << "a calm warrior walked out of view to " << Centre(*warrior).x << ", "
                                    << Centre(*warrior).y << " at frame " << frame;
            }
            known->second = known->second || inside;
        }
        // The emplace has to come first in the condition: it succeeds only on an Aga's first
        // sighting and records it wherever it is. With the height test in front, an Aga leaving
        // over the top would count as an arrival.
        for (const auto& aga : game.GetPlay()->GetAgas())
            if (seen.emplace(aga.get(), true).second && aga->position.y < 10.f)
            {
                ++topArrivals;
                EXPECT_FALSE(aga->position.x > FieldBounds::PlateBandLeft
                             && aga->position.x < FieldBounds::PlateBandRight)
                    << "an Aga arrived under the plate at x " << aga->position.x;
            }
    }
    EXPECT_GE(topArrivals, 3) << "the run must see arrivals on the top edge";
    int walkedIn = 0;
    for (const auto& entry : cameIn)
        walkedIn += entry.second ? 1 : 0;
    // Without a minimum, a run in which hardly anyone came in would pass the view check without
    // exercising it.
    EXPECT_GE(walkedIn, 12);
}

} // namespace
