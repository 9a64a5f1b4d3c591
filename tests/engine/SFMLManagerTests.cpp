/*
 * Runs the SFMLManager singleton against real windows and checks its defaults, title, resizing,
 * letterboxing, full screen and frame times. Tests on the fixture share that one object and call
 * ResetEngine when they end, so the defaults test does not depend on which test ran before it.
 * Window tests create the window, resize it, wait for the size to arrive and only then check sizes
 * and mappings against the 800 x 600 design space. The letterbox arithmetic is a static function
 * and is tested without a window.
 */
#include "EngineTestSupport.hpp"

#include "engine/SFMLManager.hpp"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

namespace
{

class SFMLManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { testsupport::ResetEngine(); }

    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
};

TEST_F(SFMLManagerTest, StartsWithTheDesignDefaults)
{
    EXPECT_EQ(render->GetTitle(), "Vorn");
    EXPECT_EQ(render->GetWidth(), 800);
    EXPECT_EQ(render->GetHeight(), 600);
    EXPECT_EQ(render->GetFrameRateLimit(), 60);
    EXPECT_EQ(render->GetWindow(), nullptr);
    EXPECT_EQ(render->GetFrameDelta(), 0.f);
}

TEST_F(SFMLManagerTest, TheTitleIsFixedOnceTheWindowExists)
{
    render->SetTitle("The Great Gulp");
    render->CreateWindow();
    ASSERT_NE(render->GetWindow(), nullptr);
    EXPECT_TRUE(render->GetWindow()->isOpen());
    EXPECT_EQ(render->GetWindow()->getSize(), sf::Vector2u(800, 600));
    // This call comes after CreateWindow, so GetTitle must still return the earlier name.
    render->SetTitle("Renamed");
    EXPECT_EQ(render->GetTitle(), "The Great Gulp");
}

TEST_F(SFMLManagerTest, WindowPositionsMapIntoTheDesignSpace)
{
    render->CreateWindow();
    sf::RenderWindow* window = render->GetWindow();
    window->setSize(sf::Vector2u(1600, 1200));
    // Give the X server a moment to apply the new size.
    for (int i = 0; i < 50 && window->getSize() != sf::Vector2u(1600, 1200); ++i)
    {
        sf::Event event;
        // Empties the event queue each round; what the events say does not matter. With 50 rounds
        // of 20 ms the wait ends after about a second, and the assertion below then reports a size
        // that never arrived.
        while (window->pollEvent(event))
        {
        }
        sf::sleep(sf::milliseconds(20));
    }
    ASSERT_EQ(window->getSize(), sf::Vector2u(1600, 1200));
    // The window is twice the design size in both directions, so there are no bars and each
    // position is halved.
    EXPECT_FLOAT_EQ(render->ToDesignX(1600.f), 800.f);
    EXPECT_FLOAT_EQ(render->ToDesignY(1200.f), 600.f);
    EXPECT_FLOAT_EQ(render->ToDesignX(400.f), 200.f);
    EXPECT_FLOAT_EQ(render->ToDesignY(300.f), 150.f);
}

TEST(SFMLManagerLetterbox, TheDesignAreaKeepsItsShapeCentredBetweenBars)
{
    struct Case
    {
        float width, height;
        sf::FloatRect area;
    };
    // The scale is the smaller of the two ratios and the rest is split evenly. For 1280 x 720 that
    // is min(1.6, 1.2) = 1.2, giving 960 x 720 with (1280 - 960) / 2 = 160 on the left.
    const Case cases[] = {
        {800.f, 600.f, {0.f, 0.f, 800.f, 600.f}},       {1600.f, 1200.f, {0.f, 0.f, 1600.f, 1200.f}},
        {1280.f, 720.f, {160.f, 0.f, 960.f, 720.f}},    {800.f, 1000.f, {0.f, 200.f, 800.f, 600.f}},
        {1920.f, 1080.f, {240.f, 0.f, 1440.f, 1080.f}}, {400.f, 600.f, {0.f, 150.f, 400.f, 300.f}},
    };
    for (const Case& c : cases)
    {
        const sf::FloatRect area = vorn::SFMLManager::LetterboxArea(c.width, c.height, 800.f, 600.f);
        EXPECT_FLOAT_EQ(area.left, c.area.left) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(area.top, c.area.top) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(area.width, c.area.width) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(area.height, c.area.height) << c.width << "x" << c.height;
    }
}

