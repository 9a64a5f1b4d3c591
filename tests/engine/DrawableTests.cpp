/*
 * Draws sprites and backgrounds into a small window and reads the pixels back, to pin down what
 * they show and what moves them on: a draw, an Update or a Step. The fixture opens the window and
 * sets a frame delta just above the length of a test frame, so one advance is one frame.
 * ThreeColours generates an animation on disk and keeps it alive for the test, while DrawAndRead
 * clears, draws, captures and returns one pixel. BackgroundTest adds a picture and a view of
 * 800x600 units on top of that. The text tests draw nothing and only compare strings and
 * attributes. The frame delta lives in an engine singleton, so the engine is reset after each
 * test.
 */
#include "EngineTestSupport.hpp"

#include "engine/Animation.hpp"
#include "engine/Background.hpp"
#include "engine/DataManager.hpp"
#include "engine/Entity.hpp"
#include "engine/Random.hpp"
#include "engine/Image.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Sprite.hpp"
#include "engine/Text.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testsupport::FrameRecipe;
using testsupport::TempFolder;

namespace
{

class DrawableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A small window rather than a render texture: the software GL driver leaks a few bytes
        // for every offscreen render target, which the leak checker would report.
        target.create(sf::VideoMode(40, 40), "drawable test", sf::Style::None);
        ASSERT_TRUE(target.isOpen());
        // The capture texture has the window's size, because updating a texture from a window
        // copies all of the window's pixels into it.
        ASSERT_TRUE(shot.create(40, 40));
        vorn::SFMLManager::Instance()->SetFrameDelta(0.101f); // every draw moves a 100 ms frame on
    }
    void TearDown() override { testsupport::ResetEngine(); }

    /// Red, green, blue frames of 100 ms, 4x4 pixels.
    const vorn::Animation& ThreeColours(int loops)
    {
        // The number of animations made so far goes into the folder name, so a second call in the
        // same test doesn't overwrite the files of the first.
        const std::string folder = temp.Child("colours" + std::to_string(animations.size()));
        testsupport::MakeAnimationFolder(folder,
                                         {FrameRecipe{4, 4, sf::Color::Red}, FrameRecipe{4, 4, sf::Color::Green},
                                          FrameRecipe{4, 4, sf::Color::Blue}},
                                         loops);
        animations.push_back(std::make_unique<vorn::Animation>(folder));
        return *animations.back();
    }

    /// Clears to black, draws the drawable and returns what the target shows.
    sf::Image DrawAndCapture(const sf::Drawable& drawable)
    {
        // Black is the background in these tests, so reading black back means that nothing was
        // drawn at that pixel.
        target.clear(sf::Color::Black);
        target.draw(drawable);
        shot.update(target); // reads the frame just drawn, before it is presented
        target.display();
        return shot.copyToImage();
    }

    /// The colour at (x, y) after drawing the drawable.
    sf::Color DrawAndRead(const sf::Drawable& drawable, unsigned int x = 1, unsigned int y = 1)
    {
        return DrawAndCapture(drawable).getPixel(x, y);
    }

    TempFolder temp;
    sf::RenderWindow target;
    sf::Texture shot;
    // Held through pointers, so that a reference returned by ThreeColours stays valid when the
    // vector grows. They live until the fixture goes, after the sprites local to a test body.
    std::vector<std::unique_ptr<vorn::Animation>> animations;
};

// A sprite of play only shows its picture when drawn: its owner steps it, so a faster or slower
// display can't move it on.
TEST_F(DrawableTest, ASpriteAdvancesOnlyThroughItsStepUnlessItOptsIntoDrawing)
{
    vorn::Sprite played(&ThreeColours(-1));
    EXPECT_EQ(DrawAndRead(played), sf::Color::Red);
    // The second draw is still red although the frame delta of 0.101 s would be enough to leave a
    // 100 ms frame, so drawing alone hasn't moved the player.
    EXPECT_EQ(DrawAndRead(played), sf::Color::Red);
    // 0.101 s is just past the 100 ms of the red frame, which leads to frame 1 and not beyond it.
    played.Step(0.101f);
    EXPECT_EQ(DrawAndRead(played), sf::Color::Green);
    EXPECT_EQ(played.GetPlayer()->frameIndex, 1);
}

