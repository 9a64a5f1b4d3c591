/*
 * Loads the game's pictures from disk through SFML and checks their sizes and pixels against the
 * places where the game draws and clicks. Three tests walk the list from mediatest::Pictures() and
 * choose files by their path; the others name their files directly. Each test loads what it needs,
 * so nothing is shared and the order of the tests does not matter.
 */
#include "tests/media/MediaPaths.hpp"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using mediatest::Media;

namespace
{
// A failed load is recorded with the path but does not stop the test; the caller goes on with
// whatever the image holds.
sf::Image Load(const std::string& relative)
{
    sf::Image image;
    EXPECT_TRUE(image.loadFromFile(Media(relative))) << relative;
    return image;
}

/// The largest alpha inside a rectangle of the picture.
int MaxAlpha(const sf::Image& image, int x0, int y0, int x1, int y1)
{
    // The right and bottom edges are exclusive: (0, 0, 800, 90) covers rows 0 to 89. A result of 0
    // means every pixel there is fully transparent, while a high result needs just one opaque
    // pixel.
    int most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            most =
                std::max(most, static_cast<int>(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).a));
    return most;
}
} // namespace

TEST(Pictures, EveryNamedPictureLoads)
{
    for (const std::string& path : mediatest::Pictures())
    {
        const sf::Image image = Load(path);
        EXPECT_GT(image.getSize().x, 0u) << path;
    }
}

TEST(Pictures, FullWindowPicturesAre800By600)
{
    // The extension in "gameover.png" matters: the folder is also called gameover, and a shorter
    // match would demand 800 by 600 of the edit box picture too.
    for (const std::string& path : mediatest::Pictures())
        if (path.find("background") != std::string::npos || path.find("gameover.png") != std::string::npos
            || path.find("filtre_noir") != std::string::npos)
        {
            const sf::Image image = Load(path);
            EXPECT_EQ(image.getSize(), sf::Vector2u(800, 600)) << path;
        }
}

TEST(Pictures, GameOverPictureLeavesScoreLinesAndWidgetsVisible)
{
    const sf::Image over = Load("Sprite/gui/gameover/gameover.png");
    // Fatal, because getPixel does not check its coordinates and the rectangles below reach up to
    // column 799.
    ASSERT_EQ(over.getSize(), sf::Vector2u(800, 600));
    EXPECT_EQ(MaxAlpha(over, 0, 0, 800, 90), 0) << "the score texts and the counter live in the top 90 pixels";
    // A rectangle of 240 by 50 around the centre: 300 - 120 = 180 and 550 - 25 = 525.
    EXPECT_EQ(MaxAlpha(over, 180, 525, 420, 575), 0) << "name box at (300, 550)";
    EXPECT_EQ(MaxAlpha(over, 440, 520, 560, 580), 0) << "submit button at (500, 550)";
    EXPECT_EQ(MaxAlpha(over, 680, 0, 800, 110), 0) << "buttons at (740, 25) and (740, 75)";
    EXPECT_EQ(MaxAlpha(over, 200, 455, 600, 495), 0) << "message line centred at (400, 475)";
    EXPECT_GT(MaxAlpha(over, 200, 250, 600, 330), 200) << "the banner in the middle band";
}

TEST(Pictures, BlackFilterIsPartlyTransparentBlack)
{
    const sf::Image filter = Load("Sprite/gui/gameover/filtre_noir.png");
    // The centre pixel of an 800 by 600 picture stands for the whole filter.
    const sf::Color c = filter.getPixel(400, 300);
    // The channels are unsigned, so their sum is 0 only when all three are.
    EXPECT_EQ(c.r + c.g + c.b, 0);
    EXPECT_GT(c.a, 60);
    EXPECT_LT(c.a, 230);
}

