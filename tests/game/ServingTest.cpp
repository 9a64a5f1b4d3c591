// Serving creatures to the big eaters in real games: swallowing, scoring, stacks and losing.

#include "PlayHarness.hpp"

#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"

#include <cmath>

using namespace PlayHarness;

namespace
{
/// Where a dragged creature touches the mouth of the eater at (100, 300) or (700, 300).
const sf::Vector2f LeftMouth(80.f, 280.f);
// Mirror image of LeftMouth about x = 400: each point lies 20 pixels outwards from its eater and
// 20 above it.
const sf::Vector2f RightMouth(720.f, 280.f);

// The tests share one rhythm: spawn, run a frame, Drop or Carry with the mouse, then run enough
// frames for the outcome. The pointers handed out belong to the play state, so once a creature may
// have been removed it is only compared, through Alive or the lists, and not read.
class ServingTest : public TwoEaterPlayTest
{
protected:
    /// A warrior of `colour` standing still at `at`.
    CLittle* Warrior(int colour, sf::Vector2f at)
    {
        CLittle* warrior = game.GetPlay()->SpawnLittle(colour, at.x, at.y);
        return warrior;
    }
};
} // namespace

TEST_F(ServingTest, WarriorServedToItsColourIsSwallowedInTheFourthFrameAfterPlacementAndScores)
{
    CLittle* warrior = Warrior(left->GetColour(), {400.f, 300.f});
    Frame();
    Drop({400.f, 300.f}, LeftMouth);

    // The drop frame's first step placed it above the mouth; it falls 20 pixels at 300 a second,
    // and is in the mouth in the ninth step after (the fourth frame at 60 frames per second).
    ASSERT_TRUE(warrior->IsBeingEaten());
    // At 120 steps a second the fall is 2.5 pixels a step, so 20 pixels take 8 steps and the ninth
    // swallows. One of the nine runs in the drop frame, six in these three frames, and the last
    // two in the fourth. The score must stay 0 meanwhile: points come with the swallowing, not
    // with the drop.
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame();
        ASSERT_TRUE(Alive(warrior)) << "frame " << frame;
        EXPECT_EQ(0, game.GetScore());
    }
    Frame();
    EXPECT_FALSE(Alive(warrior));
    EXPECT_EQ(1, game.GetScore());
    EXPECT_EQ(GameManager::Play, game.GetState());
    // The drag has to end with the creature, or the play would keep a pointer to a warrior that is
    // gone.
    EXPECT_EQ(nullptr, game.GetPlay()->GetGrabbed());
    EXPECT_FALSE(game.GetPlay()->IsDragging());
}

TEST_F(ServingTest, RunOfOneColourScoresUpToTheComboCapAndAnotherColourStartsAgain)
{
    // Easy: the combo stops at 4 x 2 = 8.
    int expected = 0;
    // Nine servings go one past the cap: 1 + 2 + ... + 8 = 36, and the ninth adds 8 again for 44.
    for (int served = 1; served <= 9; ++served)
    {
        Warrior(left->GetColour(), {400.f, 300.f});
        Frame();
        Drop({400.f, 300.f}, LeftMouth);
        // A swallow takes four frames, so six let each warrior score before the next one is
        // spawned.
        Frames(6);
        expected += served < 8 ? served : 8;
        ASSERT_EQ(expected, game.GetScore()) << "after warrior " << served;
    }
    Warrior(right->GetColour(), {400.f, 300.f});
    Frame();
    Drop({400.f, 300.f}, RightMouth);
    Frames(6);
    EXPECT_EQ(expected + 1, game.GetScore());
    EXPECT_EQ(1, game.GetPlay()->GetComboCount());
}

TEST_F(ServingTest, StackOfThreeIsServedTogether)
{
    const int colour = left->GetColour();
    // Spawned well apart, so that each press picks up the warrior meant and not a neighbour.
    CLittle* bottom = Warrior(colour, {400.f, 200.f});
    CLittle* middle = Warrior(colour, {400.f, 400.f});
    CLittle* top = Warrior(colour, {550.f, 400.f});
    Frame();

    Drop({400.f, 400.f}, bottom->position);
    ASSERT_EQ(middle, bottom->GetAbove());
    ASSERT_TRUE(middle->IsRiding());
    Drop({550.f, 400.f}, bottom->position);
    // Dropped on the bottom warrior, it goes in between: bottom, top, middle.
    ASSERT_EQ(top, bottom->GetAbove());
    ASSERT_EQ(middle, top->GetAbove());
    EXPECT_EQ(3, bottom->StackSize());
    Frame();

    // Picking up the bottom warrior takes along all that stands on it, so one drop serves the
    // three.
    Drop(bottom->position, LeftMouth);
    EXPECT_TRUE(bottom->IsBeingEaten());
    EXPECT_TRUE(top->IsBeingEaten());
    EXPECT_TRUE(middle->IsBeingEaten());
    Frames(6);
    EXPECT_TRUE(game.GetPlay()->GetLittles().empty());
    // Each warrior of the stack is its own step of the combo, so three score 6, not 3.
    EXPECT_EQ(1 + 2 + 3, game.GetScore());
}

