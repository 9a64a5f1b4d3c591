/*
 * Draws menu widgets and the highscore table into the game's SFML window, copies the window into
 * an image and checks single pixels and rectangles of it. Solid-colour pictures are registered
 * once for the suite, so that one pixel tells which picture lies on top. Each test starts from a
 * black window, sets widget fields directly or loads table bytes, draws, and only then captures; a
 * capture is a snapshot and has to be taken again after a new draw. The window belongs to a
 * process-wide manager, while the screens object is made anew with each test.
 */
#include "GuiTestEnvironment.hpp"

#include "engine/SFMLManager.hpp"
#include "gui/HighscoreTable.hpp"
#include "gui/MenuScreens.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/PhysicsCodes.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

// The colours match the pictures registered below channel for channel, because the tests compare
// pixels exactly: blue is the background, green a normal button, red a hovered one and white the
// edit box.
const sf::Color Blue(0, 0, 255);
const sf::Color Green(0, 255, 0);
const sf::Color Red(255, 0, 0);
const sf::Color White(255, 255, 255);

/// Draws into the game's real window and reads back what it shows.
class MenuDrawingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vorn::SFMLManager* render = vorn::SFMLManager::Instance();
        if (render->GetWindow() == nullptr)
            render->CreateWindow();
        GuiTestEnvironment::RegisterSolidImage("drawTestBackground", 80, 60, 0, 0, 255);
        GuiTestEnvironment::RegisterSolidImage("drawTestNormal", 40, 40, 0, 255, 0);
        GuiTestEnvironment::RegisterSolidImage("drawTestHover", 40, 40, 255, 0, 0);
        // The sizes fix the expected edges: centred on (400, 400), a 200 x 40 box fills x 300 to
        // 499 and y 380 to 419.
        GuiTestEnvironment::RegisterSolidImage("drawTestBox", 200, 40, 255, 255, 255);
    }

    void SetUp() override
    {
        CPhysics_Datas_Mgr::Instance().AddCategory(CATEGORY_MENU_BUTTON);
        // The table tests set no background, so whatever they leave undrawn has to read as black.
        window().clear(sf::Color::Black);
    }

    void TearDown() override { screens.ClearScreen(); }

    static sf::RenderWindow& window() { return *vorn::SFMLManager::Instance()->GetWindow(); }

    static sf::Image Capture()
    {
        sf::Texture texture;
        // The texture needs the window's size before the update, which copies the whole window
        // into it.
        texture.create(window().getSize().x, window().getSize().y);
        texture.update(window());
        return texture.copyToImage();
    }

    /// True when some pixel of the rectangle is brighter than the threshold in every channel.
    static bool HasBrightPixel(const sf::Image& image, unsigned left, unsigned top, unsigned width, unsigned height,
                               sf::Uint8 threshold = 128)
    {
        // The rectangle has to lie inside the image, since getPixel does not check its
        // coordinates.
        for (unsigned y = top; y < top + height; ++y)
            for (unsigned x = left; x < left + width; ++x)
            {
                const sf::Color c = image.getPixel(x, y);
                if (c.r > threshold && c.g > threshold && c.b > threshold)
                    return true;
            }
        return false;
    }

    /// True when some pixel of the rectangle is not black.
    static bool HasLitPixel(const sf::Image& image, unsigned left, unsigned top, unsigned width, unsigned height)
    {
        for (unsigned y = top; y < top + height; ++y)
            for (unsigned x = left; x < left + width; ++x)
            {
                const sf::Color c = image.getPixel(x, y);
                // One channel above 40 is enough, so dim text counts here although HasBrightPixel
                // would pass it over.
                if (c.r > 40 || c.g > 40 || c.b > 40)
                    return true;
            }
        return false;
    }

    // True when some pixel is below 200 in every channel. This finds dark text on the white box;
    // the blue background does not count, as its blue channel is 255.
    static bool HasDarkPixel(const sf::Image& image, unsigned left, unsigned top, unsigned width, unsigned height)
    {
        for (unsigned y = top; y < top + height; ++y)
            for (unsigned x = left; x < left + width; ++x)
            {
                const sf::Color c = image.getPixel(x, y);
                if (c.r < 200 && c.g < 200 && c.b < 200)
                    return true;
            }
        return false;
    }

    MenuScreens screens;
};

} // namespace

