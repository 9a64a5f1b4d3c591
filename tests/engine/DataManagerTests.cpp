/*
 * Tests DataManager, a registry that loads images, animations, sounds and music under a name and
 * returns them by that name, and MediaRoot, which maps names under "../media/" to a folder set at
 * run time. A lookup of an unknown name gives a default object instead of null. The fixture takes
 * the registry's single instance, the tests fill it from small files made in a temporary folder,
 * and TearDown resets the engine. The media root is shared by the whole process, so a test that
 * sets it puts the empty root back.
 */
#include "EngineTestSupport.hpp"

#include "engine/DataManager.hpp"
#include "engine/MediaRoot.hpp"
#include "engine/Sprite.hpp"

#include <SFML/Audio/SoundBuffer.hpp>
#include <gtest/gtest.h>

#include <vector>

using testsupport::FrameRecipe;
using testsupport::TempFolder;
using testsupport::WritePng;

namespace
{

/// A short tone saved as a sound file (".wav" or ".ogg").
void WriteTone(const std::string& path)
{
    // 4410 samples in one channel at 44100 Hz last a tenth of a second.
    std::vector<sf::Int16> samples(4410);
    // A sawtooth that repeats after 50 samples and runs from -10000 to 49 * 400 - 10000 = 9600,
    // well inside the 16-bit range.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<sf::Int16>((i % 50) * 400 - 10000);
    sf::SoundBuffer buffer;
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(buffer.loadFromSamples(samples.data(), samples.size(), 1, 44100));
    // SFML picks the format from the extension, so the same samples serve for both kinds of file.
    ASSERT_TRUE(buffer.saveToFile(path));
}

class DataManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { testsupport::ResetEngine(); }

    // Bound once, when the fixture is built. A test that resets or destroys the registry must call
    // Instance() again and leave this reference alone.
    vorn::DataManager& data = *vorn::DataManager::Instance();
    TempFolder temp;
};

TEST_F(DataManagerTest, UnknownNamesGiveTheDefaults)
{
    vorn::Image* image = data.GetImage("never registered");
    // The pointers are compared, not the contents: an unknown name gives the one shared default
    // image, not a copy.
    EXPECT_EQ(image, data.GetImage("DefaultImage"));
    EXPECT_TRUE(image->IsEmpty());
    EXPECT_EQ(image->GetTexture(), nullptr);

    vorn::Animation* animation = data.GetAnimation("nope");
    EXPECT_EQ(animation->GetName(), "DefaultAnimation");
    EXPECT_FALSE(animation->IsLoaded());
    EXPECT_EQ(animation->GetFrameCount(), 0);
    EXPECT_EQ(animation->GetLoopCount(), -1);

    EXPECT_EQ(data.GetAnimationModel("nope")->GetName(), "DefaultAnimationModel");
    EXPECT_EQ(data.GetAnimationModel("nope")->GetAnimationCount(), 0u);

    sf::Sound* sound = data.GetSound("nope");
    EXPECT_EQ(sound, data.GetSound("DefaultSound"));
    EXPECT_FALSE(sound->getLoop());
    EXPECT_FLOAT_EQ(sound->getPitch(), 1.f);
    EXPECT_FLOAT_EQ(sound->getVolume(), 100.f);
    // The default sound has a buffer without samples rather than no buffer, so getBuffer() can be
    // dereferenced.
    EXPECT_EQ(sound->getBuffer()->getSampleCount(), 0u);
    sound->play(); // silent and harmless

    sf::Music* music = data.GetMusic("nope");
    EXPECT_EQ(music, data.GetMusic("DefaultMusic"));
    // No channels means that no file has been opened.
    EXPECT_EQ(music->getChannelCount(), 0u);

    // The default font is the one shipped in the media tree (tests run from <build>/bin).
    sf::Font* font = data.GetFont("anything");
    EXPECT_EQ(font, data.GetFont("DefaultFont"));
    EXPECT_FALSE(font->getInfo().family.empty());
}

TEST_F(DataManagerTest, ASpriteOfTheDefaultImageDrawsNothing)
{
    const vorn::Sprite sprite(data.GetImage("missing"));
    EXPECT_FALSE(sprite.HasPicture());
}