TEST_F(DrawableTest, AMenuSpriteAdvancesItsAnimationOnlyWhenDrawn)
{
    vorn::Sprite sprite(&ThreeColours(-1));
    sprite.advanceOnDraw = true;
    EXPECT_EQ(sprite.GetPlayer()->frameIndex, 0);
    // Red is frame 0, yet it first appears on the third draw: the index goes 0 to 1, then 2, then
    // wraps to 0 because the loop count of -1 keeps the animation going.
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Green); // the draw advanced first
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Blue);
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Red);
}

TEST_F(DrawableTest, AnInvisibleSpriteDrawsNothingButStillAdvances)
{
    vorn::Sprite sprite(&ThreeColours(-1));
    sprite.advanceOnDraw = true;
    sprite.visible = false;
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Black);
    // The pixel can't show whether a hidden sprite moved on, so the player's index is read
    // instead: one draw took it from 0 to 1.
    EXPECT_EQ(sprite.GetPlayer()->frameIndex, 1);
}

TEST_F(DrawableTest, SetAnimationForcesPlayingEvenForASingleFrame)
{
    const std::string folder = temp.Child("single");
    testsupport::MakeAnimationFolder(folder, {FrameRecipe{4, 4, sf::Color::Yellow}}, -1);
    const vorn::Animation single(folder);
    vorn::Sprite sprite(&single);
    // An animation of one frame has nothing to move on to, but its player must still report that
    // it is playing.
    EXPECT_TRUE(sprite.GetPlayer()->playing);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DrawAndRead(sprite), sf::Color::Yellow);
    EXPECT_EQ(sprite.GetPlayer()->frameIndex, 0);
}

TEST_F(DrawableTest, ZeroLoopsShowsTheFirstFrameForever)
{
    vorn::Sprite sprite(&ThreeColours(0));
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Red);
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Red);
}

TEST_F(DrawableTest, ACopiedSpriteHasItsOwnPlayer)
{
    vorn::Sprite source(&ThreeColours(-1));
    source.setPosition(3.f, 4.f);
    source.anchor = sf::Vector2f(2.f, 4.f);
    source.visible = false;
    vorn::Sprite copy(source);
    EXPECT_EQ(copy.getPosition(), source.getPosition());
    EXPECT_EQ(copy.anchor, source.anchor);
    EXPECT_FALSE(copy.visible);
    // Separate players are what lets two sprites of the same animation show different frames. The
    // pointers are compared first, since with a shared player the two updates below would move the
    // source as well.
    ASSERT_NE(copy.GetPlayer(), source.GetPlayer());
    copy.Update();
    copy.Update();
    // Each Update advances by the frame delta of 0.101 s, so two of them lead from frame 0 to
    // frame 2, while the source stays where it was.
    EXPECT_EQ(copy.GetPlayer()->frameIndex, 2);
    EXPECT_EQ(source.GetPlayer()->frameIndex, 0);
}

TEST_F(DrawableTest, AnEntityKeepsTheFigureItIsMadeOfAndItsPlayback)
{
    vorn::Figure figure(&ThreeColours(-1).GetTiming());
    // 0.15 s passes the first 100 ms frame and ends halfway through the second, so the figure is
    // in frame 1 before the entity is made from it. An entity that restarted its playback would
    // report 0 below.
    figure.Step(0.15f);
    figure.anchor = sf::Vector2f(2.f, 4.f);
    vorn::Random random;
    auto entity = std::make_unique<vorn::Entity>(figure, random);
    EXPECT_EQ(entity->anchor, sf::Vector2f(2.f, 4.f));
    EXPECT_EQ(entity->GetPlayer()->frameIndex, 1);
    EXPECT_EQ(entity->steering, sf::Vector2f(0.f, 0.f));
    // The behaviour list is null, not empty, as long as no behaviour has been added, so callers
    // have to test the pointer before using it.
    EXPECT_EQ(entity->GetBehaviors(), nullptr);
}

