/*
 * Loads the animation folders from the media and checks them against what the game counts on:
 * frame counts, loops, times and sizes, and the places in the pictures where creatures are dropped
 * or strike. The folder lists come from mediatest, and Expect turns an animation's name into the
 * numbers it must have. Later tests read single pixels of chosen frames. Loading is asserted
 * before frames are read, since a frame that is not there cannot be looked into.
 */
#include "tests/media/MediaPaths.hpp"

#include "engine/Animation.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using mediatest::Media;

namespace
{
std::string Folder(const std::string& creature)
{
    return Media("Sprite/" + creature);
}

/// What the animation of a folder is expected to be: frame counts and loops the game relies on.
struct Expectation
{
    const char* action; // part of the folder name
    int minFrames;
    int maxFrames;
    // Here 1 goes with deaths, openings and the countdown, and -1 with runs, attacks and meals.
    int loops;
};

// Goes by how the name begins and by a part of it, and the first match wins. A name that fits
// nothing gets 0 frames and 99 loops, which no loaded animation meets, so an unknown folder fails
// instead of slipping through.
Expectation Expect(const std::string& name)
{
    const bool warrior = name.rfind("guerrier_", 0) == 0, aga = name.rfind("aga_", 0) == 0,
               eater = name.rfind("gros_", 0) == 0;
    if (warrior && name.find("course") != std::string::npos)
        return {"course", 8, 8, -1};
    if (warrior && name.find("attaque") != std::string::npos)
        return {"attaque", 5, 7, -1};
    if ((warrior || aga) && name.find("attrape") != std::string::npos)
        return {"attrape", 4, 4, -1};
    if (aga && name.find("course") != std::string::npos)
        return {"course", 6, 6, -1};
    if (eater && name.find("mange") != std::string::npos)
        return {"mange", 7, 10, -1};
    if (eater && name.find("mort") != std::string::npos)
        return {"mort", 7, 10, 1};
    if (name == "colere_debut")
        return {"debut", 4, 6, 1};
    if (name == "colere_loop")
        return {"loop", 3, 5, -1};
    return {"?", 0, 0, 99};
}
} // namespace

TEST(Animations, EveryCreatureFolderLoadsWithItsFrameAndLoopCounts)
{
    const std::vector<std::string> folders = mediatest::CreatureAnimations();
    // A folder that drops out of the list would otherwise go unnoticed; adding creatures means
    // raising this number.
    ASSERT_EQ(folders.size(), 50u);
    for (const std::string& folder : folders)
    {
        const vorn::Animation animation(Folder(folder));
        ASSERT_TRUE(animation.IsLoaded()) << folder;
        const Expectation e = Expect(animation.GetName());
        EXPECT_GE(animation.GetFrameCount(), e.minFrames) << folder;
        EXPECT_LE(animation.GetFrameCount(), e.maxFrames) << folder;
        EXPECT_EQ(animation.GetLoopCount(), e.loops) << folder;
        // Each frame the description names must also have its picture loaded.
        EXPECT_EQ(animation.GetLoadedFrameCount(), animation.GetFrameCount()) << folder;
        for (int i = 0; i < animation.GetFrameCount(); ++i)
        {
            ASSERT_NE(animation.GetFrameImage(i), nullptr) << folder << " frame " << i;
            EXPECT_GT(animation.GetFrameTime(i), 0) << folder << " frame " << i;
            const vorn::AnimationFrame* frame = animation.GetFrame(i);
            EXPECT_EQ(frame->red, -1) << "frames carry their own alpha";
        }
    }
}

TEST(Animations, InfoAnimFilesBeginWithTheSyntaxComment)
{
    std::vector<std::string> folders;
    for (const std::string& f : mediatest::CreatureAnimations())
        folders.push_back(Folder(f));
    for (const std::string& f : mediatest::InterfaceAnimations())
        folders.push_back(Media(f));
    for (const std::string& folder : folders)
    {
        std::ifstream file(folder + "/infoAnim");
        ASSERT_TRUE(file) << folder;
        std::stringstream text;
        text << file.rdbuf();
        const std::string info = text.str();
        // Searching backwards from position 0 finds the text only at the very start of the file.
        EXPECT_EQ(info.rfind("# SYNTAX:\n", 0), 0u) << folder;
        for (const char* line : {"# the filename of the image", "# the RGB values for transparency",
                                 "# the time that the image will be displayed"})
            EXPECT_NE(info.find(line), std::string::npos) << folder << " lacks " << line;
        EXPECT_LT(info.find("# the time"), info.find("\nFILES:")) << "the comment block comes first";
    }
}

TEST(Animations, EatersKeepOneSizeSoTheirMouthAndChestStayPut)
{
    for (const std::string& folder : mediatest::CreatureAnimations())
    {
        if (folder.rfind("gros/", 0) != 0)
            continue;
        const vorn::Animation animation(Folder(folder));
        ASSERT_TRUE(animation.IsLoaded()) << folder;
        for (int i = 0; i < animation.GetFrameCount(); ++i)
        {
            // The drop and strike places in the next two tests rest on this width: mirrored, x 115
            // becomes 285 - 115 = 170, and 205 becomes 80.
            EXPECT_EQ(animation.GetFrameWidth(i), 285) << folder << " frame " << i;
            EXPECT_EQ(animation.GetFrameHeight(i), 240) << folder << " frame " << i;
        }
    }
}