TEST_F(ServingTest, StackIsLimitedToTwiceTheLevel)
{
    const int colour = left->GetColour();
    // The base counts towards the limit: with three riders the stack is 4 high, and a fourth rider
    // is refused.
    CLittle* base = Warrior(colour, {300.f, 150.f});
    std::vector<sf::Vector2f> spots = {{300.f, 450.f}, {400.f, 450.f}, {500.f, 450.f}, {600.f, 450.f}};
    std::vector<CLittle*> others;
    for (const sf::Vector2f& spot : spots)
        others.push_back(Warrior(spot == spots[1] ? right->GetColour() : colour, spot));
    Frame();
    // Another colour still stacks; only serving checks colours.
    for (std::size_t i = 0; i < 3; ++i)
        Drop(spots[i], base->position);
    ASSERT_EQ(4, base->StackSize());
    Drop(spots[3], base->position);
    EXPECT_EQ(4, base->StackSize());
    EXPECT_FALSE(others[3]->IsRiding());
}

TEST_F(ServingTest, WarriorServedToAnotherColourEndsTheGame)
{
    CLittle* warrior = Warrior(right->GetColour(), {400.f, 300.f});
    // This bystander is not served; it makes the count of two below show that losing clears
    // neither warrior.
    Warrior(left->GetColour(), {400.f, 500.f});
    Frame();
    Drop({400.f, 300.f}, LeftMouth);
    EXPECT_EQ(GameManager::GameOver, game.GetState());
    // The creatures stay until the game-over screen is left.
    EXPECT_TRUE(Alive(warrior));
    EXPECT_FALSE(warrior->IsBeingEaten());
    // The drop already changed the state; the previous state follows only once frames have run in
    // the new one.
    Frames(3);
    EXPECT_EQ(GameManager::GameOver, game.GetPreviousState());
    EXPECT_EQ(2u, game.GetPlay()->GetLittles().size());
}

TEST_F(ServingTest, StackCarryingAnotherColourEndsTheGame)
{
    // The bottom warrior matches the left eater and only its rider does not, so the loss shows
    // that the whole stack is checked, not just the creature picked up.
    CLittle* blueish = Warrior(left->GetColour(), {400.f, 200.f});
    Warrior(right->GetColour(), {400.f, 400.f});
    Frame();
    Drop({400.f, 400.f}, blueish->position);
    ASSERT_EQ(2, blueish->StackSize());
    Frame();
    Drop(blueish->position, LeftMouth);
    EXPECT_EQ(GameManager::GameOver, game.GetState());
}

TEST_F(ServingTest, AgaServedToItsColourScoresFiveTimesTheCombo)
{
    // This warrior brings the combo to 1, so the Aga is eaten at 2 and adds 5 x 2 = 10, for 11 in
    // all. Served first, it could not tell the combo from a flat 5.
    Warrior(left->GetColour(), {400.f, 300.f});
    Frame();
    Drop({400.f, 300.f}, LeftMouth);
    Frames(6);
    ASSERT_EQ(1, game.GetScore());

    CAga* aga = game.GetPlay()->SpawnAga(left->GetColour(), 400.f, 450.f, 1.f, 0.f);
    Frame();
    // An Aga moves by itself, so the press aims at its present position and not at where it was
    // spawned.
    Drop(aga->position, LeftMouth);
    ASSERT_TRUE(aga->IsToBeEaten());
    Frames(6);
    EXPECT_TRUE(game.GetPlay()->GetAgas().empty());
    EXPECT_EQ(1 + 5 * 2, game.GetScore());
}

