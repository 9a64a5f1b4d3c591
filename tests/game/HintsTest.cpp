// The first-game hints: on in the first games of a new player, each once at its moment, beside
// its creature and never over it, and without any effect on play.

#include "PlayHarness.hpp"

#include "engine/Entity.hpp"
#include "engine/Random.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/FirstGameHints.hpp"
#include "game/PlayFeedback.hpp"
#include "game/PlayHelpers.hpp"

#include <SFML/Graphics/Text.hpp>

#include <string>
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
    void ExpectShowingBeside(FirstGameHints::Hint hint, const vorn::Figure* subject)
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
    CLittle* first = game.GetPlay()->SpawnLittle(left->GetColour(), 700.f, 480.f);
    CLittle* second = game.GetPlay()->SpawnLittle(left->GetColour(), 300.f, 450.f);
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
    CAga* aga = game.GetPlay()->SpawnAga(right->GetColour(), 400.f, 200.f, 1.f, 0.f);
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
    game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 300.f)->BecomeAngry();
    game.GetPlay()->SpawnAga(right->GetColour(), 400.f, 400.f, -1.f, 0.f);
    Frames(3);
    EXPECT_EQ(FirstGameHints::HintCount, hints().Showing());
    EXPECT_EQ((std::vector<FirstGameHints::Hint>{FirstGameHints::Serve, FirstGameHints::Stack, FirstGameHints::Aga,
                                                 FirstGameHints::Anger}),
              hints().GetShown());
}

TEST_F(HintsTest, AnAgaCrossingTheFieldDoesNotWaitForTheServingHintToEnd)
{
    CLittle* warrior = game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 300.f);
    Frames(2);
    ExpectShowingBeside(FirstGameHints::Serve, warrior->GetEntity());
    CAga* aga = game.GetPlay()->SpawnAga(right->GetColour(), 300.f, 450.f, 1.f, 0.f);
    Frame();
    ExpectShowingBeside(FirstGameHints::Aga, aga->GetEntity());
    EXPECT_EQ((std::vector<FirstGameHints::Hint>{FirstGameHints::Serve, FirstGameHints::Aga}), hints().GetShown());
}

TEST_F(HintsTest, AHintGoesAfterSevenSecondsAndTheHintsStopAfterTheFirstGames)
{
    game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 300.f);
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

namespace
{
sf::FloatRect PictureOf(const vorn::Figure& sprite)
{
    const sf::Vector2f size = ImageSize(sprite);
    return sf::FloatRect(sprite.getPosition(),
                         sf::Vector2f(size.x * sprite.getScale().x, size.y * sprite.getScale().y));
}

std::string Describe(const sf::FloatRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) + " x "
           + std::to_string(r.height) + ")";
}
} // namespace