TEST_F(DataManagerTest, TheFirstRegistrationWins)
{
    // The two files differ in size and colour, so the checks can tell which of them the name
    // holds.
    WritePng(temp.Child("red.png"), 2, 3, sf::Color::Red);
    WritePng(temp.Child("blue.png"), 5, 5, sf::Color::Blue);
    EXPECT_TRUE(data.LoadImage("picture", temp.Child("red.png")));
    // A name in use is refused even though the file is good. ReplaceImage is the call that puts a
    // new image under an old name.
    EXPECT_FALSE(data.LoadImage("picture", temp.Child("blue.png")));
    EXPECT_EQ(data.GetImage("picture")->GetWidth(), 2u);
    EXPECT_EQ(data.GetImage("picture")->GetPixels().getPixel(0, 0), sf::Color::Red);
}

TEST_F(DataManagerTest, AFailedLoadLeavesTheNameFree)
{
    EXPECT_FALSE(data.LoadImage("picture", temp.Child("missing.png")));
    // A failed load must leave no entry behind, otherwise the next attempt would be refused as a
    // duplicate.
    EXPECT_FALSE(data.HasImage("picture"));
    WritePng(temp.Child("red.png"), 2, 3, sf::Color::Red);
    EXPECT_TRUE(data.LoadImage("picture", temp.Child("red.png")));
}

TEST_F(DataManagerTest, ImagesGetTheirTextureWithoutAnyWindow)
{
    WritePng(temp.Child("red.png"), 6, 4, sf::Color::Red);
    ASSERT_TRUE(data.LoadImage("picture", temp.Child("red.png")));
    // This test opens no window, so the texture has to be made without one.
    const sf::Texture* texture = data.GetImage("picture")->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getSize(), sf::Vector2u(6, 4));
    // 5,3 is the last pixel of a 6 by 4 image. Copying the texture back shows that the pixels have
    // reached it.
    EXPECT_EQ(texture->copyToImage().getPixel(5, 3), sf::Color::Red);
}

TEST_F(DataManagerTest, SpritesShareTheRegisteredTexture)
{
    const std::string folder = temp.Child("walk");
    testsupport::MakeAnimationFolder(folder, {FrameRecipe{}, FrameRecipe{}}, -1);
    ASSERT_TRUE(data.LoadAnimation(folder));
    const vorn::Animation* animation = data.GetAnimation("walk");
    const vorn::Sprite first(animation);
    const vorn::Sprite second(animation);
    EXPECT_NE(first.getTexture(), nullptr);
    // The texture belongs to the frame's image and sprites only point to it, so any number of
    // sprites of one animation need a single texture per frame.
    EXPECT_EQ(first.getTexture(), second.getTexture());
    EXPECT_EQ(first.getTexture(), animation->GetFrameImage(0)->GetTexture());
}

TEST_F(DataManagerTest, AnimationsAreNamedAfterTheirFolder)
{
    const std::string folder = temp.Child("media/Sprite/gui/ingame/AnimDebutPartie");
    testsupport::MakeAnimationFolder(folder, {FrameRecipe{}}, 1);
    EXPECT_TRUE(data.LoadAnimation(folder));
    EXPECT_TRUE(data.HasAnimation("AnimDebutPartie"));
    EXPECT_TRUE(data.GetAnimation("AnimDebutPartie")->IsLoaded());
    // The same name again: refused, the first stays.
    const std::string other = temp.Child("elsewhere/AnimDebutPartie");
    // Two frames here against one in the first folder: the frame count shows which of them was
    // kept.
    testsupport::MakeAnimationFolder(other, {FrameRecipe{}, FrameRecipe{}}, 1);
    // Only the last folder component is the key, so folders in different places collide when they
    // share it.
    EXPECT_FALSE(data.LoadAnimation(other));
    EXPECT_EQ(data.GetAnimation("AnimDebutPartie")->GetFrameCount(), 1);
}

TEST_F(DataManagerTest, AFolderWithoutInfoAnimRegistersNothing)
{
    std::filesystem::create_directories(temp.Child("bare"));
    EXPECT_FALSE(data.LoadAnimation(temp.Child("bare")));
    EXPECT_FALSE(data.HasAnimation("bare"));
    EXPECT_EQ(data.GetAnimation("bare")->GetName(), "DefaultAnimation");
}

