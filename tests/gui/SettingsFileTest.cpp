/*
 * Checks the text form of the settings: one line of a key and a value for each, what is left out,
 * what is read back and what is refused. A round trip saves with one SettingsFile and loads with a
 * second on the same path, so the values can only come from the file. The other cases go through
 * LoadFromBytes and ToBytes without a file. A refused text leaves the defaults behind, not the
 * values held before.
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
    // The whole text is compared, so the order of the lines is fixed too. The games count is
    // written even at 0, and level 4 is written as its word.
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
    EXPECT_EQ(read.ToBytes(), "muted 1\ngames 0\n");
    ASSERT_TRUE(read.LoadFromBytes("muted 0\n"));
    EXPECT_EQ(read.playerName, "");
    EXPECT_FALSE(read.fullscreen);
    EXPECT_EQ(read.lastLevel, 0);
    // The level is read from its word, here 2 for easy; the number itself is refused in the next
    // test.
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
        // Values other than the defaults are set before each load, so the checks prove that a
        // refused text resets them.
        settings.playerName = "kept";
        settings.fullscreen = true;
        EXPECT_FALSE(settings.LoadFromBytes(bytes)) << bytes;
        EXPECT_EQ(settings.playerName, "") << "the defaults: " << bytes;
        EXPECT_FALSE(settings.fullscreen) << bytes;
    }
    EXPECT_TRUE(settings.LoadFromBytes("name abcdefghijklmnopqrst\n"));
    EXPECT_EQ(settings.playerName, "abcdefghijklmnopqrst") << "20 bytes are a name";
}

TEST(SettingsFileVolumes, AnOlderFileReadsBothAtFullAndANewOneKeepsThem)
{
    const std::filesystem::path file = GuiTestEnvironment::RunFolder() / "settings_volumes";
    SettingsFile settings(file.string());
    // A file of a game from before the volumes: both play at 100.
    settings.musicVolume = 30;
    // Both start at 30, so the 100 below has to come from the load.
    settings.effectsVolume = 30;
    ASSERT_TRUE(settings.LoadFromBytes("muted 0\ngames 4\nname Alice\nfullscreen 1\nlevel hard\n"));
    EXPECT_EQ(settings.musicVolume, 100);
    EXPECT_EQ(settings.effectsVolume, 100);
    const std::string older = settings.ToBytes();
    EXPECT_EQ(older, "muted 0\ngames 4\nname Alice\nfullscreen 1\nlevel hard\n") << "full volumes write no line";

    // New volumes only add lines of their own after what an older game writes, which it skips.
    settings.musicVolume = 70;
    settings.effectsVolume = 0;
    EXPECT_EQ(settings.ToBytes(), older + "music 70\neffects 0\n");
    // Whatever the game holds, the file gets a volume it can read back.
    settings.musicVolume = 250;
    settings.effectsVolume = -4;
    // A value outside the range is written as the nearest end: 250 counts as 100, which needs no
    // line, and -4 becomes 0.
    EXPECT_EQ(settings.ToBytes(), older + "effects 0\n");
    settings.musicVolume = 70;
    settings.effectsVolume = 0;
    ASSERT_TRUE(settings.Save());
    SettingsFile read(file.string());
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.musicVolume, 70);
    EXPECT_EQ(read.effectsVolume, 0);
    EXPECT_EQ(read.playerName, "Alice");
    std::filesystem::remove(file);

    // A hand-edited value between two steps is read to the nearest step.
    const struct
    {
        const char* bytes;
        int music;
        int effects;
    } steps[] = {{"music 75\n", 80, 100},
                 {"effects 4\n", 100, 0},
                 {"music 100\neffects 10\n", 100, 10},
                 {"effects 96\n", 100, 100}};
    // The steps are tens: 75 lies midway and goes up to 80, 4 goes down to 0, 96 up to 100. A
    // volume without a line is 100.
    for (const auto& step : steps)
    {
        ASSERT_TRUE(read.LoadFromBytes(step.bytes)) << step.bytes;
        EXPECT_EQ(read.musicVolume, step.music) << step.bytes;
        EXPECT_EQ(read.effectsVolume, step.effects) << step.bytes;
    }
}

TEST(SettingsFileVolumes, AVolumeThatCannotBeRightIsADamagedFile)
{
    SettingsFile settings("unused");
    // Reading is stricter than writing: 101 is refused and not brought back to 100. A sign, a
    // unit, a second number, a hexadecimal number or no value at all also spoils the whole text.
    for (const char* bytes : {"music 101\n", "music -10\n", "effects 1000\n", "effects loud\n", "music 50%\n",
                              "music\n", "effects 5 0\n", "music 0x10\n"})
    {
        settings.musicVolume = 20;
        settings.playerName = "kept";
        EXPECT_FALSE(settings.LoadFromBytes(bytes)) << bytes;
        EXPECT_EQ(settings.musicVolume, 100) << "the defaults: " << bytes;
        EXPECT_EQ(settings.playerName, "") << bytes;
    }
}
