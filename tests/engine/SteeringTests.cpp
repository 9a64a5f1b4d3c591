/*
 * Checks how an entity turns its behaviours into one steering direction, and what Seek, Wander and
 * the random generators deliver on their own. A behaviour's Compute receives the entity and a
 * direction that it overwrites or changes; StepSteering adds the weighted results to the previous
 * direction and normalises the sum. The entity owns the behaviours given to it, so the tests keep
 * plain pointers only to look at them while the entity lives. Wander draws from the generator its
 * entity was made with, which is why seeds and the number of draws matter here. The clock is
 * frozen before each test and the engine reset after it.
 */
#include "EngineTestSupport.hpp"

#include "engine/Entity.hpp"
#include "engine/Random.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Seek.hpp"
#include "engine/Wander.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Normalising rounds in single precision, so directions are compared within 1e-5 and not for
// equality.
void ExpectVector(const sf::Vector2f& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
}

class SteeringTest : public ::testing::Test
{
protected:
    void SetUp() override { vorn::SFMLManager::Instance()->FreezeClock(12.75f); }
    void TearDown() override { testsupport::ResetEngine(); }

    /// An entity whose anchor point stands at (x, y), drawing its chances from `random`.
    vorn::Entity At(float x, float y) { return At(x, y, random); }
    static vorn::Entity At(float x, float y, vorn::Random& chances)
    {
        vorn::Figure figure;
        // Position plus anchor has to give (x, y): for (100, 300) the figure stands at (98, 292).
        // A behaviour that measured from the position instead of the anchor would miss the
        // expected directions.
        figure.setPosition(x - 2.f, y - 8.f);
        figure.anchor = sf::Vector2f(2.f, 8.f);
        // The entity goes on drawing from this generator instead of from a copy, so the generator
        // has to outlive it.
        return vorn::Entity(figure, chances);
    }

    vorn::Random random;
};

struct SeekCase
{
    // Where the entity's anchor stands.
    float fromX, fromY;
    // The direction expected from there to the target at (400, 300).
    float x, y;
};

class SeekTest : public SteeringTest, public ::testing::WithParamInterface<SeekCase>
{
};

TEST_P(SeekTest, PointsFromTheAnchorToTheTarget)
{
    const SeekCase& c = GetParam();
    vorn::Entity entity = At(c.fromX, c.fromY);
    vorn::Seek seek(400.f, 300.f, 1.f, 5.f);
    // Starts with a value that no case expects, so a Compute that added to its input or left it
    // alone would show.
    sf::Vector2f direction(7.f, 7.f);
    seek.Compute(entity, direction);
    ExpectVector(direction, c.x, c.y);
}

// The last case lies (-300, -300) from the target, so the direction is (300, 300) divided by its
// length of about 424.26. An anchor right on the target must give (0, 0), since there is no length
// to divide by.
INSTANTIATE_TEST_SUITE_P(Anchors, SeekTest,
                         ::testing::Values(SeekCase{100.f, 300.f, 1.f, 0.f}, SeekCase{400.f, 300.f, 0.f, 0.f},
                                           SeekCase{400.5f, 300.f, -1.f, 0.f}, // inside the arrival radius
                                           SeekCase{400.f, 0.f, 0.f, 1.f},
                                           SeekCase{100.f, 0.f, 0.70710678f, 0.70710678f}));

TEST_F(SteeringTest, SeekFollowsItsTargetFigure)
{
    vorn::Entity entity = At(0.f, 0.f);
    vorn::Figure target;
    target.setPosition(0.f, -50.f);
    vorn::Seek seek(400.f, 300.f, 1.f, 5.f);
    // From here on the figure's place replaces the fixed point (400, 300) given above.
    seek.SetTargetFigure(&target);
    sf::Vector2f direction;
    seek.Compute(entity, direction);
    ExpectVector(direction, 0.f, -1.f);
    EXPECT_EQ(seek.GetTarget(), sf::Vector2f(0.f, -50.f));
}