TEST_F(DataManagerTest, AMissingSoundFallsBackToSilence)
{
    EXPECT_FALSE(data.LoadSound("boutoncancel", temp.Child("bouton1.wav")));
    EXPECT_FALSE(data.HasSound("boutoncancel"));
    // Code that plays a sound needs no check for a failed load: play and stop work on the default
    // sound, which has no samples.
    sf::Sound* sound = data.GetSound("boutoncancel");
    EXPECT_EQ(sound, data.GetSound("DefaultSound"));
    sound->play();
    sound->stop();
}

TEST_F(DataManagerTest, ARegisteredSoundOwnsItsSamples)
{
    WriteTone(temp.Child("tone.wav"));
    ASSERT_TRUE(data.LoadSound("tone", temp.Child("tone.wav")));
    // Even the same file under the same name counts as a second registration and gives false.
    EXPECT_FALSE(data.LoadSound("tone", temp.Child("tone.wav")));
    sf::Sound* sound = data.GetSound("tone");
    ASSERT_NE(sound->getBuffer(), nullptr);
    EXPECT_EQ(sound->getBuffer()->getSampleCount(), 4410u);
    EXPECT_FLOAT_EQ(sound->getVolume(), 100.f);
    EXPECT_EQ(sound->getPosition(), sf::Vector3f(0.f, 0.f, 0.f));
    sound->play();
    sound->stop();
}

TEST_F(DataManagerTest, MusicsStreamFromTheirFile)
{
    WriteTone(temp.Child("menu.ogg"));
    EXPECT_TRUE(data.LoadMusic("menu", temp.Child("menu.ogg")));
    EXPECT_FALSE(data.LoadMusic("gameover", temp.Child("missing.ogg")));
    // One channel, as WriteTone made it, against 0 for the default music: this shows that the file
    // was really opened.
    EXPECT_EQ(data.GetMusic("menu")->getChannelCount(), 1u);
    EXPECT_EQ(data.GetMusic("gameover"), data.GetMusic("DefaultMusic"));
}

TEST_F(DataManagerTest, PerGameResourcesAreReplaced)
{
    WritePng(temp.Child("level1.png"), 2, 2, sf::Color::Red);
    WritePng(temp.Child("level2.png"), 3, 3, sf::Color::Green);
    ASSERT_TRUE(data.ReplaceImage("bgMap", temp.Child("level1.png")));
    // LoadImage would give false for a name in use; the replacement succeeds, and the width of 3
    // below proves that the second file took over.
    ASSERT_TRUE(data.ReplaceImage("bgMap", temp.Child("level2.png")));
    EXPECT_EQ(data.GetImage("bgMap")->GetWidth(), 3u);
    // A failed replacement leaves the default, never the old game's resource.
    EXPECT_FALSE(data.ReplaceImage("bgMap", temp.Child("missing.png")));
    EXPECT_EQ(data.GetImage("bgMap"), data.GetImage("DefaultImage"));

    WriteTone(temp.Child("level0.ogg"));
    WriteTone(temp.Child("level1.ogg"));
    EXPECT_TRUE(data.ReplaceMusic("bgmusic", temp.Child("level0.ogg")));
    EXPECT_TRUE(data.ReplaceMusic("bgmusic", temp.Child("level1.ogg")));
    EXPECT_TRUE(data.HasMusic("bgmusic"));
}

