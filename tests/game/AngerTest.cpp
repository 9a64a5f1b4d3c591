// Angry warriors: anger after 10 to 15 calm seconds, the attack, the big eater's death, the end.

#include "PlayHarness.hpp"

#include "engine/Sprite.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/GameOverCause.hpp"
#include "game/Map.hpp"

using namespace PlayHarness;

namespace
{
// Takes a two-eater game through a warrior's anger by moving the play clock past its wander time,
// then running frames or single steps until the next stage shows. The stages follow one another:
// an angry warrior has a target, its attack marks that eater as attacked, and the eater dies some
// steps later. The last test needs no attack and marks both eaters directly.
class AngerTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        StartGame(2);
    }
};
} // namespace

TEST_F(AngerTest, WarriorBecomesAngryAfterItsWanderTime)
{
    CLittle* warrior = game.GetPlay()->SpawnLittle(1, 400.f, 300.f);
    EXPECT_GE(warrior->GetWanderTime(), 10.f);
    EXPECT_LE(warrior->GetWanderTime(), 15.f);
    // The round trip through int leaves only a whole number unchanged, so 10.5 would fail here.
    EXPECT_EQ(static_cast<float>(static_cast<int>(warrior->GetWanderTime())), warrior->GetWanderTime());

    // 9.9 seconds stays under the shortest wait of 10; the 6 added below make 15.9, past the
    // longest of 15, so both checks hold whatever time was drawn.
    AdvancePlayClock(9.9f);
    Frame();
    EXPECT_FALSE(warrior->IsAngry());
    AdvancePlayClock(6.f);
    Frame();
    ASSERT_TRUE(warrior->IsAngry());
    EXPECT_NE(nullptr, warrior->GetAngerFigure());
    EXPECT_NE(nullptr, warrior->GetTarget());
    EXPECT_TRUE(warrior->GetSensor().IsActive());
}

TEST_F(AngerTest, FinishedAttackKillsTheEaterAndTheNextUpdateEndsTheGame)
{
    CLittle* warrior = game.GetPlay()->SpawnLittle(1, 400.f, 300.f);
    AdvancePlayClock(16.f);
    Frame();
    ASSERT_TRUE(warrior->IsAngry());
    CBig* target = warrior->GetTarget();
    ASSERT_NE(nullptr, target);

    ASSERT_GT(RunUntil([&] { return warrior->IsAttacking(); }, 900), 0);
    ASSERT_GT(RunUntil([&] { return target->IsAttacked(); }, 120), 0);
    EXPECT_FALSE(warrior->IsAttacking());
    // Step by step: the eater dies in one step's update; the game-over request comes from the next.
    for (int step = 0; step < 240 && !target->IsDead(); ++step)
        game.RunPlayStep(PlayInput());
    ASSERT_TRUE(target->IsDead());
    // A whole frame runs two steps and could pass both events at once, hiding this moment when the
    // eater is dead and the game still in Play.
    EXPECT_EQ(GameManager::Play, game.GetState());
    game.RunPlayStep(PlayInput());
    EXPECT_EQ(GameManager::GameOver, game.GetState());
}

TEST_F(AngerTest, AttackingWarriorTakenInHandStopsAttackingAndIsRetargetedWhenReleased)
{
    CLittle* warrior = game.GetPlay()->SpawnLittle(1, 400.f, 300.f);
    AdvancePlayClock(16.f);
    Frame();
    ASSERT_GT(RunUntil([&] { return warrior->IsAttacking(); }, 900), 0);

    // The eaters stand at {100, 300} and {700, 300}, so the warrior starts midway between them;
    // from the drop point the right one is about 158 pixels away and the left about 570, which
    // leaves one clear answer for the new target.
    Carry(warrior->position, {650.f, 450.f});
    EXPECT_FALSE(warrior->IsAttacking());
    EXPECT_TRUE(warrior->IsHeld());
    ReleaseLeft();
    Frame();
    EXPECT_EQ(game.NearestBigEater(650.f, 450.f), warrior->GetTarget());
    EXPECT_TRUE(warrior->IsAngry());
    EXPECT_TRUE(warrior->GetSensor().IsActive());
}

TEST_F(AngerTest, TwoEatersDyingInOneFrameEndTheGameOnceAndKeepTheCreaturesForTheScreen)
{
    game.GetPlay()->SpawnLittle(1, 400.f, 300.f);
    for (const auto& eater : game.GetPlay()->GetBigEaters())
        eater->SetAttacked();
    ASSERT_GT(RunUntil([&] { return game.GetState() == GameManager::GameOver; }, 120), 0);
    EXPECT_EQ(2u, game.GetPlay()->GetBigEaters().size());
    EXPECT_EQ(1u, game.GetPlay()->GetLittles().size());
    EXPECT_NE(nullptr, Map::Instance()->GetBackground());
    Frames(3);
    EXPECT_EQ(GameManager::GameOver, game.GetPreviousState());
    // The cause names both; a replay keeps the first, as one killed alone would be kept.
    const GameOverCause& cause = game.GetGameOverCause();
    const int first = game.GetPlay()->GetBigEaters()[0]->GetColour();
    const int second = game.GetPlay()->GetBigEaters()[1]->GetColour();
    EXPECT_EQ("Angry warriors attacked the " + ColourWord(first) + " and the " + ColourWord(second) + " eaters",
              cause.Text());
    EXPECT_EQ(GameOverCause::EaterKilled, cause.kind);
    EXPECT_EQ(first, cause.eaterColour);
    // Colour codes start at 1, so 0 means the cause names no creature colour.
    EXPECT_EQ(0, cause.creatureColour);
}
