/*
 * Writes a SettingsFile to disk and reads it back, then feeds it text directly to check what
 * loading accepts. The first test follows one object from fields to bytes to file and into a
 * second object. The second hands over malformed lines one by one, each of which must fail and
 * leave defaults behind.
 */
#include "GuiTestEnvironment.hpp"

#include "game/SettingsFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(SettingsFileNameAndWindow, KeepsTheNameAndTheFullScreenChoice)
{
    const std::filesystem::path file = GuiTestEnvironment::RunFolder() / "settings_name_window";
    SettingsFile settings(file.string());
    settings.muted = true;
    settings.playerName = "Alice42";
    settings.fullscreen = true;
    settings.lastLevel = 4;
    // The exact bytes pin the order of the lines and the spelling of the level: 4 is written as
    // "hard".
    EXPECT_EQ(settings.ToBytes(), "muted 1\ngames 0\nname Alice42\nfullscreen 1\nlevel hard\n");
    ASSERT_TRUE(settings.Save());

    SettingsFile read(file.string());
    ASSERT_TRUE(read.Load());
    EXPECT_TRUE(read.muted);
    EXPECT_EQ(read.playerName, "Alice42");
    EXPECT_TRUE(read.fullscreen);
    EXPECT_EQ(read.lastLevel, 4);

    // No name, a window: no lines for them, and a file of an older game reads with the defaults.
    read.playerName.clear();
    read.fullscreen = false;
    read.lastLevel = 0;
    // A level of 0 writes no line either, while muted and games are written even at their plain
    // values.
    EXPECT_EQ(read.ToBytes(), "muted 1\ngames 0\n");
    ASSERT_TRUE(read.LoadFromBytes("muted 0\n"));
    EXPECT_EQ(read.playerName, "");
    EXPECT_FALSE(read.fullscreen);
    EXPECT_EQ(read.lastLevel, 0);
    ASSERT_TRUE(read.LoadFromBytes("level easy\n"));
    EXPECT_EQ(read.lastLevel, 2);
    std::filesystem::remove(file);
}

TEST(SettingsFileNameAndWindow, ANameOrChoiceThatCannotBeRightIsADamagedFile)
{
    SettingsFile settings("unused");
    const char* damaged[] = {
        "name Bob Smith\n",             // two words
        "name abcdefghijklmnopqrstu\n", // 21 bytes
        "name bob.\n",                  // not a letter or digit
        "fullscreen yes\n",
        "fullscreen 2\n",
        "fullscreen\n",
        "level 3\n",
        "level Hard\n",
    };
    for (const char* bytes : damaged)
    {
        // Refilled before each load, so a failed load that merely left the old values alone would
        // be caught.
        settings.playerName = "kept";
        settings.fullscreen = true;
        EXPECT_FALSE(settings.LoadFromBytes(bytes)) << bytes;
        EXPECT_EQ(settings.playerName, "") << "the defaults: " << bytes;
        EXPECT_FALSE(settings.fullscreen) << bytes;
    }
    EXPECT_TRUE(settings.LoadFromBytes("name abcdefghijklmnopqrst\n"));
    EXPECT_EQ(settings.playerName, "abcdefghijklmnopqrst") << "20 bytes are a name";
}
