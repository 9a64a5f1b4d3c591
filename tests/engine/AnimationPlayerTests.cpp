/*
 * Builds small animation folders on disk, loads them as vorn::Animation and drives a
 * vorn::AnimationPlayer over their timing with chosen frame deltas. The player is handed a pointer
 * to the timing, so the fixture keeps the animations alive while players use them. Tests set
 * public fields such as reverse, stopFrame, speed or loopsLeft, call Restart where the start frame
 * depends on them, then advance and compare the frame shown. Deltas of 101 ms are just over one
 * 100 ms frame, so one advance is one frame change.
 */
#include "EngineTestSupport.hpp"

#include "engine/Animation.hpp"
#include "engine/AnimationPlayer.hpp"
#include "engine/SFMLManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testsupport::FrameRecipe;
using testsupport::TempFolder;

namespace
{

class AnimationPlayerTest : public ::testing::Test
{
protected:
    // Runs after each test body but before the fixture's members are destroyed, so temp and
    // animations still exist while the engine is reset.
    void TearDown() override { testsupport::ResetEngine(); }

    /// An animation of frameCount frames of 100 ms each.
    const vorn::AnimationTiming& MakeAnimation(int frameCount, int loops)
    {
        // The number of animations made so far keeps folder names apart: the first call uses
        // anim0, the second anim1, so a test may make several.
        const std::string folder = temp.Child("anim" + std::to_string(animations.size()));
        testsupport::MakeAnimationFolder(folder, std::vector<FrameRecipe>(frameCount), loops);
        animations.push_back(std::make_unique<vorn::Animation>(folder));
        // The reference stays valid when the vector grows, because only the unique_ptr moves and
        // the Animation itself stays where it is on the heap.
        return animations.back()->GetTiming();
    }

    /// Advances with a frame delta of ms milliseconds, returns the frame shown afterwards.
    static int Step(vorn::AnimationPlayer& player, float ms)
    {
        // Advance is given seconds, so 60 ms goes in as 0.06.
        player.Advance(ms / 1000.f);
        return player.frameIndex;
    }

    /// The frames shown after each of count advances of ms milliseconds.
    static std::vector<int> Play(vorn::AnimationPlayer& player, int count, float ms)
    {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i)
            shown.push_back(Step(player, ms));
        return shown;
    }

    TempFolder temp;
    std::vector<std::unique_ptr<vorn::Animation>> animations;
};

TEST_F(AnimationPlayerTest, StartsFromTheAnimationsLoopCount)
{
    struct Case
    {
        int frames, loops;
        bool playing;
    };
    // A single frame has nothing to move to, so the player does not start by itself even with
    // loops left, while three frames need a loop count other than 0.
    for (const Case c : {Case{3, 1, true}, Case{3, -1, true}, Case{3, 0, false}, Case{1, 1, false}, Case{1, -1, false}})
    {
        const vorn::AnimationPlayer player(&MakeAnimation(c.frames, c.loops));
        EXPECT_EQ(player.loopsLeft, c.loops);
        EXPECT_EQ(player.playing, c.playing) << c.frames << " frames, loops " << c.loops;
        EXPECT_EQ(player.frameIndex, 0);
        EXPECT_EQ(player.stopFrame, -1);
        EXPECT_FLOAT_EQ(player.speed, 1.f);
    }
}

TEST_F(AnimationPlayerTest, OneLoopShowsEveryFrameForItsTimeThenStopsOnTheLast)
{
    vorn::AnimationPlayer player(&MakeAnimation(3, 1));
    // 60 ms steps: a frame changes once more than 100 ms have gathered (on the second step).
    EXPECT_EQ(Play(player, 5, 60.f), (std::vector<int>{0, 1, 1, 2, 2}));
    EXPECT_TRUE(player.playing);
    EXPECT_FALSE(player.IsAtEnd());
    // The sixth step brings the last frame to 120 ms. With its only loop used up the player stops
    // there instead of wrapping to frame 0.
    Step(player, 60.f);
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(player.loopsLeft, 0);
    EXPECT_EQ(player.frameIndex, 2);
    EXPECT_TRUE(player.IsAtEnd());
    EXPECT_EQ(Play(player, 3, 500.f), (std::vector<int>{2, 2, 2}));
}

