// The colour table is the one place a colour is defined: the rules, the asset names, the loading
// state and the media generator all follow it, so a row that does not fit the rest shows here
// before it shows as a missing picture or a creature nobody can serve.

#include "engine/Animation.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/ColourTable.hpp"
#include "game/GameManager.hpp"
#include "game/GameOverCause.hpp"
#include "game/LoadingAnimationTable.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{

/// The media tree the build generated, for a path of the game's ("../media/...").
fs::path InBuiltMedia(const std::string& gamePath)
{
    const std::string prefix = "../media/";
    EXPECT_EQ(0u, gamePath.rfind(prefix, 0)) << gamePath;
    return fs::path(GREATGULP_MEDIA_DIR) / gamePath.substr(prefix.size());
}

TEST(ColourTable, CodesAreOneToTheCountAndWordsNamesAndEmblemsAreEachColoursOwn)
{
    std::set<int> codes;
    std::set<std::string> words;
    std::set<std::string> names;
    std::set<std::string> emblems;
    for (const ColourInfo& colour : ColourTable)
    {
        codes.insert(colour.code);
        words.insert(colour.assetWord);
        names.insert(colour.name);
        emblems.insert(colour.emblem);
        EXPECT_TRUE(IsColour(colour.code));
        EXPECT_EQ(&colour, FindColour(colour.code));
        EXPECT_EQ(std::string("embleme_") + colour.assetWord, colour.emblem);
        // The article goes with the name's first sound: "An orange", "A blue".
        const bool vowel = std::string("aeiou").find(colour.name[0]) != std::string::npos;
        EXPECT_EQ(vowel ? "An" : "A", std::string(colour.article)) << colour.name;
        EXPECT_EQ(colour.name, ColourWord(colour.code));
    }
    const auto count = static_cast<std::size_t>(ColourCount);
    EXPECT_EQ(count, codes.size());
    EXPECT_EQ(1, *codes.begin());
    EXPECT_EQ(ColourCount, *codes.rbegin());
    EXPECT_EQ(count, words.size());
    EXPECT_EQ(count, names.size());
    EXPECT_EQ(count, emblems.size());
    // No colour: what a new sensor holds, and what a replay stores for a cause without a colour.
    for (const int none : {static_cast<int>(Colour::None), -1, ColourCount + 1})
    {
        EXPECT_FALSE(IsColour(none));
        EXPECT_EQ(nullptr, FindColour(none));
        EXPECT_EQ("", ColourWord(none));
        EXPECT_EQ("guerrier_coursegauche", AnimationName(AnimKind::Little, none, AnimAction::Run, Facing::Left));
    }
}

TEST(ColourTable, TheLoadingTableLoadsEveryColoursAnimationsOnceFromItsOwnFolder)
{
    // The loading table, name by name, with the folder each name is loaded from.
    std::map<std::string, std::string> loaded;
    for (const char* folder : LoadingAnimationTable)
    {
        ASSERT_NE(nullptr, folder);
        EXPECT_TRUE(loaded.emplace(vorn::Animation::NameFromFolder(folder), folder).second) << folder << " twice";
    }
    std::set<std::string> expected = {"colere_debut", "colere_loop"};
    ASSERT_EQ(static_cast<std::size_t>(AngerAnimationCount), expected.size());
    for (const ColourInfo& colour : ColourTable)
        for (const CreatureAnimation& animation : CreatureAnimations)
        {
            const std::string name = AnimationName(animation.kind, colour.code, animation.action, animation.facing);
            expected.insert(name);
            const auto found = loaded.find(name);
            ASSERT_NE(loaded.end(), found) << name << " is not loaded";
            // Each creature's folders are sorted by the colour's asset word.
            EXPECT_NE(std::string::npos, found->second.find(std::string(colour.assetWord) + "/")) << found->second;
        }
    std::set<std::string> names;
    for (const auto& entry : loaded)
        names.insert(entry.first);
    EXPECT_EQ(expected, names);
    EXPECT_EQ(static_cast<std::size_t>(LoadingAnimationCount), loaded.size());
    EXPECT_EQ(LoadingAnimationCount, GameManager::LoadingAnimationCount);
}

TEST(ColourTable, TheBuiltMediaHoldEveryColoursAnimationsAndEmblem)
{
    for (const char* folder : LoadingAnimationTable)
        EXPECT_TRUE(fs::is_regular_file(InBuiltMedia(std::string(folder) + "/infoAnim"))) << folder;
    for (const ColourInfo& colour : ColourTable)
        EXPECT_TRUE(
            fs::is_regular_file(InBuiltMedia(std::string("../media/Sprite/gui/ingame/") + colour.emblem + ".png")))
            << colour.emblem;
}

} // namespace
