// What a figure covers is what its current frame draws: the opaque pixels of that frame (alpha 128
// and more, the animation's transparent colour taken out), placed by position, origin and scale,
// read from the mask made when the animation was loaded, with or without textures.

#include "EngineTestSupport.hpp"

#include "engine/Animation.hpp"
#include "engine/Image.hpp"
#include "engine/Figure.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using testsupport::TempFolder;
using testsupport::WriteFile;

namespace
{

/// Frame 0 (8 x 6): see-through but for a 4 x 2 block at (2..5, 1..2); pixel (0, 5) has alpha 128,
/// (7, 5) alpha 127. Frame 1: magenta, the animation's transparent colour, with a white pixel at (0, 0).
class CoversPointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vorn::Image::SetTexturesAllowed(false);
        const std::string folder = temp.Child("anim");
        std::filesystem::create_directories(folder);
        sf::Image first;
        first.create(8, 6, sf::Color::Transparent);
        for (unsigned int y = 1; y <= 2; ++y)
            for (unsigned int x = 2; x <= 5; ++x)
                first.setPixel(x, y, sf::Color::Red);
        first.setPixel(0, 5, sf::Color(0, 0, 255, 128));
        first.setPixel(7, 5, sf::Color(0, 0, 255, 127));
        first.saveToFile(folder + "/f0.png");
        sf::Image second;
        second.create(8, 6, sf::Color::Magenta);
        second.setPixel(0, 0, sf::Color::White);
        second.saveToFile(folder + "/f1.png");
        WriteFile(folder + "/infoAnim", "FILES: 2\nLOOPS: -1\nf0.png -1 -1 -1 100\nf1.png 255 0 255 100\n");
        animation = std::make_unique<vorn::Animation>(folder);
        ASSERT_EQ(animation->GetLoadedFrameCount(), 2);
        sprite = std::make_unique<vorn::Figure>(&animation->GetTiming());
        sprite->setPosition(100.f, 50.f);
    }
    void TearDown() override { vorn::Image::SetTexturesAllowed(true); }

    TempFolder temp;
    std::unique_ptr<vorn::Animation> animation;
    std::unique_ptr<vorn::Figure> sprite;
};

struct PointCase
{
    float x;
    float y;
    bool covered;
};

TEST_F(CoversPointTest, TheOpaquePixelsOfTheFrameShownAreCovered)
{
    const PointCase cases[] = {
        {102.f, 51.f, true},     // the block's first pixel
        {105.99f, 52.99f, true}, // the block's last pixel, at its far edge
        {106.f, 52.f, false},    // just right of the block
        {101.99f, 51.f, false},  // just left of it
        {103.f, 50.5f, false},   // above it, on the picture
        {100.5f, 55.5f, true},   // alpha 128
        {107.5f, 55.5f, false},  // alpha 127
        {99.5f, 55.5f, false},   // left of the picture
        {100.5f, 56.f, false},   // below it
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(sprite->CoversPoint({c.x, c.y}), c.covered) << c.x << ", " << c.y;

    // The next frame: its transparent colour is not drawn, its white pixel is.
    sprite->GetPlayer()->frameIndex = 1;
    EXPECT_TRUE(sprite->CoversPoint({100.5f, 50.5f}));
    EXPECT_FALSE(sprite->CoversPoint({103.f, 51.f}));
}

TEST_F(CoversPointTest, OriginAndScalePlaceTheFrameAsTheyDrawIt)
{
    // Half height from an origin at the block's first pixel: the block spans x 100..104, y 50..51.
    sprite->setOrigin(2.f, 1.f);
    sprite->setScale(1.f, 0.5f);
    EXPECT_TRUE(sprite->CoversPoint({100.f, 50.f}));
    EXPECT_TRUE(sprite->CoversPoint({103.9f, 50.9f}));
    EXPECT_FALSE(sprite->CoversPoint({103.9f, 51.1f}));
    EXPECT_FALSE(sprite->CoversPoint({99.9f, 50.f}));
    // A turned or flattened-away sprite covers nothing.
    sprite->setScale(1.f, 0.f);
    EXPECT_FALSE(sprite->CoversPoint({100.f, 50.f}));
    sprite->setScale(1.f, 1.f);
    sprite->setRotation(15.f);
    EXPECT_FALSE(sprite->CoversPoint({100.f, 50.f}));
}

TEST(CoversPointWithoutFrames, NoAnimationOrAnEmptyOneCoversNothing)
{
    vorn::Figure empty;
    EXPECT_FALSE(empty.CoversPoint({0.f, 0.f}));
    vorn::AnimationTiming none;
    vorn::Figure unloaded(&none);
    EXPECT_FALSE(unloaded.CoversPoint({0.f, 0.f}));
}

} // namespace