TEST_F(DrawableTest, AFrameWithoutPictureShowsNothing)
{
    const std::string folder = temp.Child("broken");
    testsupport::MakeAnimationFolder(folder, {FrameRecipe{4, 4, sf::Color::Red}}, -1);
    // This has to come after MakeAnimationFolder, as it replaces the infoAnim written there. The
    // new one names a second file that doesn't exist; the entry still counts as a frame, so
    // playback passes through it.
    testsupport::WriteFile(folder + "/infoAnim", "FILES: 2\nLOOPS: -1\nf0.png -1 -1 -1 100\nmissing.png\n");
    const vorn::Animation animation(folder);
    vorn::Sprite sprite(&animation);
    sprite.advanceOnDraw = true;
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Black); // frame 1 has no picture
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Red);   // back on frame 0
    // The manager's DefaultAnimation has no picture to show either, and a sprite can be made from
    // it and drawn like the others.
    vorn::Sprite empty(vorn::DataManager::Instance()->GetAnimation("DefaultAnimation"));
    EXPECT_EQ(DrawAndRead(empty), sf::Color::Black);
}

TEST_F(DrawableTest, TheFirstPictureSetsTheTextureRectangleAndLaterOnesKeepIt)
{
    const std::string folder = temp.Child("sizes");
    testsupport::MakeAnimationFolder(folder, {FrameRecipe{4, 6, sf::Color::Red}, FrameRecipe{8, 8, sf::Color::Blue}},
                                     -1);
    const vorn::Animation animation(folder);
    vorn::Sprite sprite(&animation);
    EXPECT_EQ(sprite.getTextureRect(), sf::IntRect(0, 0, 4, 6));
    // Moves on to the 8x8 frame. The rectangle stays at the 4x6 of the first picture, so code that
    // needs the size of the current frame can't take it from getTextureRect.
    sprite.Update();
    EXPECT_EQ(sprite.getTextureRect(), sf::IntRect(0, 0, 4, 6));
}

/// The object's own bytes, to show that drawing writes nothing of a drawable defined const.
template <typename Drawable>
std::vector<unsigned char> BytesOf(const Drawable& drawable)
{
    drawable.getTransform(); // the library's own cache of the transform is filled beforehand
    const auto* bytes = reinterpret_cast<const unsigned char*>(&drawable);
    return std::vector<unsigned char>(bytes, bytes + sizeof(Drawable));
}

TEST_F(DrawableTest, DrawingAConstDrawableAdvancesItWithoutWritingTheObject)
{
    // Menu drawables, which advance as they are drawn.
    vorn::Sprite menuSprite(&ThreeColours(-1));
    menuSprite.advanceOnDraw = true;
    const vorn::Sprite& sprite = menuSprite;
    // The copy is taken after advanceOnDraw is set, so only the draws could make a difference. The
    // colour changes from draw to draw while these bytes stay the same, which means that the
    // playback state sits outside the object and is reached through it.
    const std::vector<unsigned char> spriteBytes = BytesOf(sprite);
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Green);
    EXPECT_EQ(DrawAndRead(sprite), sf::Color::Blue);
    EXPECT_EQ(BytesOf(sprite), spriteBytes);

    // The picture is as large as the window, so before any scrolling it would cover every pixel,
    // and a black one near the top shows how far it has moved down.
    testsupport::WritePng(temp.Child("plain.png"), 40, 40, sf::Color::Cyan);
    vorn::Image picture;
    ASSERT_TRUE(picture.LoadFromFile(temp.Child("plain.png")));
    vorn::Background scrolling(&picture);
    scrolling.scrollSpeed = sf::Vector2f(0.f, 100.f);
    const vorn::Background& background = scrolling;
    const std::vector<unsigned char> backgroundBytes = BytesOf(background);
    // At 100 units per second, 0.1 s makes 10 pixels per draw. The first draw shows the picture at
    // y 10, so row 5 is black; the second shows it at y 20, so row 25 is still covered.
    vorn::SFMLManager::Instance()->SetFrameDelta(0.1f);
    EXPECT_EQ(DrawAndRead(background, 1, 5), sf::Color::Black); // moved down by 10 pixels
    EXPECT_EQ(DrawAndRead(background, 1, 25), sf::Color::Cyan);
    // The shown position includes the 20 pixels gained by drawing. The object's own position can't
    // have changed, as its bytes are compared next.
    EXPECT_EQ(background.GetShownPosition(), sf::Vector2f(0.f, 20.f));
    EXPECT_EQ(BytesOf(background), backgroundBytes);
    // An update takes over what drawing moved.
    scrolling.Update();
    // The 20 pixels from the two draws plus 10 from this update. Starting from the object's own
    // position instead would give 10 and make the picture jump back.
    EXPECT_EQ(scrolling.getPosition(), sf::Vector2f(0.f, 30.f));
    EXPECT_EQ(scrolling.GetShownPosition(), sf::Vector2f(0.f, 30.f));
}

