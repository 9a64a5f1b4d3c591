// What the difficulty changes besides the eaters and the spawning: the combo cap and the stack
// limit of the level table, played at every level of it.

#include "PlayHarness.hpp"

#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <vector>

using namespace PlayHarness;

namespace
{

// Turns each row of the level table into one LimitCase and runs both tests once per row. The
// fixture starts a game at that row's level; the tests then spawn warriors of the first eater's
// colour, drag them with queued mouse events, and compare score, combo count and stack size with
// the row's numbers.
struct LimitCase
{
    int level;
    int comboCap;
    int stackLimit;
};

// GoogleTest prints a failing parameter through this operator.
std::ostream& operator<<(std::ostream& out, const LimitCase& c)
{
    return out << "level " << c.level;
}

class LevelLimitsTest : public PlayTest, public ::testing::WithParamInterface<LimitCase>
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        StartGame(GetParam().level);
        // Winds the anger clock back each frame, so the warriors do not age while the test drags
        // them.
        HoldClock(true);
        eater = game.GetPlay()->GetBigEaters().front().get();
        mouth = eater->position + eater->offset;
    }

    const CBig* eater = nullptr;
    sf::Vector2f mouth;
};

TEST_P(LevelLimitsTest, ARunOfOneColourStopsGrowingAtTheComboCap)
{
    int expected = 0;
    for (int served = 1; served <= GetParam().comboCap + 2; ++served)
    {
        const CLittle* warrior = game.GetPlay()->SpawnLittle(eater->GetColour(), 400.f, 300.f);
        Frame();
        Drop(warrior->position, mouth);
        Frames(6);
        // With a cap of 4 the running total goes 1, 3, 6, 10, then 14 and 18: the last two
        // warriors add only the cap.
        expected += std::min(served, GetParam().comboCap);
        ASSERT_EQ(expected, game.GetScore()) << "after warrior " << served;
        ASSERT_EQ(std::min(served, GetParam().comboCap), game.GetPlay()->GetComboCount());
    }
    EXPECT_EQ(GameManager::Play, game.GetState());
}

TEST_P(LevelLimitsTest, AStackHoldsNoMoreThanTheStackLimit)
{
    CLittle* base = game.GetPlay()->SpawnLittle(eater->GetColour(), 400.f, 200.f);
    std::vector<CLittle*> others;
    // Four to a row: i = 5 lands at (350, 450).
    for (int i = 0; i < GetParam().stackLimit; ++i)
        others.push_back(game.GetPlay()->SpawnLittle(eater->GetColour(), 250.f + 100.f * static_cast<float>(i % 4),
                                                     i < 4 ? 350.f : 450.f));
    Frame();
    // StackSize counts the base too, so stackLimit - 1 drops fill the stack and leave the last
    // warrior over.
    for (int i = 0; i + 1 < GetParam().stackLimit; ++i)
    {
        Drop(others[static_cast<std::size_t>(i)]->position, base->position);
        ASSERT_EQ(i + 2, base->StackSize()) << "drop " << i + 1;
    }
    CLittle* extra = others.back();
    Drop(extra->position, base->position);
    EXPECT_EQ(GetParam().stackLimit, base->StackSize());
    EXPECT_FALSE(extra->IsRiding());
}

std::vector<LimitCase> EveryLevel()
{
    std::vector<LimitCase> cases;
    for (const wire::LevelInfo& level : wire::kLevels)
        cases.push_back({level.number, level.comboCap, level.stackLimit});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLimitsTest, ::testing::ValuesIn(EveryLevel()));

} // namespace