TEST_F(AnimationPlayerTest, AFrameNeverLastsLessThanItsTime)
{
    vorn::AnimationPlayer player(&MakeAnimation(3, -1));
    // Exactly 100 ms is not more than 100 ms; the overshoot of a late step is dropped.
    EXPECT_EQ(Step(player, 100.f), 0);
    EXPECT_FALSE(player.changed);
    // 100 ms were already gathered, so the total is 350 ms, yet the frame moves by one only and
    // elapsed starts again from 0. That is why the next 100 ms are again not enough.
    EXPECT_EQ(Step(player, 250.f), 1);
    EXPECT_TRUE(player.changed);
    EXPECT_FLOAT_EQ(player.elapsed, 0.f);
    EXPECT_EQ(Step(player, 100.f), 1);
}

TEST_F(AnimationPlayerTest, EndlessLoopCyclesAndIsAtEndOnTheLastFrame)
{
    vorn::AnimationPlayer player(&MakeAnimation(3, -1));
    std::vector<int> shown;
    std::vector<bool> atEnd;
    for (int i = 0; i < 7; ++i)
    {
        // The fourth of these steps shows frame 1 again, so wrapping from 2 to 0 costs one frame
        // time like any other change.
        shown.push_back(Step(player, 101.f));
        atEnd.push_back(player.IsAtEnd());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(atEnd, (std::vector<bool>{false, true, false, false, true, false, false}));
    EXPECT_EQ(player.loopsLeft, -1);
}

TEST_F(AnimationPlayerTest, ZeroLoopsNeverAdvances)
{
    vorn::AnimationPlayer player(&MakeAnimation(3, 0));
    player.playing = true; // even when forced, as a sprite does
    EXPECT_EQ(Play(player, 3, 500.f), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(player.changed);
}

TEST_F(AnimationPlayerTest, ASingleForcedFrameWithOneLoopStopsAtTheFirstExpiry)
{
    vorn::AnimationPlayer player(&MakeAnimation(1, 1));
    player.playing = true;
    EXPECT_EQ(Step(player, 50.f), 0);
    EXPECT_TRUE(player.playing);
    // 50 + 60 = 110 ms passes the frame's 100 ms; with no other frame to show, the expiry uses up
    // the one loop.
    EXPECT_EQ(Step(player, 60.f), 0);
    EXPECT_FALSE(player.playing);
    EXPECT_TRUE(player.IsAtEnd());
}

TEST_F(AnimationPlayerTest, SpeedDividesTheFrameTime)
{
    struct Case
    {
        float speed;
        int stepsOf30msPerFrame;
    };
    // 100 ms frames: speed 2 lasts > 50 ms (2 steps), speed 1 > 100 ms (4), speed 0.5 > 200 ms (7).
    for (const Case c : {Case{2.f, 2}, Case{1.f, 4}, Case{0.5f, 7}})
    {
        vorn::AnimationPlayer player(&MakeAnimation(3, -1));
        player.speed = c.speed;
        int steps = 0;
        // The bound of 100 steps makes a player that never leaves frame 0 fail the count below
        // instead of hanging the test.
        while (player.frameIndex == 0 && steps < 100)
        {
            Step(player, 30.f);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsOf30msPerFrame) << "speed " << c.speed;
    }
}

TEST_F(AnimationPlayerTest, ReversePlaysDownToFrameZero)
{
    vorn::AnimationPlayer player(&MakeAnimation(4, 2));
    player.reverse = true;
    player.Restart();
    EXPECT_EQ(player.frameIndex, 3);
    // The fourth advance ends the first loop and wraps from 0 to 3. The eighth ends the second,
    // and the player stays on 0.
    EXPECT_EQ(Play(player, 8, 101.f), (std::vector<int>{2, 1, 0, 3, 2, 1, 0, 0}));
    EXPECT_FALSE(player.playing);
    EXPECT_TRUE(player.IsAtEnd());
}

TEST_F(AnimationPlayerTest, AStopFrameHoldsForwardBeforeItAndReverseOnIt)
{
    vorn::AnimationPlayer forward(&MakeAnimation(5, -1));
    forward.stopFrame = 3;
    // Going forward, stopFrame 3 itself is not shown: frame 2 is the last one and is held.
    EXPECT_EQ(Play(forward, 5, 101.f), (std::vector<int>{1, 2, 2, 2, 2}));
    EXPECT_TRUE(forward.playing);
    EXPECT_TRUE(forward.changed); // every expiry on the held frame ends another cycle

    vorn::AnimationPlayer backward(&MakeAnimation(5, -1));
    backward.reverse = true;
    backward.stopFrame = 2;
    backward.Restart();
    EXPECT_EQ(Play(backward, 4, 101.f), (std::vector<int>{3, 2, 2, 2}));
}

TEST_F(AnimationPlayerTest, AStopFrameCountsDownTheLoops)
{
    vorn::AnimationPlayer player(&MakeAnimation(5, 2));
    player.stopFrame = 2;
    // The first advance reaches frame 1, the last before the stop frame. The second and third
    // expire on it and take the two loops from 2 to 0.
    EXPECT_EQ(Play(player, 3, 101.f), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(player.loopsLeft, 0);
    EXPECT_FALSE(player.playing);
}

TEST_F(AnimationPlayerTest, RestartGoesBackButDoesNotRefillTheLoops)
{
    vorn::AnimationPlayer player(&MakeAnimation(3, 1));
    Play(player, 3, 101.f);
    ASSERT_FALSE(player.playing);
    player.Restart();
    EXPECT_EQ(player.frameIndex, 0);
    EXPECT_TRUE(player.changed);
    EXPECT_FALSE(player.playing);
    // Restart starts playing again only if loops are left, so a caller that replays a finished
    // animation must set loopsLeft first.
    player.loopsLeft = 1;
    player.Restart();
    EXPECT_TRUE(player.playing);
    EXPECT_EQ(Step(player, 101.f), 1);
}

TEST_F(AnimationPlayerTest, AnAnimationThatIsNotLoadedNeverPlays)
{
    const vorn::Animation missing(temp.Child("nothing-here"));
    vorn::AnimationPlayer player(&missing.GetTiming());
    EXPECT_EQ(player.loopsLeft, 0);
    EXPECT_FALSE(player.playing);
    // Even when forced, an animation without frames and with no loops left stays on frame 0.
    player.playing = true;
    EXPECT_EQ(Step(player, 500.f), 0);
}

TEST_F(AnimationPlayerTest, AMissingAnimationPlayedOnceStillFinishes)
{
    // A dying creature whose animation failed to load must still reach its end.
    const vorn::Animation empty;
    vorn::AnimationPlayer player(&empty.GetTiming());
    player.playing = true;
    // Unlike the test above, a loop is left here, so a single short advance is enough to be at the
    // end.
    player.loopsLeft = 1;
    Step(player, 16.f);
    EXPECT_EQ(player.frameIndex, 0);
    EXPECT_TRUE(player.IsAtEnd());
}

TEST_F(AnimationPlayerTest, AHugeFrameCountWithFewFramesDoesNotRunAway)
{
    const std::string folder = temp.Child("huge");
    testsupport::MakeAnimationFolder(folder, std::vector<FrameRecipe>(1), 1);
    testsupport::WriteFile(folder + "/infoAnim", "FILES: 2147483647\nLOOPS: 1\nf0.png 0 0 0 10\n");
    const vorn::Animation animation(folder);
    vorn::AnimationPlayer player(&animation.GetTiming());
    player.reverse = true;
    player.Restart();
    // The reverse start comes from the FILES header, 2147483647 - 1, although one picture line
    // exists. Stepping down must work by index alone, without a loop over the missing frames or an
    // overflow.
    EXPECT_EQ(player.frameIndex, 2147483646);
    Step(player, 20.f);
    EXPECT_EQ(player.frameIndex, 2147483645);
}

} // namespace
