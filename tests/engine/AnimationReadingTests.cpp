/*
 * Covers how Animation turns a folder holding an infoAnim text into a name, a frame count, a loop
 * count and a list of frames. The text has a FILES: line and a LOOPS: line, then a line for each
 * frame with the image name, three colour components and a time in milliseconds. Read() puts a
 * given text beside two known images and returns the animation built from it, so a test supplies
 * the text and checks the result. The AnimationFolder tests build their own folders, for missing
 * files and path lengths.
 */
#include "EngineTestSupport.hpp"

#include "engine/Animation.hpp"

#include <gtest/gtest.h>

#include <climits>

using testsupport::TempFolder;
using testsupport::WriteFile;
using testsupport::WritePng;

namespace
{

// The reader skips lines that start with #, so this block must not disturb the search for FILES:
// that follows.
const char* const SyntaxHeader = "# SYNTAX:\n"
                                 "# the filename of the image\n"
                                 "# the RGB values for transparency\n"
                                 "# the time that the image will be displayed\n";

struct NameCase
{
    const char* folder;
    const char* name;
};

// Needs no members: TEST_P only wants a fixture type of its own to carry the parameter.
class AnimationNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(AnimationNameTest, IsTheLastComponentOfTheFolder)
{
    EXPECT_EQ(vorn::Animation::NameFromFolder(GetParam().folder), GetParam().name);
}

// Both kinds of separator count, even mixed in one path, and the last of either kind decides. A
// path that ends in a separator gives an empty name.
INSTANTIATE_TEST_SUITE_P(Folders, AnimationNameTest,
                         ::testing::Values(NameCase{"../media/Sprite/gui/ingame/AnimDebutPartie", "AnimDebutPartie"},
                                           NameCase{"..\\media\\Sprite\\AnimDebutPartie", "AnimDebutPartie"},
                                           NameCase{"../media/mixed\\guerrier_bleucoursedroite",
                                                    "guerrier_bleucoursedroite"},
                                           NameCase{"plain", "plain"}, NameCase{"trailing/", ""}));

class AnimationReadingTest : public ::testing::Test
{
protected:
    /// Writes the infoAnim text into a fresh folder "anim" that also holds a.png (magenta with one
    /// white pixel at 0,0) and b.png (green), and reads it.
    vorn::Animation Read(const std::string& info)
    {
        // The fixed folder name lets the tests predict the animation's name and its frame paths. A
        // second Read in the same test would write over the first one's files.
        const std::string folder = temp.Child("anim");
        sf::Image a;
        a.create(3, 2, sf::Color::Magenta);
        a.setPixel(0, 0, sf::Color::White);
        // The folder has to be there before the images are saved, as saveToFile does not create
        // it.
        std::filesystem::create_directories(folder);
        a.saveToFile(folder + "/a.png");
        WritePng(folder + "/b.png", 5, 7, sf::Color::Green);
        WriteFile(folder + "/infoAnim", info);
        // The constructor does the reading, so it must come after the image and text files are
        // written.
        return vorn::Animation(folder);
    }

