// The Aga's crossing and the big eater's mouth, frame by frame on the frozen clock of the harness
// (fixture pictures: Agas 40 x 40, eaters' eating animation 4 frames of 100 ms).

#include "PlayHarness.hpp"

#include "engine/Sprite.hpp"
#include "engine/Figure.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/PlayCodes.hpp"

#include <algorithm>
#include <cmath>

using namespace PlayHarness;

namespace
{

float Speed(const CAga& aga)
{
    return std::hypot(aga.velocity.x, aga.velocity.y);
}

bool Alive(const GameManager& game, const CAga* aga)
{
    const auto& agas = game.GetPlay()->GetAgas();
    return std::any_of(agas.begin(), agas.end(), [aga](const auto& each) { return each.get() == aga; });
}

struct CrossingCase
{
    sf::Vector2f from;
    sf::Vector2f towards;
    int facing;
};

class AgaCrossingTest : public PlayTest, public ::testing::WithParamInterface<CrossingCase>
{
};

TEST_P(AgaCrossingTest, StartsAt25SpeedsUpEveryStepTo250AndFacesItsWay)
{
    const CrossingCase& c = GetParam();
    StartGame(2);
    HoldClock(true);
    sf::Vector2f direction = c.towards - c.from;
    direction /= std::hypot(direction.x, direction.y);
    CAga* aga = game.GetPlay()->SpawnAga(Colour::Orange, c.from.x, c.from.y, direction.x, direction.y);
    EXPECT_FLOAT_EQ(25.f, Speed(*aga));
    EXPECT_EQ(c.facing, aga->GetFacing());

    float expected = 25.f;
    int framesToTopSpeed = 0;
    for (int frame = 1; frame <= 160; ++frame)
    {
        Frame();
        ASSERT_TRUE(Alive(game, aga)) << "frame " << frame;
        // Two steps a frame, each speeding it up by the factor 1 + 1/120.
        for (int step = 0; step < 2; ++step)
            expected = std::min(250.f, expected * (1.f + GameManager::PlayStep));
        ASSERT_NEAR(expected, Speed(*aga), expected * 1e-4f) << "frame " << frame;
        EXPECT_NEAR(direction.x, aga->velocity.x / Speed(*aga), 1e-4f);
        EXPECT_EQ(c.facing, aga->GetFacing());
        if (framesToTopSpeed == 0 && Speed(*aga) >= 250.f - 1e-3f)
            framesToTopSpeed = frame;
    }
    // 25 x (1 + 1/120)^n passes 250 in the 278th step, the 139th frame; from then on it stays at 250.
    EXPECT_EQ(139, framesToTopSpeed);
}

INSTANTIATE_TEST_SUITE_P(Directions, AgaCrossingTest,
                         ::testing::Values(CrossingCase{{300.f, 0.f}, {500.f, 600.f}, 2},
                                           CrossingCase{{550.f, 600.f}, {250.f, 0.f}, 1},
                                           CrossingCase{{400.f, 0.f}, {400.f, 600.f}, 1}));

struct LeavingCase
{
    const char* name;
    sf::Vector2f from;
    sf::Vector2f direction;
    /// The frame whose removal pass deletes it; 0 when it stays on the field.
    int goneInFrame;
};

TEST_F(PlayTest, AnAgaIsRemovedOnceItsWholePictureIsOffTheField)
{
    // Half the picture is 20 pixels: an Aga is gone once its body is more than 20 past an edge.
    // It moves 25/60, then 25.4/60, then 25.8/60 pixels in its first three frames.
    const LeavingCase cases[] = {
        {"bottom", {400.f, 620.5f}, {0.f, 1.f}, 1},          {"left", {-19.f, 300.f}, {-1.f, 0.f}, 3},
        {"right", {819.9f, 300.f}, {1.f, 0.f}, 1},           {"top", {400.f, -19.f}, {0.f, -1.f}, 3},
        {"heading back in", {400.f, 620.f}, {0.f, -1.f}, 0},
    };
    StartGame(2);
    HoldClock(true);
    std::vector<const CAga*> agas;
    for (const LeavingCase& c : cases)
        agas.push_back(game.GetPlay()->SpawnAga(Colour::Blue, c.from.x, c.from.y, c.direction.x, c.direction.y));
    std::vector<int> gone(agas.size(), 0);
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame();
        for (std::size_t i = 0; i < agas.size(); ++i)
            if (gone[i] == 0 && !Alive(game, agas[i]))
                gone[i] = frame;
    }
    for (std::size_t i = 0; i < agas.size(); ++i)
        EXPECT_EQ(cases[i].goneInFrame, gone[i]) << cases[i].name;
}

/// One step of the mouth's script: what the hand does for `frames` frames, and the frames of the
/// eating animation that the eater shows meanwhile, each once, in order.
struct MouthStep
{
    enum Hand
    {
        OverMouth, ///< carries the held creature over the mouth
        Away,      ///< carries it back to the middle of the field
        Release    ///< lets go where it is
    };
    Hand hand;
    int frames;
    std::vector<int> shown;
};

class EaterMouthTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        StartGame(2);
        HoldClock(true);
        eater = &EaterAt(100.f);
        other = &EaterAt(700.f);
    }

    /// Takes a warrior of `colour` in hand in the middle of the field and plays the script; at
    /// the end of every step the animation has stopped on the last frame shown.
    void Play(int colour, const std::vector<MouthStep>& script)
    {
        game.GetPlay()->SpawnLittle(colour, 400.f, 300.f);
        Frame();
        MoveMouse(400.f, 300.f);
        PressLeft();
        Frame();
        for (std::size_t i = 0; i < script.size(); ++i)
        {
            const MouthStep& step = script[i];
            if (step.hand == MouthStep::OverMouth)
                MoveMouse(80.f, 280.f);
            else if (step.hand == MouthStep::Away)
                MoveMouse(400.f, 300.f);
            else
                ReleaseLeft();
            std::vector<int> shown;
            for (int frame = 0; frame < step.frames; ++frame)
            {
                Frame();
                const int index = eater->GetFigure().GetPlayer()->frameIndex;
                if (shown.empty() || shown.back() != index)
                    shown.push_back(index);
            }
            EXPECT_EQ(step.shown, shown) << "step " << i;
            EXPECT_FALSE(eater->GetFigure().GetPlayer()->playing) << "step " << i;
        }
    }

    CBig* eater = nullptr;
    CBig* other = nullptr;
};

TEST_F(EaterMouthTest, OpensAndHoldsForItsColourClosesByPlayingBackAndBitesAfterTheDrop)
{
    Play(eater->GetColour(), {
                                 // Frames 0, 1, 2 of 100 ms each, then it holds on 2.
                                 {MouthStep::OverMouth, 40, {0, 1, 2}},
                                 // Back from 2 to 0 when the creature leaves.
                                 {MouthStep::Away, 40, {2, 1, 0}},
                                 {MouthStep::OverMouth, 40, {0, 1, 2}},
                                 // The drop: on from the held frame to the last one, where it stays.
                                 {MouthStep::Release, 40, {3}},
                             });
    EXPECT_TRUE(game.GetPlay()->GetLittles().empty());
    EXPECT_EQ(1, game.GetScore());
}

TEST_F(EaterMouthTest, StaysClosedForAnotherColour)
{
    Play(other->GetColour(), {
                                 {MouthStep::OverMouth, 40, {0}},
                                 {MouthStep::Away, 10, {0}},
                                 {MouthStep::Release, 10, {0}},
                             });
    EXPECT_FALSE(eater->IsMouthOpen());
    EXPECT_EQ(GameManager::Play, game.GetState());
}

} // namespace