// A 40 x 40 picture centred on 200 covers 180 to 219, so 181 and 218 fall just inside and 178 and
// 222 just outside.
TEST_F(MenuDrawingTest, ButtonShowsTheImageOfItsStateCentredOnItsPlace)
{
    screens.SetBackground("drawTestBackground");
    Gui_Button* button = screens.AddButton(1, 20, "drawTestNormal", "drawTestHover", 200, 200, 0, 0, false);

    screens.DrawScreen();
    sf::Image shot = Capture();
    EXPECT_EQ(shot.getPixel(10, 10), Blue) << "the background is stretched over the window";
    EXPECT_EQ(shot.getPixel(795, 595), Blue);
    EXPECT_EQ(shot.getPixel(200, 200), Green);
    EXPECT_EQ(shot.getPixel(181, 181), Green);
    EXPECT_EQ(shot.getPixel(218, 218), Green);
    EXPECT_EQ(shot.getPixel(178, 200), Blue);
    EXPECT_EQ(shot.getPixel(222, 200), Blue);

    button->state = Gui_Button::Hovered;
    screens.DrawScreen();
    EXPECT_EQ(Capture().getPixel(200, 200), Red);

    button->state = Gui_Button::Pressed;
    screens.DrawScreen();
    EXPECT_EQ(Capture().getPixel(200, 200), Blue) << "a button vanishes in the frame of its press";

    button->state = Gui_Button::Normal;
    button->visible = false;
    screens.DrawScreen();
    EXPECT_EQ(Capture().getPixel(200, 200), Blue);
}

TEST_F(MenuDrawingTest, EditBoxWritesItsTextOnItsImage)
{
    screens.SetBackground("drawTestBackground");
    Gui_EditBox* box = screens.AddEditBox(60, "", "drawTestBox", 400, 400, 0, 0);
    screens.DrawScreen();
    sf::Image shot = Capture();
    EXPECT_EQ(shot.getPixel(301, 381), White) << "the image is centred on the box";
    EXPECT_EQ(shot.getPixel(298, 381), Blue);
    EXPECT_FALSE(HasDarkPixel(shot, 300, 380, 200, 40)) << "an empty box shows no text";

    box->text = "WWWW";
    screens.DrawScreen();
    shot = Capture();
    EXPECT_TRUE(HasDarkPixel(shot, 300, 380, 60, 40)) << "the text starts at the image's left";
    EXPECT_FALSE(HasDarkPixel(shot, 300, 380, 7, 40)) << "a little way in from its side";
    EXPECT_FALSE(HasDarkPixel(shot, 420, 380, 80, 40));
    EXPECT_FALSE(HasDarkPixel(shot, 300, 381, 200, 5)) << "the line is centred, clear of the top";
    EXPECT_FALSE(HasDarkPixel(shot, 300, 414, 200, 5)) << "and of the bottom";

    // Twenty wide capitals scroll: the text stays inside the image, the caret at its end in view.
    box->text = "WWWWWWWWWWWWWWWWWWWW";
    // The caret is put after the twentieth character and switched on by hand, as no widget step
    // runs here to blink it.
    box->cursor = 20;
    box->cursorShown = true;
    screens.DrawScreen();
    shot = Capture();
    EXPECT_EQ(shot.getPixel(504, 400), Blue) << "nothing runs out of the box";
    // Drawing itself moves firstShown on: the test never sets it, yet it has left 0.
    EXPECT_GT(box->firstShown, 0);
    EXPECT_TRUE(HasDarkPixel(shot, 440, 385, 52, 30)) << "the end of the text and the caret";
}

/// The darkest grey level ((r + g + b) / 3) of the rectangle.
int Darkest(const sf::Image& image, unsigned left, unsigned top, unsigned width, unsigned height)
{
    // Starting at white makes an empty rectangle give 255. The rectangle must stay on the box,
    // since a pure blue background pixel averages 255 / 3 = 85 and would pass for dark grey.
    int darkest = 255;
    for (unsigned y = top; y < top + height; ++y)
        for (unsigned x = left; x < left + width; ++x)
        {
            const sf::Color c = image.getPixel(x, y);
            darkest = std::min(darkest, (c.r + c.g + c.b) / 3);
        }
    return darkest;
}