TEST_F(ServingTest, AgaDroppedOnAnotherColourEndsTheGame)
{
    CAga* aga = game.GetPlay()->SpawnAga(right->GetColour(), 400.f, 450.f, 1.f, 0.f);
    Frame();
    Drop(aga->position, LeftMouth);
    EXPECT_EQ(GameManager::GameOver, game.GetState());
    Frames(2);
    // As with warriors, the refused Aga stays in the game after the loss.
    EXPECT_EQ(1u, game.GetPlay()->GetAgas().size());
}

TEST_F(ServingTest, AgaLetGoOfAwayFromTheEatersIsPushedAwayAt75)
{
    CAga* aga = game.GetPlay()->SpawnAga(left->GetColour(), 400.f, 450.f, 1.f, 0.f);
    Frame();
    // Carry leaves the button down, which lets the held state be checked before the release; the
    // release takes effect in the next frame.
    Carry(aga->position, {400.f, 300.f});
    EXPECT_TRUE(aga->IsHeld());
    EXPECT_EQ(aga, game.GetPlay()->GetGrabbed());
    ReleaseLeft();
    Frame();
    EXPECT_FALSE(aga->IsHeld());
    EXPECT_FALSE(aga->IsToBeEaten());
    // Pushed at 75, it has sped up once by the factor 1 + dt in its update.
    const float speed = std::sqrt(aga->velocity.x * aga->velocity.x + aga->velocity.y * aga->velocity.y);
    // With frames of 1/60 s this is 76.25, and the tolerance of 0.5 still tells it from a plain
    // 75.
    EXPECT_NEAR(75.f * (1.f + FrameTime), speed, 0.5f);
}

TEST_F(ServingTest, HeldAgaDraggedOutOfTheWindowIsKeptUntilLetGo)
{
    CAga* aga = game.GetPlay()->SpawnAga(left->GetColour(), 400.f, 450.f, 1.f, 0.f);
    Frame();
    Carry(aga->position, {-300.f, -300.f});
    // Several frames pass with the Aga outside, so a removal pass that ignored the hold would show
    // here.
    Frames(5);
    ASSERT_TRUE(aga->IsOutsideField());
    ASSERT_EQ(1u, game.GetPlay()->GetAgas().size());
    EXPECT_EQ(aga, game.GetPlay()->GetGrabbed());

    // Let go outside, it leaves the game with the next removal pass and nobody points at it.
    ReleaseLeft();
    Frame();
    EXPECT_TRUE(game.GetPlay()->GetAgas().empty());
    EXPECT_EQ(nullptr, game.GetPlay()->GetGrabbed());
    EXPECT_FALSE(game.GetPlay()->IsDragging());
    Frames(2);
    EXPECT_EQ(GameManager::Play, game.GetState());
}

TEST_F(ServingTest, PressOnNothingAndReleaseWithNothingHeldDoNothing)
{
    CLittle* warrior = Warrior(left->GetColour(), {400.f, 300.f});
    Frame();
    // Far from the warrior at (400, 300), so the press finds nothing and the release has nothing
    // to drop.
    MoveMouse(600.f, 100.f);
    PressLeft();
    Frame();
    EXPECT_EQ(nullptr, game.GetPlay()->GetGrabbed());
    ReleaseLeft();
    Frame();
    EXPECT_FALSE(warrior->IsHeld());
    EXPECT_EQ(GameManager::Play, game.GetState());
}

TEST_F(ServingTest, PickingUpARidingWarriorDetachesItWithWhatStandsOnIt)
{
    CLittle* bottom = Warrior(left->GetColour(), {400.f, 200.f});
    CLittle* top = Warrior(left->GetColour(), {400.f, 400.f});
    CLittle* middle = Warrior(left->GetColour(), {550.f, 400.f});
    Frame();
    Drop({400.f, 400.f}, bottom->position);
    // The second drop goes in directly above the bottom warrior, which puts this one between the
    // other two.
    Drop({550.f, 400.f}, bottom->position);
    ASSERT_EQ(3, bottom->StackSize());
    ASSERT_EQ(middle, bottom->GetAbove());
    Frame();
    Carry(middle->position, {600.f, 450.f});
    EXPECT_FALSE(middle->IsRiding());
    EXPECT_EQ(nullptr, middle->GetBelow());
    // The stack splits below the warrior picked up: the bottom one is alone again, while the upper
    // pair keeps its link and moves as one.
    EXPECT_EQ(1, bottom->StackSize());
    EXPECT_EQ(top, middle->GetAbove());
    EXPECT_TRUE(top->IsRiding());
}