TEST_F(SFMLManagerTest, AWideWindowIsLetterboxedAndThePointerMapsThroughTheBars)
{
    render->CreateWindow();
    sf::RenderWindow* window = render->GetWindow();
    window->setSize(sf::Vector2u(1280, 720));
    for (int i = 0; i < 50 && window->getSize() != sf::Vector2u(1280, 720); ++i)
    {
        sf::Event event;
        while (window->pollEvent(event))
        {
        }
        sf::sleep(sf::milliseconds(20));
    }
    ASSERT_EQ(window->getSize(), sf::Vector2u(1280, 720));
    render->FitView();
    EXPECT_EQ(window->getView().getSize(), sf::Vector2f(800.f, 600.f)) << "the picture keeps its design size";
    EXPECT_EQ(window->getViewport(window->getView()), sf::IntRect(160, 0, 960, 720));
    // Takes off the 160 pixel bar, then divides by 1.2: (1120 - 160) / 1.2 = 800.
    EXPECT_FLOAT_EQ(render->ToDesignX(160.f), 0.f);
    EXPECT_FLOAT_EQ(render->ToDesignX(1120.f), 800.f);
    EXPECT_FLOAT_EQ(render->ToDesignX(640.f), 400.f);
    EXPECT_FLOAT_EQ(render->ToDesignY(360.f), 300.f);
    // Positions on the bars are not clamped to the picture: (100 - 160) / 1.2 = -50.
    EXPECT_LT(render->ToDesignX(100.f), 0.f) << "a point on the left bar is off the picture";
    EXPECT_GT(render->ToDesignX(1200.f), 800.f);

    // A circle stays round: one design pixel is as wide as it is high.
    const sf::Vector2i origin = window->mapCoordsToPixel(sf::Vector2f(0.f, 0.f));
    const sf::Vector2i corner = window->mapCoordsToPixel(sf::Vector2f(100.f, 100.f));
    // Both differences are 100 x 1.2 = 120 pixels.
    EXPECT_EQ(corner.x - origin.x, corner.y - origin.y);
}

// Full screen and back returns the window at the size the player had given it.
TEST_F(SFMLManagerTest, LeavingFullScreenRestoresTheWindowsSize)
{
    render->CreateWindow();
    sf::RenderWindow* window = render->GetWindow();
    const sf::Vector2u shaped(1000, 640);
    window->setSize(shaped);
    for (int i = 0; i < 50 && window->getSize() != shaped; ++i)
    {
        sf::Event event;
        while (window->pollEvent(event))
        {
        }
        sf::sleep(sf::milliseconds(20));
    }
    ASSERT_EQ(window->getSize(), shaped);
    // The window pointer was taken before the switch and is used after it, so SetFullscreen must
    // keep the same RenderWindow object both ways.
    render->SetFullscreen(true);
    EXPECT_TRUE(render->IsFullscreen());
    render->SetFullscreen(false);
    EXPECT_FALSE(render->IsFullscreen());
    EXPECT_EQ(window->getSize(), shaped);
    // The scale is 640 / 600, so the picture is 853.3 wide with bars of 73.3, in whole pixels 853
    // and 73.
    EXPECT_EQ(window->getViewport(window->getView()), sf::IntRect(73, 0, 853, 640)) << "letterboxed at its size";
}

TEST_F(SFMLManagerTest, FrameTimesFollowTheClock)
{
    render->FreezeClock(2.f);
    render->StartFrameTimes();
    EXPECT_EQ(render->GetStartTime(), 2.f);
    render->FreezeClock(2.25f);
    render->AdvanceFrameTimes();
    EXPECT_FLOAT_EQ(render->GetFrameDelta(), 0.25f);
    EXPECT_EQ(render->GetPreviousFrameTime(), 2.f);
    render->FreezeClock(2.3f);
    render->AdvanceFrameTimes();
    // Compared with the same float subtraction, since 2.3f - 2.25f need not equal 0.05f exactly.
    EXPECT_EQ(render->GetFrameDelta(), 2.3f - 2.25f);
    EXPECT_EQ(render->GetStartTime(), 2.f);
}

TEST_F(SFMLManagerTest, TheFirstFrameDeltaIsCloseToZero)
{
    render->StartFrameTimes();
    render->AdvanceFrameTimes();
    EXPECT_GE(render->GetFrameDelta(), 0.f);
    // The clock is not frozen in this test, so the delta can only be held between bounds.
    EXPECT_LT(render->GetFrameDelta(), 0.05f);
}

} // namespace