TEST_F(SteeringTest, TheEntityAddsItsPreviousDirectionAndNormalises)
{
    vorn::Entity entity = At(100.f, 300.f);
    entity.AddBehavior(new vorn::Seek(400.f, 300.f, 1.f, 5.f), 1.f);
    entity.StepSteering(0.f, true);
    ExpectVector(entity.steering, 1.f, 0.f);

    vorn::Entity opposed = At(100.f, 300.f);
    opposed.steering = sf::Vector2f(-1.f, 0.f);
    opposed.AddBehavior(new vorn::Seek(400.f, 300.f, 1.f, 5.f), 1.f);
    opposed.StepSteering(0.f, true);
    // (-1, 0) + (1, 0) cancel out, and the sum of length 0 has to stay zero instead of being
    // divided by its length.
    ExpectVector(opposed.steering, 0.f, 0.f);

    vorn::Entity weighed = At(400.f, 0.f);
    weighed.steering = sf::Vector2f(1.f, 0.f);
    weighed.AddBehavior(new vorn::Seek(400.f, 300.f, 1.f, 5.f), 3.f); // (1, 0) + 3 (0, 1)
    weighed.StepSteering(0.f, true);
    // The sum is (1, 3) with length sqrt(10). The weight acts before normalising, so it turns the
    // direction but doesn't lengthen it.
    ExpectVector(weighed.steering, 1.f / std::sqrt(10.f), 3.f / std::sqrt(10.f));
}

TEST_F(SteeringTest, EveryBehaviourStartsFromThePreviousDirection)
{
    vorn::Entity entity = At(0.f, 0.f);
    entity.steering = sf::Vector2f(0.f, 1.f);
    vorn::Seek* keep = new vorn::Seek(0.f, 0.f, 1.f, 5.f); // on its target: (0, 0)
    keep->SetFunction(nullptr);
    entity.AddBehavior(keep, 1.f);
    // A behaviour made from a plain function: passes on what it receives, doubled.
    struct Doubler : vorn::Behavior
    {
        void CopyFrom(const Behavior&) override {}
        std::string GetName() const override { return "Doubler"; }
    };
    auto* doubler = new Doubler;
    // The function works on the vector in place, so its result shows which input it was handed:
    // (0, 1) comes back as (0, 2).
    doubler->SetFunction([](const vorn::Entity&, sf::Vector2f& v) { v *= 2.f; });
    entity.AddBehavior(doubler, 1.f);
    entity.StepSteering(0.f, true);
    // (0, 1) + 1 (0, 0) + 1 (0, 2), not (0, 1) + (0, 0) + 2 (0, 1) of an accumulated input.
    ExpectVector(entity.steering, 0.f, 1.f);
}

TEST_F(SteeringTest, WithoutBehavioursTheDirectionIsLeftAlone)
{
    vorn::Entity entity = At(0.f, 0.f);
    entity.steering = sf::Vector2f(3.f, 4.f);
    entity.StepSteering(0.f, true);
    // (3, 4) has length 5, so this also shows that nothing is normalised when there are no
    // behaviours.
    EXPECT_EQ(entity.steering, sf::Vector2f(3.f, 4.f));

    entity.AddBehavior(new vorn::Seek(0.f, 0.f, 1.f, 5.f), 1.f);
    entity.ClearBehaviors();
    entity.steering = sf::Vector2f(0.6f, 0.8f);
    entity.StepSteering(0.f, true);
    ExpectVector(entity.steering, 0.6f, 0.8f);
    // Clearing leaves an empty list behind, not null, and stepping with it must also leave the
    // direction alone.
    ASSERT_NE(entity.GetBehaviors(), nullptr);
    EXPECT_TRUE(entity.GetBehaviors()->empty());
}

