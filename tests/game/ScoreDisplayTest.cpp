// The in-game scene and the score display as a player sees them: where the texts stand, the
// background's scale and what is drawn over what.

#include "PlayHarness.hpp"

#include "engine/Background.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Sprite.hpp"
#include "engine/Text.hpp"
#include "engine/Figure.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/Map.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayHelpers.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <cmath>
#include <utility>

using namespace PlayHarness;

namespace
{

class ScoreDisplayTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        StartGame(3);
        HoldClock(true);
    }

    /// Brings the score to exactly `score`: one creature of a colour other than the last one
    /// eaten starts a combo of 1, so it is worth its multiplier.
    void SetScore(int score)
    {
        const int colour = game.GetPlay()->GetLastEatenColour() == Colour::Orange ? Colour::Blue : Colour::Orange;
        game.AwardEaten(colour, score - game.GetScore(), sf::Vector2f(400.f, 300.f));
        ASSERT_EQ(score, game.GetScore());
    }

    /// What the window shows at (x, y) after the last frame's drawing.
    sf::Color PixelAt(unsigned int x, unsigned int y)
    {
        sf::RenderWindow& window = *vorn::SFMLManager::Instance()->GetWindow();
        sf::Texture shot;
        EXPECT_TRUE(shot.create(window.getSize().x, window.getSize().y));
        shot.update(window);
        return shot.copyToImage().getPixel(x, y);
    }
};

TEST_F(ScoreDisplayTest, TheScoreIsCentredOnThePlateWithAWholeHalfWidth)
{
    // 400 minus half the truncated width, halved with integer division: a text 51 wide stands at
    // 375, not 374.5. The scores below give both odd and even widths.
    bool sawOddWidth = false;
    for (const int score : {0, 1, 7, 11, 42, 100, 512, 1234, 9999, 31415})
    {
        SetScore(score);
        Frame();
        const vorn::Text& text = *game.GetScoreTextItem();
        ASSERT_EQ(std::to_string(score), text.getString().toAnsiString());
        const sf::FloatRect bounds = text.getLocalBounds();
        const int width = static_cast<int>(bounds.width);
        sawOddWidth = sawOddWidth || width % 2 == 1;
        EXPECT_EQ(static_cast<float>(400 - width / 2), text.getPosition().x) << "score " << score;
        EXPECT_FLOAT_EQ(30.f - bounds.height * 0.5f, text.getPosition().y) << "score " << score;
    }
    EXPECT_TRUE(sawOddWidth) << "no score of odd width: the integer halving went unchecked";
}

TEST(WholeHalf, TruncatesTheSizeThenHalvesItWithIntegerDivision)
{
    // {size, half}: a text 51 wide is centred at 400 - 25 = 375; a fraction of a pixel never
    // rounds up.
    const std::pair<float, int> cases[] = {{0.f, 0}, {1.f, 0}, {50.f, 25}, {51.f, 25}, {51.9f, 25}, {52.f, 26}};
    for (const auto& [size, half] : cases)
        EXPECT_EQ(half, WholeHalf(size)) << "size " << size;
    EXPECT_EQ(375, 400 - WholeHalf(51.f));
}

TEST_F(ScoreDisplayTest, TheGameOverLinesStandAtFiftySeventyAndNinetyFourPaddedFromTheLeftEdge)
{
    // The game ends inside a play frame, as it does in play: a warrior served to another colour.
    SetScore(120);
    const CBig& first = *game.GetPlay()->GetBigEaters()[0];
    const CBig& second = *game.GetPlay()->GetBigEaters()[1];
    const CLittle* warrior = game.GetPlay()->SpawnLittle(first.GetColour(), 400.f, 300.f);
    Frame();
    Drop(warrior->position, second.position + second.offset);
    ASSERT_EQ(GameManager::GameOver, game.GetState());
    Frames(2);
    const vorn::Text& scoreLine = *game.GetScoreLineItem();
    const vorn::Text& timeLine = *game.GetTimeLineItem();
    const vorn::Text& totalLine = *game.GetTotalLineItem();
    EXPECT_EQ("Score : 120", scoreLine.getString().toAnsiString());
    // Under the two parts their sum, the number the plate shows.
    EXPECT_EQ("Total : " + game.GetScoreText(), totalLine.getString().toAnsiString());
    EXPECT_EQ(game.FinalScore(), std::stoi(game.GetScoreText()));
    // Padded on their plate: 10 pixels in, 6 down.
    EXPECT_EQ(sf::Vector2f(10.f, 56.f - scoreLine.getLocalBounds().height * 0.5f), scoreLine.getPosition());
    EXPECT_EQ(sf::Vector2f(10.f, 76.f - timeLine.getLocalBounds().height * 0.5f), timeLine.getPosition());
    EXPECT_EQ(sf::Vector2f(10.f, 100.f - totalLine.getLocalBounds().height * 0.5f), totalLine.getPosition());
}

TEST_F(ScoreDisplayTest, ABackgroundOfFourHundredByThreeHundredIsDrawnAtDoubleScale)
{
    const vorn::Background* background = Map::Instance()->GetBackground();
    ASSERT_NE(nullptr, background);
    ASSERT_NE(nullptr, background->getTexture());
    EXPECT_EQ(sf::Vector2u(400, 300), background->getTexture()->getSize());
    EXPECT_EQ(sf::Vector2f(2.f, 2.f), background->getScale());
}

TEST_F(ScoreDisplayTest, SpritesAreDrawnBackToFrontAndTheScoreDisplayOverThem)
{
    // Warriors at several depths, one of them under the counter plate at the top.
    for (const sf::Vector2f at : {sf::Vector2f(300.f, 500.f), sf::Vector2f(360.f, 30.f), sf::Vector2f(420.f, 260.f),
                                  sf::Vector2f(480.f, 420.f), sf::Vector2f(540.f, 120.f)})
        game.GetPlay()->SpawnLittle(Colour::Orange, at.x, at.y);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        const std::vector<const vorn::Figure*>& scene = Map::Instance()->GetScene();
        for (std::size_t i = 1; i < scene.size(); ++i)
            EXPECT_LE(scene[i - 1]->GetAnchorPoint().y, scene[i]->GetAnchorPoint().y) << "frame " << frame;
    }
    // The plate (120 x 40 centred on (400, 30)) covers the warrior (40 x 60 centred near
    // (360, 30)) where both are; just below the plate the warrior shows (away from its
    // see-through corners).
    const sf::Color plate(90, 160, 60);
    EXPECT_EQ(plate, PixelAt(360, 45));
    EXPECT_NE(plate, PixelAt(360, 56));
    EXPECT_NE(sf::Color::Black, PixelAt(360, 56));
}

} // namespace