TEST(MediaRoot, OnlyMediaNamesMoveUnderTheRoot)
{
    struct Case
    {
        std::string root, name, file;
    };
    // Only a leading "../media/" is swapped for the root. An empty root leaves names as they are,
    // and a root that ends in a slash does not get a second one. "../mediafile.png" begins with
    // the same letters but lacks the separator, so it stays.
    const std::vector<Case> cases = {
        {"", "../media/sounds/menu.ogg", "../media/sounds/menu.ogg"},
        {"/usr/share/games/greatgulp/media", "../media/sounds/menu.ogg",
         "/usr/share/games/greatgulp/media/sounds/menu.ogg"},
        {"/data/media/", "../media/Sprite/gui/ingame/AnimDebutPartie", "/data/media/Sprite/gui/ingame/AnimDebutPartie"},
        {"/data/media", "/tmp/solid.png", "/tmp/solid.png"},
        {"/data/media", "../mediafile.png", "../mediafile.png"},
        {"/data/media", "media/x.png", "media/x.png"},
    };
    for (const Case& c : cases)
    {
        vorn::MediaRoot::Set(c.root);
        EXPECT_EQ(vorn::MediaRoot::Resolve(c.name), c.file) << "root \"" << c.root << "\", name " << c.name;
    }
    vorn::MediaRoot::Set("");
}

TEST_F(DataManagerTest, MediaNamesAreReadFromTheMediaRootWhereverTheProgramRuns)
{
    // A deep root: the length limits of animation paths count the names, not where they live.
    const std::string root = temp.Child("installed-" + std::string(200, 'r') + "/media");
    WritePng(root + "/Sprite/gui/main/background.png", 4, 3, sf::Color::Red);
    testsupport::MakeAnimationFolder(root + "/Sprite/gui/ingame/AnimDebutPartie", {FrameRecipe{}}, 1);
    std::filesystem::create_directories(root + "/sounds");
    WriteTone(root + "/sounds/bouton1.wav");
    WriteTone(root + "/sounds/menu.ogg");

    // From here on the names below resolve into the temporary tree, not relative to the working
    // directory.
    vorn::MediaRoot::Set(root);
    EXPECT_TRUE(data.LoadImage("bgMainMenu", "../media/Sprite/gui/main/background.png"));
    EXPECT_TRUE(data.LoadAnimation("../media/Sprite/gui/ingame/AnimDebutPartie"));
    EXPECT_TRUE(data.LoadSound("boutoncancel", "../media/sounds/bouton1.wav"));
    EXPECT_TRUE(data.LoadMusic("menu", "../media/sounds/menu.ogg"));
    EXPECT_TRUE(data.ReplaceMusic("bgmusic", "../media/sounds/menu.ogg"));
    // A single missing file is still just a failed load.
    EXPECT_FALSE(data.LoadImage("bgSoloMenu", "../media/Sprite/gui/game/background.png"));
    vorn::MediaRoot::Set("");

    // The root is already back to empty here. What was loaded stays under its key and no longer
    // depends on the root.
    EXPECT_EQ(data.GetImage("bgMainMenu")->GetWidth(), 4u);
    EXPECT_TRUE(data.HasAnimation("AnimDebutPartie"));
    EXPECT_EQ(data.GetAnimation("AnimDebutPartie")->GetFrameCount(), 1);
    EXPECT_TRUE(data.HasSound("boutoncancel"));
    EXPECT_FALSE(data.HasImage("bgSoloMenu"));
}

TEST_F(DataManagerTest, WithoutAFontInTheMediaTreeTheSystemFontIsUsed)
{
    // The old registry has to go first, so that the new one looks for its default font while the
    // root points to a tree without one.
    testsupport::ResetEngine();
    vorn::MediaRoot::Set(temp.Child("no-font/media"));
    const sf::Font* font = vorn::DataManager::Instance()->GetFont("DefaultFont");
    vorn::MediaRoot::Set("");
    // Passes only on a machine where the DejaVu Sans font is installed.
    EXPECT_EQ(font->getInfo().family, "DejaVu Sans");
}

TEST_F(DataManagerTest, ClearDropsEverythingAndANewRegistryStartsAfresh)
{
    WritePng(temp.Child("red.png"), 2, 2, sf::Color::Red);
    ASSERT_TRUE(data.LoadImage("picture", temp.Child("red.png")));
    vorn::DataManager::Destroy();
    // From here on only the new pointer is used, as the fixture's reference was bound to the
    // destroyed registry.
    vorn::DataManager* fresh = vorn::DataManager::Instance();
    EXPECT_FALSE(fresh->HasImage("picture"));
    // The defaults belong to a new registry from the start, before anything is loaded into it.
    EXPECT_NE(fresh->GetImage("DefaultImage"), nullptr);
}

} // namespace