// A creature's picture wherever it may be: by the score plate, the clock, the run, an eater's
// face, an edge or a corner of the window. Each hint's plate stays in the window, off the picture,
// off the score display and off both eaters.
TEST_F(HintsTest, APlateKeepsClearOfTheScoreDisplayAndTheEatersWhereverItsCreatureIs)
{
    std::vector<sf::FloatRect> keepClear = game.HudAreas();
    ASSERT_EQ(keepClear.size(), 3u) << "the clock, the counter plate, the run";
    // The counter plate as the game's picture of it is (the tests' media may lack it).
    keepClear.emplace_back(285.f, 0.f, 230.f, 60.f);
    const sf::FloatRect leftEater = PictureOf(left->GetFigure());
    const sf::FloatRect rightEater = PictureOf(right->GetFigure());
    keepClear.push_back(leftEater);
    keepClear.push_back(rightEater);
    ASSERT_GT(leftEater.width, 60.f) << Describe(leftEater) << ": an eater's picture";

    struct Case
    {
        const char* where;
        sf::Vector2f centre;
    };
    const float eaterFace = leftEater.top + leftEater.height * 0.3f;
    const Case cases[] = {
        {"under the score plate", {400.f, 80.f}},
        {"at the top edge, under the plate", {400.f, 20.f}},
        {"under the clock", {30.f, 60.f}},
        {"under the run", {580.f, 70.f}},
        {"left of the plate, at the top", {230.f, 30.f}},
        {"right of the left eater's face", {leftEater.left + leftEater.width + 20.f, eaterFace}},
        {"left of the right eater's face", {rightEater.left - 20.f, eaterFace}},
        {"above the left eater", {leftEater.left + leftEater.width * 0.5f, leftEater.top - 20.f}},
        {"below the right eater",
         {rightEater.left + rightEater.width * 0.5f, rightEater.top + rightEater.height + 20.f}},
        {"in the middle", {400.f, 300.f}},
        {"at the bottom edge", {400.f, 590.f}},
        {"in the bottom-left corner", {15.f, 590.f}},
        {"in the bottom-right corner", {785.f, 590.f}},
        {"at the right edge", {790.f, 300.f}},
        {"in the top-right corner", {790.f, 10.f}},
    };
    for (int hint = 0; hint < FirstGameHints::HintCount; ++hint)
    {
        const char* text = FirstGameHints::Text(static_cast<FirstGameHints::Hint>(hint));
        const sf::FloatRect lines = PlateAround(PlainText(text, 18), 10.f);
        for (const Case& c : cases)
        {
            const sf::FloatRect subject(c.centre.x - 18.f, c.centre.y - 20.f, 36.f, 40.f);
            const sf::FloatRect placed =
                FirstGameHints::PlacePlate(subject, sf::Vector2f(lines.width, lines.height), keepClear);
            const std::string what = std::string(text) + ", " + c.where + ": " + Describe(placed);
            EXPECT_GE(placed.left, 0.f) << what;
            EXPECT_GE(placed.top, 0.f) << what;
            EXPECT_LE(placed.left + placed.width, 800.f) << what;
            EXPECT_LE(placed.top + placed.height, 600.f) << what;
            EXPECT_FALSE(placed.intersects(subject)) << what;
            for (const sf::FloatRect& area : keepClear)
                EXPECT_FALSE(placed.intersects(area)) << what << " covers " << Describe(area);
            // Beside it still: the plate's nearest edge within reach of the creature.
            const float dx = std::max(
                {0.f, placed.left - (subject.left + subject.width), subject.left - (placed.left + placed.width)});
            const float dy = std::max(
                {0.f, placed.top - (subject.top + subject.height), subject.top - (placed.top + placed.height)});
            EXPECT_LE(dx + dy, 220.f) << what;
        }
    }
}

// In play: an angry warrior right under the score plate, then one by an eater's face.
TEST_F(HintsTest, TheAngerHintStandsOffThePlateAndTheEaterInPlay)
{
    for (const sf::Vector2f at : {sf::Vector2f(400.f, 90.f), sf::Vector2f(180.f, 300.f)})
    {
        BackToMainMenu();
        game.ShowHintsAgain();
        StartEasyGame();
        HoldClock(true);
        CLittle* warrior = game.GetPlay()->SpawnLittle(left->GetColour(), at.x, at.y);
        warrior->BecomeAngry();
        Frames(2);
        ASSERT_EQ(FirstGameHints::Anger, hints().Showing());
        for (const sf::FloatRect& area : game.HudAreas())
            EXPECT_FALSE(hints().GetPlate().intersects(area))
                << Describe(hints().GetPlate()) << " on " << Describe(area);
        for (const auto& eater : game.GetPlay()->GetBigEaters())
            EXPECT_FALSE(hints().GetPlate().intersects(PictureOf(eater->GetFigure()))) << Describe(hints().GetPlate());
        EXPECT_FALSE(hints().GetPlate().intersects(hints().GetSubjectArea()));
    }
}

TEST_F(HintsTest, HintsDrawNoRandomNumber)
{
    CLittle* warrior = game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 300.f);
    game.GetPlay()->SpawnAga(right->GetColour(), 300.f, 200.f, 1.f, 0.f);
    warrior->BecomeAngry();
    vorn::Random& random = game.GetPlay()->GetRandom();
    const std::uint64_t before = random.State();

    FirstGameHints watching;
    watching.StartGame(true);
    for (int frame = 0; frame < 3; ++frame)
        watching.Update(game, static_cast<float>(frame));
    EXPECT_EQ(FirstGameHints::Anger, watching.Showing());
    EXPECT_EQ(before, random.State());
}

} // namespace
