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
        while (window->pollEvent(event))
        {
        }
        sf::sleep(sf::milliseconds(20));
    }
    ASSERT_EQ(window->getSize(), sf::Vector2u(1600, 1200));
    EXPECT_FLOAT_EQ(render->ToDesignX(1600.f), 800.f);
    EXPECT_FLOAT_EQ(render->ToDesignY(1200.f), 600.f);
    EXPECT_FLOAT_EQ(render->ToDesignX(400.f), 200.f);
    EXPECT_FLOAT_EQ(render->ToDesignY(300.f), 150.f);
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
    EXPECT_EQ(render->GetFrameDelta(), 2.3f - 2.25f);
    EXPECT_EQ(render->GetStartTime(), 2.f);
}

TEST_F(SFMLManagerTest, TheFirstFrameDeltaIsCloseToZero)
{
    render->StartFrameTimes();
    render->AdvanceFrameTimes();
    EXPECT_GE(render->GetFrameDelta(), 0.f);
    EXPECT_LT(render->GetFrameDelta(), 0.05f);
}

} // namespace