TEST_F(SteeringTest, SetBehaviorUpdatesTheFirstOfItsNameAndKeepsItsState)
{
    vorn::Entity entity = At(0.f, 0.f);
    auto* wander = new vorn::Wander(2.5f, 10.f);
    // No behaviour of this name is in the list yet, so this call adds it.
    entity.SetBehavior(wander, 1.f);
    // One step gives the wander a state of its own, which a freshly made one wouldn't have.
    entity.StepSteering(0.f, true);
    const sf::Vector2f stateBefore = wander->GetWanderTarget();
    const sf::Vector2f headingBefore = wander->GetPreviousDirection();

    // The new object only supplies jitter, radius and weight. The one already in the list stays
    // there, so wander remains a valid pointer and its path goes on without a break.
    entity.SetBehavior(new vorn::Wander(15.f, 40.f), 0.25f);
    ASSERT_EQ(entity.GetBehaviors()->size(), 1u);
    const auto& entry = entity.GetBehaviors()->front();
    EXPECT_EQ(entry.second.get(), wander);
    EXPECT_FLOAT_EQ(entry.first, 0.25f);
    EXPECT_FLOAT_EQ(wander->GetJitter(), 15.f);
    EXPECT_FLOAT_EQ(wander->GetRadius(), 40.f);
    EXPECT_EQ(wander->GetWanderTarget(), stateBefore);
    EXPECT_EQ(wander->GetPreviousDirection(), headingBefore);

    // Setting a behaviour that is already in the list only changes its weight.
    entity.SetBehavior(wander, 0.5f);
    ASSERT_EQ(entity.GetBehaviors()->size(), 1u);
    EXPECT_FLOAT_EQ(entity.GetBehaviors()->front().first, 0.5f);
}

TEST_F(SteeringTest, SameNamedSeeksStandSideBySide)
{
    vorn::Entity entity = At(0.f, 0.f);
    auto* first = new vorn::Seek(1.f, 1.f, 1.f, 5.f);
    auto* second = new vorn::Seek(2.f, 2.f, 1.f, 5.f);
    entity.AddBehavior(first, 1.f);
    entity.AddBehavior(second, 1.f);
    // AddBehavior doesn't look at names, so two seeks can coexist, but SetBehavior reaches only
    // the first of them.
    entity.SetBehavior(new vorn::Seek(3.f, 3.f, 2.f, 4.f), 0.5f);
    ASSERT_EQ(entity.GetBehaviors()->size(), 2u);
    EXPECT_EQ(first->GetTarget(), sf::Vector2f(3.f, 3.f));
    EXPECT_FLOAT_EQ(first->GetArrivalRadius(), 2.f);
    EXPECT_FLOAT_EQ(first->GetArrivalDivisor(), 4.f);
    EXPECT_EQ(second->GetTarget(), sf::Vector2f(2.f, 2.f));
    EXPECT_FLOAT_EQ((*entity.GetBehaviors())[0].first, 0.5f);
    EXPECT_FLOAT_EQ((*entity.GetBehaviors())[1].first, 1.f);
}

TEST_F(SteeringTest, SetBehaviorWithALaterSameNamedMemberOfTheListKeepsIt)
{
    // The second seek is handed back to SetBehavior: the first takes over its parameters, and the
    // second, which the list still owns, must stay alive and in place.
    vorn::Entity entity = At(0.f, 0.f);
    auto* first = new vorn::Seek(1.f, 0.f, 1.f, 5.f);
    auto* second = new vorn::Seek(0.f, 2.f, 1.f, 5.f);
    entity.AddBehavior(first, 1.f);
    entity.AddBehavior(second, 1.f);
    entity.SetBehavior(second, 0.5f);

    const vorn::Entity::BehaviorList& list = *entity.GetBehaviors();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].second.get(), first);
    EXPECT_EQ(list[1].second.get(), second);
    EXPECT_FLOAT_EQ(list[0].first, 0.5f);
    EXPECT_EQ(first->GetTarget(), sf::Vector2f(0.f, 2.f));
    EXPECT_EQ(second->GetTarget(), sf::Vector2f(0.f, 2.f));
    entity.StepSteering(0.f, true); // both seeks point down: (0, 0.5 + 1) normalised
    ExpectVector(entity.steering, 0.f, 1.f);
}

