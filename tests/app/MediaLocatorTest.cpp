/*
 * Checks where MediaLocator looks for the game's media, in which order, and what it reports when
 * nothing is found. Each test builds a small folder layout under a random scratch root and passes
 * the variable's value, the executable's folder and the configured prefix to the constructor, so
 * the real environment is not touched. Media trees are made only where a test asks for one; the
 * layout alone holds none.
 */
#include "app/MediaLocator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

/// A scratch folder with the places a game can find its media in: a data folder named by
/// GREATGULP_DATA, a build tree (bin/ beside media/), an installation (games/ beside
/// share/games/greatgulp/media/) and a configured prefix elsewhere.
class MediaLocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A random name keeps runs at the same time apart and gives each new SetUp a root of its
        // own.
        root = fs::temp_directory_path() / ("greatgulp-locator-" + std::to_string(std::random_device()()));
        fs::create_directories(root / "build/bin");
        fs::create_directories(root / "usr/games");
        fs::create_directories(root / "data");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // These two folders are what makes a tree for HoldsMediaTree; they may be empty.
    static void MakeMediaTree(const fs::path& media)
    {
        fs::create_directories(media / "Sprite");
        fs::create_directories(media / "sounds");
    }

    fs::path root;
};

TEST_F(MediaLocatorTest, PlacesAreTriedInOrderAndTheFirstWithATreeWins)
{
    struct Case
    {
        const char* what;
        bool variable;                 ///< GREATGULP_DATA set to root/data
        std::vector<std::string> made; ///< media trees made, relative to root
        const char* executableFolder;  ///< relative to root
        std::optional<std::string> found;
    };
    // The build tree is found relative to the executable: from build/bin the place is build/media.
    // In the third case data/media was never made, so the search moves on to it.
    const std::vector<Case> cases = {
        {"the variable comes first", true, {"data/media", "build/media"}, "build/bin", "data/media"},
        {"the build tree when the variable is unset", false, {"data/media", "build/media"}, "build/bin", "build/media"},
        {"a variable without a tree falls through", true, {"build/media"}, "build/bin", "build/media"},
        {"the installed folder beside the executable's prefix",
         false,
         {"usr/share/games/greatgulp/media"},
         "usr/games",
         "usr/share/games/greatgulp/media"},
        {"the configured prefix last",
         false,
         {"configured/share/games/greatgulp/media"},
         "usr/games",
         "configured/share/games/greatgulp/media"},
        {"none", true, {}, "usr/games", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs an empty layout, since a tree left by an earlier one could win the
        // search. SetUp also changes `root`, so paths are built inside the loop.
        TearDown();
        SetUp();
        for (const std::string& made : c.made)
            MakeMediaTree(root / made);
        // Kept in a named string so that the pointer from c_str() stays valid while the locator is
        // used.
        const std::string variable = (root / "data").string();
        const MediaLocator locator(c.variable ? variable.c_str() : nullptr, root / c.executableFolder,
                                   root / "configured/share/games/greatgulp");
        const std::optional<fs::path> found = locator.Find();
        // An ASSERT rather than an EXPECT: it stops the test before *c.found could be read from an
        // empty optional.
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found)
        {
            EXPECT_EQ(*found, (root / *c.found).lexically_normal());
        }
        const bool foundByVariable = c.found && *c.found == "data/media";
        // True only when the variable is set and did not supply the tree, as in the third and the
        // last case.
        EXPECT_EQ(locator.VariableMisses(), c.variable && !foundByVariable);
    }
}

TEST_F(MediaLocatorTest, TheMessageNamesEveryPlaceOnOneLine)
{
    const std::string variable = (root / "data").string();
    const MediaLocator locator(variable.c_str(), root / "usr/games", root / "usr/share/games/greatgulp");
    // The installed folder of the executable's prefix and the configured one are the same place here.
    const std::vector<fs::path> expected = {root / "data/media", root / "usr/media",
                                            root / "usr/share/games/greatgulp/media"};
    // Four candidates give three places, as the doubled one is listed once. Comparing the vectors
    // checks the order too.
    EXPECT_EQ(locator.Places(), expected);
    EXPECT_FALSE(locator.Find());
    const std::string message = locator.NotFoundMessage();
    // The verifier's Locate builds its one-line reason from this message, so a newline would break
    // that.
    EXPECT_EQ(message.find('\n'), std::string::npos);
    for (const fs::path& place : expected)
        EXPECT_NE(message.find(place.string()), std::string::npos) << place;
    EXPECT_NE(message.find("GREATGULP_DATA"), std::string::npos);
}

TEST_F(MediaLocatorTest, ARelativeVariableIsTakenFromTheWorkingDirectory)
{
    const MediaLocator locator("some/data", root / "build/bin", root / "configured");
    // The variable's place is listed first and is already absolute and normalized.
    EXPECT_EQ(locator.Places().front(), (fs::current_path() / "some/data/media").lexically_normal());
}

TEST_F(MediaLocatorTest, AFolderWithoutPicturesOrSoundsHoldsNoTree)
{
    // With Sprite alone the folder is refused; adding sounds completes the tree.
    fs::create_directories(root / "half/Sprite");
    EXPECT_FALSE(MediaLocator::HoldsMediaTree(root / "half"));
    fs::create_directories(root / "half/sounds");
    EXPECT_TRUE(MediaLocator::HoldsMediaTree(root / "half"));
}

} // namespace