TEST(Pictures, EditBoxBackIsARealLightJpeg)
{
    // SFML recognises a picture by its content, so a PNG renamed to .JPG would load as well. The
    // first two bytes, FF D8 in a JPEG, tell them apart; the zeros in the array make an unreadable
    // file fail.
    std::ifstream file(Media("Sprite/gui/gameover/Editbox_back.JPG"), std::ios::binary);
    unsigned char magic[2] = {0, 0};
    file.read(reinterpret_cast<char*>(magic), 2);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    const sf::Image box = Load("Sprite/gui/gameover/Editbox_back.JPG");
    EXPECT_GE(box.getSize().x, 200u);
    EXPECT_LE(box.getSize().y, 50u);
    // Half-transparent black text is drawn on it: the field behind must be light.
    const sf::Color middle = box.getPixel(box.getSize().x / 2, box.getSize().y / 2);
    EXPECT_GT(middle.r + middle.g + middle.b, 3 * 200);
}

TEST(Pictures, PlayfieldsAreCalmInTheMiddle)
{
    // The middle of the field, where the creatures gather, must not compete with them: its
    // brightness varies little compared with the whole range of a pixel.
    for (const std::string& path : mediatest::Pictures())
    {
        // "background/" has 11 characters, so only paths that start with it pass.
        if (path.compare(0, 11, "background/") != 0)
            continue;
        const sf::Image image = Load(path);
        double sum = 0.0, squares = 0.0;
        int n = 0;
        // Every second pixel in both directions: 100 rows of 150, or 15000 samples.
        for (unsigned y = 200; y < 400; y += 2)
            for (unsigned x = 250; x < 550; x += 2)
            {
                const sf::Color c = image.getPixel(x, y);
                // The weights add up to 1, so l runs from 0 for black to 1 for white.
                const double l = (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 255.0;
                sum += l;
                squares += l * l;
                ++n;
            }
        // The variance is the mean of the squares minus the square of the mean. Rounding can push
        // it just below 0 on a flat picture, and the clamp keeps sqrt from giving NaN. Half the
        // pixels at 0.4 and half at 0.6 give 0.26 - 0.25 = 0.01, a deviation of 0.1, which fails.
        const double mean = sum / n, deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
        EXPECT_LT(deviation, 0.08) << path;
        EXPECT_GT(mean, 0.25) << path << " is too dark for the outlined creatures";
    }
}

TEST(Pictures, DifficultyButtonsCarryTheirBadgeOverTheClickDisc)
{
    // The game clicks these 100 pixels below the picture centre, shifted right by 0, 12 and 17.
    const struct
    {
        const char* path;
        int dx;
    } cards[] = {
        {"Sprite/gui/game/facile.png", 0}, {"Sprite/gui/game/moyen.png", 12}, {"Sprite/gui/game/difficile.png", 17}};
    for (const auto& card : cards)
    {
        const sf::Image image = Load(card.path);
        const int cx = static_cast<int>(image.getSize().x / 2) + card.dx,
                  cy = static_cast<int>(image.getSize().y / 2) + 100;
        // The lowest probe below is 40 pixels under the disc's centre and must still be inside the
        // picture.
        ASSERT_LT(cy + 40, static_cast<int>(image.getSize().y)) << card.path;
        // The centre and the four points 40 pixels away from it must be fully opaque.
        for (const auto& [ox, oy] : {std::pair<int, int>{0, 0}, {-40, 0}, {40, 0}, {0, -40}, {0, 40}})
            EXPECT_EQ(image.getPixel(static_cast<unsigned>(cx + ox), static_cast<unsigned>(cy + oy)).a, 255)
                << card.path << " at offset " << ox << "," << oy;
    }
}

TEST(Pictures, ButtonsFitBetweenTheirNeighbours)
{
    // The play and back pictures stack at (740, 25) and (740, 75) on the game-over screen.
    for (const char* path : {"Sprite/gui/main/solo.png", "Sprite/gui/credits/back_credit.png"})
    {
        const sf::Image image = Load(path);
        // The two centres are 50 pixels apart, so pictures of at most 50 pixels in height cannot
        // overlap.
        EXPECT_LE(image.getSize().y, 50u) << path;
        EXPECT_LE(image.getSize().x, 120u) << path;
    }
}