TEST_F(SteeringTest, WanderDrawsFromItsGamesGeneratorAndNeverFromTheClock)
{
    // Two wanders from the same seed go the same way, however far apart the clock says they are;
    // each takes exactly two draws and reseeds nothing.
    vorn::Random first;
    vorn::Random second;
    first.Seed(99);
    second.Seed(99);
    vorn::Entity a = At(10.f, 10.f, first);
    vorn::Entity b = At(500.f, 200.f, second);
    vorn::Wander wanderA(2.5f, 10.f);
    vorn::Wander wanderB(2.5f, 10.f);
    sf::Vector2f directionA;
    sf::Vector2f directionB;
    wanderA.Compute(a, directionA);
    // The value that follows the wander's draws serves as a marker of how far the generator has
    // moved.
    const int afterA = first.Next();
    vorn::SFMLManager::Instance()->FreezeClock(5000.5f);
    wanderB.Compute(b, directionB);
    // The entities stand in different places and the clock has jumped in between, so neither may
    // enter into the result.
    EXPECT_EQ(directionA, directionB);
    EXPECT_EQ(second.Next(), afterA);
    EXPECT_NEAR(std::hypot(directionA.x, directionA.y), 1.f, 1e-5f);

    vorn::Random third;
    third.Seed(99);
    third.Next();
    third.Next();
    // Skipping two values by hand leads to the same marker, so Compute took exactly two draws.
    EXPECT_EQ(third.Next(), afterA);
}

TEST(Pcg32, GivesTheReferenceSequence)
{
    // The reference implementation's demo: pcg32_srandom(42, 54).
    vorn::Pcg32 generator(42u, 54u);
    const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    // Each call moves the generator on by one, so the values have to match in this order.
    for (const std::uint32_t value : expected)
        EXPECT_EQ(value, generator.NextU32());
}

TEST_F(SteeringTest, WanderFollowsTheCircleAheadOfItsPreviousDirection)
{
    // Recompute one step by hand from the seed 12.
    vorn::Random byHand;
    byHand.Seed(12);
    // A draw of 0 maps to -2.5 and one of 32767 to 2.5. The x draw comes first; swapping the two
    // would give another direction.
    const float rx = -2.5f + static_cast<float>(byHand.Next()) * 5.f / 32767.f;
    const float ry = -2.5f + static_cast<float>(byHand.Next()) * 5.f / 32767.f;
    sf::Vector2f jitter(rx, ry);
    jitter /= std::hypot(rx, ry);
    jitter *= 2.5f;
    // A new wander starts out heading along (1, 0). The jitter, brought to length 2.5, is added to
    // that, and the sum is then scaled to the radius of 10.
    sf::Vector2f target = sf::Vector2f(1.f, 0.f) + jitter;
    target /= std::hypot(target.x, target.y);
    target *= 10.f;
    const sf::Vector2f expected = target / std::hypot(target.x, target.y);

    // The entity draws from this generator, so it needs the same seed as the one used by hand.
    random.Seed(12);
    vorn::Entity entity = At(0.f, 0.f);
    vorn::Wander wander(2.5f, 10.f);
    sf::Vector2f direction;
    wander.Compute(entity, direction);
    ExpectVector(direction, expected.x, expected.y);
    ExpectVector(wander.GetWanderTarget(), target.x, target.y);
    EXPECT_EQ(wander.GetPreviousDirection(), direction);
}

TEST_F(SteeringTest, WanderWithoutJitterKeepsItsHeading)
{
    vorn::Entity entity = At(0.f, 0.f);
    vorn::Wander wander(0.f, 10.f);
    sf::Vector2f direction;
    // Several steps, so that a heading which drifted a little each time would show. With zero
    // jitter the offset has no length, and the starting heading (1, 0) must survive.
    for (int i = 0; i < 3; ++i)
        wander.Compute(entity, direction);
    ExpectVector(direction, 1.f, 0.f);
}

} // namespace