TEST_F(DrawableTest, SetTextureShowsThePictureAndEndsTheAnimation)
{
    sf::Image magenta;
    magenta.create(4, 4, sf::Color::Magenta);
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(magenta));

    vorn::Sprite plain;
    EXPECT_FALSE(plain.HasPicture());
    plain.setTexture(texture);
    EXPECT_TRUE(plain.HasPicture());
    EXPECT_EQ(DrawAndRead(plain), sf::Color::Magenta);

    vorn::Sprite animated(&ThreeColours(-1));
    animated.setTexture(texture);
    // Setting a texture by hand drops the player, so code that calls GetPlayer on such a sprite
    // must expect null. Otherwise the animation would put its own frame back over the texture.
    EXPECT_EQ(animated.GetPlayer(), nullptr);
    EXPECT_EQ(DrawAndRead(animated), sf::Color::Magenta);
    EXPECT_EQ(DrawAndRead(animated), sf::Color::Magenta);
}

TEST_F(DrawableTest, TextsFormatTheirNumbers)
{
    const sf::Font* font = vorn::DataManager::Instance()->GetFont("DefaultFont");
    const vorn::Text number(42, font, 20.9f, sf::Color::Red);
    EXPECT_EQ(number.getString().toAnsiString(), "42");
    // The size is given as a float and its fraction is cut off, not rounded: 20.9 becomes 20.
    EXPECT_EQ(number.getCharacterSize(), 20u);
    EXPECT_EQ(number.getFillColor(), sf::Color::Red);
    // Floating-point numbers get six decimals, even where they are zeros.
    EXPECT_EQ(vorn::Text(1.5, font, 20, sf::Color::White).getString().toAnsiString(), "1.500000");
    EXPECT_EQ(vorn::Text(0.1f, font).getString().toAnsiString(), "0.100000");

    // A text made without arguments gets size 20, white and the manager's DefaultFont.
    vorn::Text text;
    EXPECT_EQ(text.getCharacterSize(), 20u);
    EXPECT_EQ(text.getFillColor(), sf::Color::White);
    EXPECT_EQ(text.getFont(), font);
    text.AppendNumber(-7);
    EXPECT_EQ(text.getString().toAnsiString(), "-7");
    text.AppendText(" pts");
    EXPECT_EQ(text.getString().toAnsiString(), "-7 pts");
}

TEST_F(DrawableTest, TextsKeepUtf8Characters)
{
    const vorn::Text text("Félicitations", nullptr);
    // In UTF-8 the é takes two bytes, so the 14 bytes of the literal have to become 13 characters.
    // Reading it byte by byte would give 14 and split the é in two.
    EXPECT_EQ(text.getString().getSize(), 13u);
    EXPECT_EQ(text.getString()[1], 0xE9u);
}

