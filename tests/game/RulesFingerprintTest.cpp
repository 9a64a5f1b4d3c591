// The fingerprint a replay records covers what a press or a drop reads of the media: one pixel of
// one creature frame drawn or not, at the same size, gives other media.

#include "PlayHarness.hpp"

#include "engine/Animation.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "game/RulesMedia.hpp"

#include <SFML/Graphics/Image.hpp>

#include <map>
#include <memory>
#include <string>

namespace
{

/// Every creature animation read afresh from the media tree.
std::uint64_t FingerprintOfTheMediaOnDisk()
{
    RulesMedia media;
    for (const char* folder : LoadingAnimationTable)
    {
        const vorn::Animation animation(folder);
        EXPECT_TRUE(animation.IsLoaded()) << folder;
        media.Add(animation.GetTiming());
    }
    return media.Fingerprint();
}

/// Sets one pixel of a frame file.
void Repaint(const std::string& file, sf::Color colour)
{
    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(file));
    picture.setPixel(20, 30, colour);
    ASSERT_TRUE(picture.saveToFile(file));
}

TEST(RulesFingerprintTest, FollowsWhichPixelsACreatureFrameDraws)
{
    const std::string frame = "../media/Sprite/guerrier/guerrier_bleu/guerrier_bleucoursedroite/frame1.png";
    const std::uint64_t shipped = FingerprintOfTheMediaOnDisk();
    EXPECT_EQ(FingerprintOfTheMediaOnDisk(), shipped) << "read twice, the same";

    Repaint(frame, sf::Color(0, 120, 200, 127));
    EXPECT_NE(FingerprintOfTheMediaOnDisk(), shipped) << "one pixel no longer drawn";
    Repaint(frame, sf::Color(0, 0, 0, 255));
    EXPECT_EQ(FingerprintOfTheMediaOnDisk(), shipped) << "another colour, drawn all the same";
}

TEST(RulesFingerprintTest, TheFrameTablesGiveWhatTheDecodedPicturesGive)
{
    RulesMedia tables;
    std::string error;
    ASSERT_TRUE(tables.Load(ReadTimingTables, error)) << error;
    EXPECT_EQ(tables.Fingerprint(), FingerprintOfTheMediaOnDisk());
}

} // namespace