TEST(Animations, EaterMouthOpensAtTheTopWhereCreaturesAreDropped)
{
    // Facing right, creatures are dropped in around picture x 115 near the top; facing left the
    // picture is mirrored (x 170). Frame 0 is closed, frame 2 wide open: the open mouth is the red
    // throat near the top, and its centre must be where the game drops the creatures.
    for (const auto& [folder, dropX] :
         {std::pair<std::string, int>{"gros/bleu/gros_bleumangedroite", 115}, {"gros/bleu/gros_bleumangegauche", 170}})
    {
        const vorn::Animation animation(Folder(folder));
        ASSERT_TRUE(animation.IsLoaded());
        const sf::Image& open = animation.GetFrameImage(2)->GetPixels();
        const sf::Image& closed = animation.GetFrameImage(0)->GetPixels();
        long sumX = 0, count = 0, closedDark = 0;
        // Only the top 70 rows are searched. A colour like (120, 30, 30) counts as throat; (20,
        // 10, 10) is too dark, and (255, 0, 0) too bright.
        for (unsigned y = 0; y < 70; ++y)
            for (unsigned x = 0; x < 285; ++x)
            {
                // The throat: deep red, unlike the near-black ink of the outlines.
                const auto dark = [](sf::Color c)
                { return c.a > 200 && c.r >= 40 && c.r < 160 && c.r > 2 * c.g && c.r > c.b; };
                // The comma keeps both steps under the if: the column is added to the sum and the
                // pixel is counted.
                if (dark(open.getPixel(x, y)))
                    sumX += x, ++count;
                if (dark(closed.getPixel(x, y)))
                    ++closedDark;
            }
        // Also keeps the division below from a count of zero.
        ASSERT_GT(count, 2000) << folder << ": frame 2 should show a wide open mouth";
        // The mean column of the throat pixels is the middle of the mouth, and it may lie up to 15
        // from the drop place.
        EXPECT_NEAR(static_cast<double>(sumX) / count, dropX, 15.0) << folder;
        // Up to a twentieth of the open mouth's pixels may match in the closed frame: for 3000
        // open, fewer than 150.
        EXPECT_LT(closedDark, count / 20) << folder << ": frame 0 should be closed";
    }
}

TEST(Animations, EaterChestIsWhereAngryWarriorsStrike)
{
    for (const auto& [folder, chestX] : {std::pair<std::string, unsigned>{"gros/vert/gros_vertmangedroite", 205},
                                         {"gros/vert/gros_vertmangegauche", 80}})
    {
        const vorn::Animation animation(Folder(folder));
        ASSERT_TRUE(animation.IsLoaded());
        // The point on row 150 has to be fully opaque in each frame, so a strike meets the body
        // whichever frame is showing.
        for (int i = 0; i < animation.GetFrameCount(); ++i)
            EXPECT_EQ(animation.GetFrameImage(i)->GetPixels().getPixel(chestX, 150).a, 255) << folder << " frame " << i;
    }
}

TEST(Animations, InterfaceAnimationsPlayAsTheGameExpects)
{
    const vorn::Animation countdown(Media("Sprite/gui/ingame/AnimDebutPartie"));
    ASSERT_TRUE(countdown.IsLoaded());
    EXPECT_EQ(countdown.GetFrameCount(), 4);
    EXPECT_EQ(countdown.GetLoopCount(), 1);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(countdown.GetFrameTime(i), 1000);
        EXPECT_EQ(countdown.GetFrameImage(i)->GetPixels().getPixel(0, 0).a, 0) << "letters on transparency";
    }
    for (const char* hover :
         {"Sprite/gui/main/highscores/highscoresMainMenuHover", "Sprite/gui/main/credits/creditsMainMenuHover",
          "Sprite/gui/main/options/optionsMainMenuHover", "Sprite/gui/main/back/quitMainMenuHover"})
    {
        const vorn::Animation pulse(Media(hover));
        ASSERT_TRUE(pulse.IsLoaded()) << hover;
        EXPECT_GT(pulse.GetFrameCount(), 1) << hover;
        EXPECT_EQ(pulse.GetLoopCount(), -1) << hover;
        // Starts at 1 because each frame is compared with frame 0.
        for (int i = 1; i < pulse.GetFrameCount(); ++i)
            EXPECT_EQ(pulse.GetFrameWidth(i), pulse.GetFrameWidth(0)) << hover << ": one size keeps the button centred";
    }
}

TEST(Animations, LeftFacingFramesMirrorTheRightFacingOnes)
{
    const vorn::Animation right(Folder("guerrier/guerrier_orange/guerrier_orangecoursedroite"));
    const vorn::Animation left(Folder("guerrier/guerrier_orange/guerrier_orangecoursegauche"));
    ASSERT_TRUE(right.IsLoaded());
    ASSERT_TRUE(left.IsLoaded());
    // A run has 8 frames, as Expect demands, so index 3 exists on both sides.
    const sf::Image& r = right.GetFrameImage(3)->GetPixels();
    const sf::Image& l = left.GetFrameImage(3)->GetPixels();
    // The sizes must match first, since the loop reads both pictures with one set of bounds.
    ASSERT_EQ(r.getSize(), l.getSize());
    // Column x on the right-facing side matches w - 1 - x on the other, so 0 pairs with the last
    // column. Steps of 3 both ways test about one pixel in nine, and ASSERT stops at the first
    // difference.
    const unsigned w = r.getSize().x;
    for (unsigned y = 0; y < r.getSize().y; y += 3)
        for (unsigned x = 0; x < w; x += 3)
            ASSERT_EQ(r.getPixel(x, y), l.getPixel(w - 1 - x, y)) << x << "," << y;
}
