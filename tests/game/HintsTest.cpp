// The first-game hints: on in the first games of a new player, each once at its moment, beside
// its creature and never over it, and without any effect on play.

#include "PlayHarness.hpp"

#include "engine/Entity.hpp"
#include "engine/Random.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/FirstGameHints.hpp"

#include <vector>

using namespace PlayHarness;

namespace
{

class HintsTest : public TwoEaterPlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // A new player: the count of games in the settings starts again.
        game.ShowHintsAgain();
        StartEasyGame();
        HoldClock(true);
    }

    const FirstGameHints& hints() const { return game.GetHints(); }

    /// The hint showing is `hint`, about the picture of `subject`, and its plate leaves it clear.
    void ExpectShowingBeside(FirstGameHints::Hint hint, const vorn::Sprite* subject)
    {
        ASSERT_EQ(hint, hints().Showing()) << FirstGameHints::Text(hint);
        EXPECT_EQ(subject->getPosition(), sf::Vector2f(hints().GetSubjectArea().left, hints().GetSubjectArea().top));
        EXPECT_FALSE(hints().GetPlate().intersects(hints().GetSubjectArea())) << FirstGameHints::Text(hint);
        EXPECT_GT(hints().GetPlate().width, 100.f);
        EXPECT_GE(hints().GetPlate().left, 0.f) << FirstGameHints::Text(hint);
        EXPECT_LE(hints().GetPlate().left + hints().GetPlate().width, 800.f) << FirstGameHints::Text(hint);
    }
};

TEST_F(HintsTest, EachHintShowsOnceAtItsMomentBesideItsCreature)
{
    ASSERT_TRUE(hints().IsOn());
    Frames(2);
    EXPECT_EQ(FirstGameHints::HintCount, hints().Showing()) << "nothing to point at yet";

    // The first warrior in view: how to serve. Near the right edge the plate goes to its left.
    CLittle* first = game.SpawnLittle(left->GetColour(), 700.f, 480.f);
    CLittle* second = game.SpawnLittle(left->GetColour(), 300.f, 450.f);
    Frames(2);
    ExpectShowingBeside(FirstGameHints::Serve, first->GetEntity());
    EXPECT_LT(hints().GetPlate().left, first->GetEntity()->getPosition().x);

    // Carrying a warrior with another of its colour on the field: stacking, pointing at that one.
    MoveMouse(first->position.x, first->position.y);
    PressLeft();
    Frame();
    ASSERT_TRUE(first->IsHeld());
    Frame();
    ExpectShowingBeside(FirstGameHints::Stack, second->GetEntity());
    ReleaseLeft();
    Frame();
    EXPECT_EQ(FirstGameHints::HintCount, hints().Showing()) << "let go: the stack hint has done its work";

    // The first Aga on the field.
    CAga* aga = game.SpawnAga(right->GetColour(), 400.f, 200.f, 1.f, 0.f);
    Frames(2);
    ExpectShowingBeside(FirstGameHints::Aga, aga->GetEntity());

    // An angry warrior does not wait for the Aga's hint to end.
    second->BecomeAngry();
    Frame();
    ExpectShowingBeside(FirstGameHints::Anger, second->GetEntity());
    MoveMouse(second->position.x, second->position.y);
    PressLeft();
    Frame();
    Frame();
    EXPECT_EQ(FirstGameHints::HintCount, hints().Showing()) << "picked up: the anger hint has done its work";
    ReleaseLeft();
    Frame();

    // Each once: more of the same brings none back.
    game.SpawnLittle(left->GetColour(), 400.f, 300.f)->BecomeAngry();
    game.SpawnAga(right->GetColour(), 400.f, 400.f, -1.f, 0.f);
    Frames(3);
    EXPECT_EQ(FirstGameHints::HintCount, hints().Showing());
    EXPECT_EQ((std::vector<FirstGameHints::Hint>{FirstGameHints::Serve, FirstGameHints::Stack, FirstGameHints::Aga,
                                                 FirstGameHints::Anger}),
              hints().GetShown());
}

TEST_F(HintsTest, AnAgaCrossingTheFieldDoesNotWaitForTheServingHintToEnd)
{
    CLittle* warrior = game.SpawnLittle(left->GetColour(), 400.f, 300.f);
    Frames(2);
    ExpectShowingBeside(FirstGameHints::Serve, warrior->GetEntity());
    CAga* aga = game.SpawnAga(right->GetColour(), 300.f, 450.f, 1.f, 0.f);
    Frame();
    ExpectShowingBeside(FirstGameHints::Aga, aga->GetEntity());
    EXPECT_EQ((std::vector<FirstGameHints::Hint>{FirstGameHints::Serve, FirstGameHints::Aga}), hints().GetShown());
}

TEST_F(HintsTest, AHintGoesAfterSevenSecondsAndTheHintsStopAfterTheFirstGames)
{
    game.SpawnLittle(left->GetColour(), 400.f, 300.f);
    Frames(2);
    ASSERT_EQ(FirstGameHints::Serve, hints().Showing());
    Frames(60 * 7);
    EXPECT_EQ(FirstGameHints::HintCount, hints().Showing());

    // This was the first game; the second and third show the hints, the fourth does not.
    for (int gameNumber = 2; gameNumber <= 4; ++gameNumber)
    {
        BackToMainMenu();
        StartGame(2);
        EXPECT_EQ(gameNumber <= FirstGameHints::HintedGames, hints().IsOn()) << "game " << gameNumber;
    }
    EXPECT_EQ(3, game.GetSettings().games) << "three games ended; the fourth counts when it ends";

    // H brings them back, in the game under way too.
    game.ShowHintsAgain();
    EXPECT_TRUE(hints().IsOn());
    EXPECT_EQ(0, game.GetSettings().games);
}

TEST_F(HintsTest, HintsDrawNoRandomNumber)
{
    CLittle* warrior = game.SpawnLittle(left->GetColour(), 400.f, 300.f);
    game.SpawnAga(right->GetColour(), 300.f, 200.f, 1.f, 0.f);
    warrior->BecomeAngry();
    vorn::Random::Seed(4321);
    const int expected = vorn::Random::Next();

    FirstGameHints watching;
    watching.StartGame(true);
    vorn::Random::Seed(4321);
    for (int frame = 0; frame < 3; ++frame)
        watching.Update(game, static_cast<float>(frame));
    EXPECT_EQ(FirstGameHints::Anger, watching.Showing());
    EXPECT_EQ(expected, vorn::Random::Next());
}

} // namespace