TEST_F(MenuDrawingTest, NameBoxShowsThePlaceholderGreyTypedTextBlackASelectionAndAFlash)
{
    screens.SetBackground("drawTestBackground");
    Gui_EditBox* box = screens.AddEditBox(60, "", "drawTestBox", 400, 400, 0, 0);
    // The same letters serve as placeholder and as typed text, so the two darkness readings differ
    // by colour alone.
    box->placeholder = "WWWW";
    screens.DrawScreen();
    sf::Image shot = Capture();
    const int placeholder = Darkest(shot, 300, 380, 200, 40);
    EXPECT_GT(placeholder, 90) << "the placeholder is greyed";
    EXPECT_LT(placeholder, 200) << "but shown";

    box->text = "WWWW";
    screens.DrawScreen();
    shot = Capture();
    EXPECT_LT(Darkest(shot, 300, 380, 200, 40), 40) << "typed text is black";

    box->allSelected = true;
    screens.DrawScreen();
    shot = Capture();
    int marked = 0;
    for (unsigned x = 300; x < 500; ++x)
    {
        const sf::Color c = shot.getPixel(x, 400);
        // A marked pixel is strong in blue and weak in red, which leaves out both the white box
        // (red 255) and black letters (blue 0).
        marked += (c.b > 150 && c.r < 100) ? 1 : 0;
    }
    EXPECT_GT(marked, 20) << "the selection is marked";
    EXPECT_EQ(shot.getPixel(480, 400), White) << "as far as the text goes";

    box->allSelected = false;
    box->Flash();
    screens.DrawScreen();
    shot = Capture();
    const sf::Color flash = shot.getPixel(490, 400);
    EXPECT_TRUE(flash.r > 150 && flash.g < 180 && flash.b < 180) << "a full box flashes";
}

TEST_F(MenuDrawingTest, TableDrawsTheFirstTenEntriesInTwoColumns)
{
    HighscoreTable table("unused");
    std::string bytes;
    // Scores fall from 11000 to 1000, which makes 1000 the eleventh entry, the one that has to
    // stay off the table.
    for (int i = 11; i >= 1; --i)
        bytes += "\nWWWWWW " + std::to_string(i * 1000);
    table.LoadFromBytes(bytes);
    table.Draw();
    const sf::Image shot = Capture();

    const unsigned rows[] = {160, 205, 250, 295, 340};
    for (unsigned column = 0; column < 2; ++column)
    {
        // The second column repeats the first 416 pixels further right: names are looked for from
        // x 90 and 506, scores from 250 and 666.
        const unsigned left = column * 416;
        for (unsigned row : rows)
        {
            SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
            EXPECT_TRUE(HasBrightPixel(shot, left + 90, row, 100, 30)) << "name";
            EXPECT_TRUE(HasBrightPixel(shot, left + 250, row, 80, 30)) << "score";
        }
    }
    EXPECT_FALSE(HasBrightPixel(shot, 0, 385, 800, 215)) << "the eleventh entry is not drawn";
    EXPECT_TRUE(HasBrightPixel(shot, 340, 85, 120, 35)) << "the caption is centred above the table";
    EXPECT_FALSE(HasBrightPixel(shot, 0, 0, 800, 85));
    EXPECT_FALSE(HasBrightPixel(shot, 0, 125, 800, 30));
}

TEST_F(MenuDrawingTest, TableNumbersThePlacesAndCutsWideNames)
{
    HighscoreTable table("unused");
    // The top score is the largest 32-bit int, ten digits wide, against single digits below it, so
    // its name has to be cut shorter than the others.
    std::string bytes = "\nWWWWWWWWWWWWWWWWWWWW 2147483647";
    for (int i = 9; i >= 1; --i)
        bytes += "\nWWWWWWWWWWWWWWWWWWWW " + std::to_string(i);
    table.LoadFromBytes(bytes);
    table.Draw();
    const sf::Image shot = Capture();
    for (unsigned column = 0; column < 2; ++column)
    {
        const unsigned names = 90 + column * 416;
        for (unsigned row : {160u, 205u, 250u, 295u, 340u})
        {
            SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
            EXPECT_TRUE(HasLitPixel(shot, names - 40, row, 32, 26)) << "the place, left of the name";
            EXPECT_TRUE(HasBrightPixel(shot, names, row, 140, 26)) << "the name";
            EXPECT_TRUE(HasBrightPixel(shot, names + 160, row, 30, 26)) << "the score";
            // The gap before the score is checked beside single-digit scores only; the top row of
            // the left column holds the ten-digit score, which the checks after the loops cover.
            if (column == 1 || row != 160)
            {
                EXPECT_FALSE(HasLitPixel(shot, names + 151, row, 9, 26)) << "the name ends before the score";
            }
        }
    }
    EXPECT_FALSE(HasLitPixel(shot, 90 + 243, 160, 20, 26)) << "a long score ends inside its panel";
    EXPECT_TRUE(HasBrightPixel(shot, 90 + 60, 160, 20, 26)) << "its name gives way, but not all of it";
    EXPECT_FALSE(HasLitPixel(shot, 780, 140, 20, 250)) << "nothing runs off the window";
}