class BackgroundTest : public DrawableTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it opens the window whose view is set below.
        DrawableTest::SetUp();
        testsupport::WritePng(temp.Child("bg.png"), 8, 6, sf::Color::Cyan);
        ASSERT_TRUE(picture.LoadFromFile(temp.Child("bg.png")));
        // 800x600 design area drawn into the 40x40 target: one target pixel is 20x15 design pixels.
        sf::View view(sf::FloatRect(0.f, 0.f, 800.f, 600.f));
        target.setView(view);
    }

    /// How many target pixels of the top row are covered.
    int CoveredInTopRow(const vorn::Background& background)
    {
        const sf::Image captured = DrawAndCapture(background);
        int covered = 0;
        // The loop runs over the 40 pixels of the window's width, so a full row counts 40.
        for (unsigned int x = 0; x < 40; ++x)
            covered += captured.getPixel(x, 0) == sf::Color::Cyan ? 1 : 0;
        return covered;
    }

    vorn::Image picture;
};

TEST_F(BackgroundTest, WithoutScrollingOrWrappingItStays)
{
    vorn::Background background(&picture);
    background.setScale(100.f, 100.f); // 800x600
    background.setPosition(-400.f, 0.f);
    // The picture spans x -400 to 400, so it covers the left half of the 800 units: 400 / 20 = 20
    // pixels.
    EXPECT_EQ(CoveredInTopRow(background), 20);
    EXPECT_EQ(background.getPosition(), sf::Vector2f(-400.f, 0.f));
}

TEST_F(BackgroundTest, ScrollsWithTheFrameDelta)
{
    vorn::Background background(&picture);
    background.scrollSpeed = sf::Vector2f(-100.f, 50.f);
    vorn::SFMLManager::Instance()->SetFrameDelta(0.5f);
    background.Update();
    // Half a second at (-100, 50) units per second gives (-50, 25).
    EXPECT_EQ(background.getPosition(), sf::Vector2f(-50.f, 25.f));
}

TEST_F(BackgroundTest, AWrappingBackgroundCoversTheAreaWithCopies)
{
    vorn::Background background(&picture);
    background.setScale(100.f, 100.f);
    background.setPosition(-400.f, 0.f);
    background.wrapX = true;
    // The picture itself ends at x 400, and a copy to its right has to fill the other 20 pixels.
    EXPECT_EQ(CoveredInTopRow(background), 40);
    background.setPosition(300.f, 0.f);
    // Now the gap is on the left, from 0 to 300, which is 15 pixels. Copies are therefore needed
    // on both sides.
    EXPECT_EQ(CoveredInTopRow(background), 40);
}

TEST_F(BackgroundTest, AWrappingBackgroundThatLeftTheAreaComesBack)
{
    vorn::Background background(&picture);
    background.setScale(100.f, 100.f);
    background.wrapX = true;
    background.setPosition(-801.f, 0.f);
    // With a delta of zero, scrolling adds nothing, so a change of position can only come from
    // wrapping.
    vorn::SFMLManager::Instance()->SetFrameDelta(0.f);
    background.Update();
    // One width of 800 is added: -801 + 800 = -1, so the picture goes on from where it left
    // without a jump.
    EXPECT_EQ(background.getPosition().x, -1.f);
    background.setPosition(801.f, 0.f);
    background.Update();
    // On the right side the position comes back as exactly 0, not as 801 - 800 = 1.
    EXPECT_EQ(background.getPosition().x, 0.f);
}

TEST_F(BackgroundTest, CopiesDoNotScrollOrWrap)
{
    vorn::Background background(&picture);
    background.scrollSpeed = sf::Vector2f(5.f, 5.f);
    background.wrapY = true;
    // Unlike a copied sprite, which keeps its settings, a copied background takes the picture but
    // stands still.
    const vorn::Background copy(background);
    EXPECT_EQ(copy.scrollSpeed, sf::Vector2f(0.f, 0.f));
    EXPECT_FALSE(copy.wrapY);
    EXPECT_EQ(copy.getTexture(), background.getTexture());
}

} // namespace
