/*
 * Checks where the player's files are kept, how their folder is made and how a highscore file from
 * an older place is taken over, using real files in a scratch folder. The fixture points
 * XDG_DATA_HOME into that folder before each test and restores it afterwards, because the folder
 * follows the environment. FolderFor takes the two variables as arguments, so its rules are tested
 * without the fixture.
 */
#include "gui/PlayerFiles.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement and the
// next read sees the bytes. An existing file is replaced.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

/// Points XDG_DATA_HOME at a scratch folder for one test and puts the variable back afterwards.
class PlayerFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Kept apart from the value, because a variable set to an empty string has to come back as
        // set, not as unset.
        m_hadPrevious = previous != nullptr;
        if (previous)
            m_previous = previous;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep runs at the same time out of each other's folder.
        scratch = fs::temp_directory_path() / ("gg_playerfiles_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadPrevious)
            ::setenv("XDG_DATA_HOME", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        // The owner's rights are put back first, as a folder without them could not be emptied.
        // Errors are dropped so that clean-up does not fail the test.
        fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(scratch, ignored);
    }

    fs::path scratch;

private:
    bool m_hadPrevious = false;
    std::string m_previous;
};

TEST(PlayerFilesFolder, FollowsTheXdgRules)
{
    struct Case
    {
        const char* xdgDataHome;
        const char* home;
        const char* folder;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative values fall back to
    // .local/share below the home.
    const std::vector<Case> cases = {
        {"/home/ann/.data", "/home/ann", "/home/ann/.data/greatgulp"},
        {nullptr, "/home/ann", "/home/ann/.local/share/greatgulp"},
        {"", "/home/ann", "/home/ann/.local/share/greatgulp"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/greatgulp"},
        {"/srv/x", nullptr, "/srv/x/greatgulp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerFiles::FolderFor(c.xdgDataHome, c.home), fs::path(c.folder))
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    // Without HOME the password database still gives an absolute home.
    EXPECT_TRUE(PlayerFiles::FolderFor(nullptr, nullptr).is_absolute());
}

TEST_F(PlayerFilesTest, BothFilesLiveInTheOneFolder)
{
    EXPECT_EQ(PlayerFiles::Folder(), scratch / "data/greatgulp");
    EXPECT_EQ(PlayerFiles::HighscoreFile(), (scratch / "data/greatgulp/highscore").string());
    EXPECT_EQ(PlayerFiles::SettingsFile(), (scratch / "data/greatgulp/settings").string());
}

TEST_F(PlayerFilesTest, TheFolderIsMadeForItsOwnerOnly)
{
    std::ostringstream err;
    EXPECT_TRUE(PlayerFiles::MakeFolder(err));
    EXPECT_TRUE(fs::is_directory(PlayerFiles::Folder()));
    // The mask leaves the nine read, write and execute bits, so equality means 0700: nothing for
    // group or others.
    EXPECT_EQ(fs::status(PlayerFiles::Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(PlayerFiles::MakeFolder(err));
    EXPECT_TRUE(err.str().empty());
}

TEST_F(PlayerFilesTest, AFolderThatCannotBeMadeIsReportedOnOneLine)
{
    // A file stands where the data folder should be: nothing can be made below it, not even as root.
    WriteBytes(scratch / "data", "not a folder");
    std::ostringstream err;
    EXPECT_FALSE(PlayerFiles::MakeFolder(err));
    const std::string message = err.str();
    EXPECT_EQ(message.find("Unable to create the folder " + PlayerFiles::Folder().string()), 0u) << message;
    // The first line break is the last character, so there is exactly one line.
    EXPECT_EQ(message.find('\n'), message.size() - 1);
}

TEST_F(PlayerFilesTest, AnOldHighscoreIsAdoptedOnceAndNeverOverwritesTheOwnOne)
{
    const fs::path oldFolder = scratch / "old-build-bin";
    fs::create_directories(oldFolder);
    const std::string oldBytes = "\nann 1520\nbob 730";
    WriteBytes(oldFolder / "highscore", oldBytes);
    std::ostringstream err, out;
    ASSERT_TRUE(PlayerFiles::MakeFolder(err));

    EXPECT_TRUE(PlayerFiles::AdoptOldHighscore(oldFolder, out));
    EXPECT_EQ(ReadBytes(PlayerFiles::HighscoreFile()), oldBytes);
    EXPECT_NE(out.str().find(PlayerFiles::HighscoreFile()), std::string::npos);

    // Different bytes are written, so that a second adoption would show.
    WriteBytes(PlayerFiles::HighscoreFile(), "\nann 9999");
    EXPECT_FALSE(PlayerFiles::AdoptOldHighscore(oldFolder, out));
    EXPECT_EQ(ReadBytes(PlayerFiles::HighscoreFile()), "\nann 9999");
    // The old file is copied, not moved.
    EXPECT_TRUE(fs::exists(oldFolder / "highscore"));

    EXPECT_FALSE(PlayerFiles::AdoptOldHighscore(scratch / "nowhere", out));
}

} // namespace