    TempFolder temp;
};

TEST_F(AnimationReadingTest, ReadsFramesColoursAndTimes)
{
    const vorn::Animation animation = Read(std::string(SyntaxHeader)
                                           + "FILES: 3\nLOOPS: 2\n"
                                             "a.png 255 0 255 80\n"
                                             "# a comment between frames\n"
                                             "\n"
                                             "a.png\n"
                                             "b.png -1 0 0 40\n");
    ASSERT_TRUE(animation.IsLoaded());
    EXPECT_EQ(animation.GetName(), "anim");
    EXPECT_EQ(animation.GetFrameCount(), 3);
    EXPECT_EQ(animation.GetLoopCount(), 2);
    // Stops the test here if entries are missing, because the checks below dereference frames 0 to
    // 2.
    ASSERT_EQ(animation.GetLoadedFrameCount(), 3);

    // Frame 0: the opaque magenta pixels became transparent, the white one stayed.
    const vorn::Image* first = animation.GetFrameImage(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPixels().getPixel(1, 1).a, 0);
    EXPECT_EQ(first->GetPixels().getPixel(0, 0), sf::Color::White);
    EXPECT_EQ(animation.GetFrameTime(0), 80);
    EXPECT_EQ(animation.GetFrame(0)->path, temp.Child("anim") + "/a.png");

    // Frame 1 has only a name: magenta and 80 ms carry over.
    EXPECT_EQ(animation.GetFrame(1)->red, 255);
    EXPECT_EQ(animation.GetFrame(1)->blue, 255);
    EXPECT_EQ(animation.GetFrameTime(1), 80);
    EXPECT_EQ(animation.GetFrameImage(1)->GetPixels().getPixel(2, 1).a, 0);

    // Frame 2: a negative component means no transparent colour.
    EXPECT_EQ(animation.GetFrameImage(2)->GetPixels().getPixel(0, 0), sf::Color::Green);
    EXPECT_EQ(animation.GetFrameTime(2), 40);
    EXPECT_EQ(animation.GetFrameWidth(2), 5);
    EXPECT_EQ(animation.GetFrameHeight(2), 7);
}

TEST_F(AnimationReadingTest, ColourComponentsAreTakenModulo256)
{
    // 511 mod 256 is 255 and 256 mod 256 is 0, so this is magenta again, the background of a.png,
    // and the pixel at 1,1 turns transparent.
    const vorn::Animation animation = Read("FILES: 1\nLOOPS: -1\na.png 511 256 511 10\n");
    EXPECT_EQ(animation.GetFrameImage(0)->GetPixels().getPixel(1, 1).a, 0);
}

TEST_F(AnimationReadingTest, FramesThatAreNotThereHaveNoImageAndNoTime)
{
    // Only index 0 exists. Indices past the end and negative ones must both give null or 0.
    const vorn::Animation animation = Read("FILES: 1\nLOOPS: -1\nb.png 0 0 0 30\n");
    EXPECT_EQ(animation.GetFrame(1), nullptr);
    EXPECT_EQ(animation.GetFrameImage(-1), nullptr);
    EXPECT_EQ(animation.GetFrameTime(5), 0);
    EXPECT_EQ(animation.GetFrameWidth(5), 0);
    EXPECT_EQ(animation.GetFrameHeight(-3), 0);
}

TEST_F(AnimationReadingTest, ABrokenImageEndsTheReadingButTheAnimationIsLoaded)
{
    // The broken second entry still counts as read: it has no image, and its time of 30 carries
    // over from the line before. The third line names a good image but is no longer reached.
    const vorn::Animation animation = Read("FILES: 3\nLOOPS: -1\nb.png 0 0 0 30\nmissing.png\nb.png\n");
    EXPECT_TRUE(animation.IsLoaded());
    EXPECT_EQ(animation.GetFrameCount(), 3);
    ASSERT_EQ(animation.GetLoadedFrameCount(), 2);
    EXPECT_EQ(animation.GetFrameImage(1), nullptr);
    EXPECT_EQ(animation.GetFrameTime(1), 30);
}

struct HeaderCase
{
    const char* info;
    bool loaded;
    // The number announced after FILES:, kept as it stands even when it is negative or far above
    // the frames listed.
    int frameCount;
    int loopCount;
    // Frame entries really read from the list, whatever the announced number says.
    int framesRead;
};

// Gets Read() from AnimationReadingTest. WithParamInterface adds only the parameter; TestWithParam
// would bring in a second ::testing::Test base.
class AnimationHeaderTest : public AnimationReadingTest, public ::testing::WithParamInterface<HeaderCase>
{
};

TEST_P(AnimationHeaderTest, EndsOnEveryHeader)
{
    const HeaderCase& c = GetParam();
    const vorn::Animation animation = Read(c.info);
    EXPECT_EQ(animation.IsLoaded(), c.loaded) << c.info;
    EXPECT_EQ(animation.GetFrameCount(), c.frameCount) << c.info;
    EXPECT_EQ(animation.GetLoopCount(), c.loopCount) << c.info;
    EXPECT_EQ(animation.GetLoadedFrameCount(), c.framesRead) << c.info;
}

// The loop count is -1 where no LOOPS: value is read, and the frame count is 0 where no FILES:
// value is read. Entries are read until the announced number is reached or the text ends, so 5
// announced and 2 listed give 2, and -5 gives none.
INSTANTIATE_TEST_SUITE_P(Headers, AnimationHeaderTest,
                         ::testing::Values(
                             // The file ends before "FILES:" or "LOOPS:": not an animation.
                             HeaderCase{"", false, 0, -1, 0}, HeaderCase{"# only comments\n\n", false, 0, -1, 0},
                             HeaderCase{"FILES: 2\n", false, 2, -1, 0},
                             // A second line that is not "LOOPS:" is consumed: endless, and the frames follow.
                             HeaderCase{"FILES: 2\nb.png 0 0 0 10\nb.png\nb.png\n", true, 2, -1, 2},
                             // A first line that is not "FILES:" leaves no frames to read.
                             HeaderCase{"LOOPS: 3\nLOOPS: 4\nb.png\n", true, 0, 4, 0},
                             // More frames announced than listed: reading stops at the end of the file.
                             HeaderCase{"FILES: 5\nLOOPS: 1\nb.png\nb.png\n", true, 5, 1, 2},
                             HeaderCase{"FILES: 2147483647\nLOOPS: 1\nb.png\n", true, INT_MAX, 1, 1},
                             HeaderCase{"FILES: -5\nLOOPS: 1\nb.png\n", true, -5, 1, 0},
                             // Extra frame lines beyond the count are not read.
                             HeaderCase{"FILES: 1\nLOOPS: 0\nb.png\nb.png\n", true, 1, 0, 1}));

TEST_F(AnimationReadingTest, ALongLineIsCutAndItsRestIgnored)
{
    // A comment longer than a line piece must not turn into frames.
    const std::string longComment = "#" + std::string(400, 'b') + ".png 0 0 0 5";
    // If the cut-off rest were taken for a line of its own, it would name a missing image with a
    // time of 5 and end the reading. The expected time of 7 shows that the first entry is b.png.
    const vorn::Animation animation = Read("FILES: 2\nLOOPS: -1\n" + longComment + "\nb.png 0 0 0 7\n");
    ASSERT_EQ(animation.GetLoadedFrameCount(), 1);
    EXPECT_EQ(animation.GetFrameTime(0), 7);
}

TEST_F(AnimationReadingTest, BinaryGarbageEndsWithoutFrames)
{
    std::string garbage;
    // 37 is odd, so i * 37 cut to one byte passes through all 256 values before it repeats. The
    // text therefore contains zero bytes and line breaks too.
    for (int i = 0; i < 2000; ++i)
        garbage.push_back(static_cast<char>((i * 37) & 0xff));
    const vorn::Animation animation = Read("FILES: 4\nLOOPS: 1\n" + garbage);
    EXPECT_TRUE(animation.IsLoaded());
    EXPECT_LE(animation.GetLoadedFrameCount(), 1); // the first garbage line names no image
    EXPECT_EQ(animation.GetFrameImage(0), nullptr);
}

TEST(AnimationFolder, WithoutInfoAnimTheAnimationIsNotLoaded)
{
    TempFolder temp;
    // The folder itself exists, so the missing infoAnim is the only reason for the failure.
    std::filesystem::create_directories(temp.Child("empty"));
    const vorn::Animation animation(temp.Child("empty"));
    EXPECT_FALSE(animation.IsLoaded());
    EXPECT_EQ(animation.GetName(), "empty");
    EXPECT_EQ(animation.GetFrameCount(), 0);
    EXPECT_EQ(animation.GetLoopCount(), -1);
}

TEST(AnimationFolder, AFileInsteadOfAFolderIsNotLoaded)
{
    TempFolder temp;
    // The text is a valid header, so the load can fail only because the path names a file and not
    // a folder.
    WriteFile(temp.Child("notafolder"), "FILES: 1\nLOOPS: 1\n");
    EXPECT_FALSE(vorn::Animation(temp.Child("notafolder")).IsLoaded());
}

TEST(AnimationFolder, AnInfoAnimThatIsAFolderIsNotLoaded)
{
    TempFolder temp;
    // infoAnim exists here, but as a directory: finding the name is not enough, it has to be
    // readable as a file.
    std::filesystem::create_directories(temp.Child("anim/infoAnim"));
    EXPECT_FALSE(vorn::Animation(temp.Child("anim")).IsLoaded());
}

TEST(AnimationFolder, PathsOverTheLimitAreRefused)
{
    TempFolder temp;
    // folder + "/infoAnim" must fit in 255 characters.
    const std::string base = temp.Child("");
    // The 9 is the length of "/infoAnim", so the full path comes to exactly 255 characters here
    // and to 256 for the longer folder. This needs a base of at most 246 characters, otherwise the
    // unsigned subtraction wraps.
    const std::string fits = base + std::string(255 - base.size() - 9, 'd');
    const std::string tooLong = fits + "e";
    // Both folders get the same valid text, which leaves the path length as the only difference.
    for (const std::string& folder : {fits, tooLong})
    {
        std::filesystem::create_directories(folder);
        WriteFile(folder + "/infoAnim", "FILES: 1\nLOOPS: 1\nx.png 0 0 0 5\n");
    }
    const vorn::Animation fitting(fits);
    EXPECT_TRUE(fitting.IsLoaded());
    // The frame path (folder + "/x.png") fits too, but there is no such image.
    EXPECT_EQ(fitting.GetFrameImage(0), nullptr);
    EXPECT_FALSE(vorn::Animation(tooLong).IsLoaded());
}

TEST(AnimationFolder, AFrameWhosePathIsTooLongHasNoImage)
{
    TempFolder temp;
    const std::string folder = temp.Child("anim");
    // Folder, separator and name add up to folder.size() + 1 + (255 - folder.size()) = 256.
    const std::string name(255 - folder.size(), 'p'); // one character too many with the separator
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/infoAnim", "FILES: 2\nLOOPS: 1\n" + name + " 0 0 0 5\n" + name + "\n");
    const vorn::Animation animation(folder);
    EXPECT_TRUE(animation.IsLoaded());
    // The first entry is kept without an image and ends the reading, so the second line adds
    // nothing.
    EXPECT_EQ(animation.GetLoadedFrameCount(), 1);
    EXPECT_EQ(animation.GetFrameImage(0), nullptr);
}

TEST(AnimationFolder, TheDefaultAnimationIsEmpty)
{
    // The state is that of a failed load, apart from the fixed name.
    const vorn::Animation animation;
    EXPECT_EQ(animation.GetName(), "DefaultAnimation");
    EXPECT_FALSE(animation.IsLoaded());
    EXPECT_EQ(animation.GetFrameCount(), 0);
    EXPECT_EQ(animation.GetLoopCount(), -1);
}

} // namespace
