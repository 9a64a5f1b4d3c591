/*
 * Checks which widgets MenuScreens builds for each menu screen and how those widgets react to
 * input. Pointer input is handed straight to a widget's sensor, and the next UpdateWidgets call
 * turns it into a button state or edit box focus, so a test has to make that call before it looks
 * at the result. Typing and erasing go through the MenuScreens object and act on the box that
 * holds the focus. The sensor registry and the GameManager are singletons whose state outlives a
 * test, so each test sets the parts it relies on.
 */
#include "GuiTestEnvironment.hpp"

#include "engine/Background.hpp"
#include "engine/DataManager.hpp"
#include "game/GameManager.hpp"
#include "gui/MenuScreens.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CSensor_Gui.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Image and sensor centres are kept apart because the clickable disc need not sit on the picture's
// centre: button 69 of the difficulty screen is drawn around (400, 375) but is clicked around
// (412, 475).
struct ExpectedButton
{
    int id;
    float x, y;             // image centre
    float sensorX, sensorY; // centre of the clickable disc
    float radius;
};

class MenuScreensTest : public ::testing::Test
{
protected:
    // The registry carries over from test to test, so its categories are dropped first and the one
    // for menu buttons is added anew. The order matters: clearing last would leave no group for
    // the sensors counted later.
    void SetUp() override
    {
        registry.ClearCategories();
        registry.AddCategory(CATEGORY_MENU_BUTTON);
    }
    // Clears the widgets while their category still exists, so that their sensors leave the group
    // before the next SetUp drops it.
    void TearDown() override { screens.ClearScreen(); }

    /// Starts a frame in which the pointer is over (2) or presses (3) the widget's sensor.
    static void Point(CSensor_Gui& sensor, int code) { sensor.HandleEvent(nullptr, code); }

    // Gives the box its focus the way a player does, with a press followed by a widget step,
    // rather than by setting the flag. The box then has its caret at the end of the text and
    // nothing selected. Use the reference only until the screen is cleared.
    Gui_EditBox& FocusedBox(const std::string& text)
    {
        Gui_EditBox* box = screens.AddEditBox(60, text, "", 300, 550, 0, 0);
        Point(*box->sensor, EVENT_POINTER_PRESS);
        screens.UpdateWidgets();
        return *box;
    }

    CPhysics_Datas_Mgr& registry = CPhysics_Datas_Mgr::Instance();
    MenuScreens screens;
};

// Compares by index, so the expected list must follow the order in which the screen adds its
// buttons. A failing ASSERT here leaves only this helper; the calling test goes on.
void ExpectButtons(const MenuScreens& screens, const std::vector<ExpectedButton>& expected)
{
    // Checked before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(screens.GetButtons().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const Gui_Button& button = *screens.GetButtons()[i];
        const ExpectedButton& want = expected[i];
        SCOPED_TRACE("button " + std::to_string(want.id));
        EXPECT_EQ(button.id, want.id);
        EXPECT_FLOAT_EQ(button.x, want.x);
        EXPECT_FLOAT_EQ(button.y, want.y);
        EXPECT_EQ(button.state, Gui_Button::Normal);
        // Must stop the helper when there is no sensor, since the lines below dereference it.
        ASSERT_TRUE(button.sensor);
        EXPECT_FLOAT_EQ(button.sensor->GetPosition().x, want.sensorX);
        EXPECT_FLOAT_EQ(button.sensor->GetPosition().y, want.sensorY);
        EXPECT_FLOAT_EQ(button.sensor->GetRadius(), want.radius);
        EXPECT_EQ(button.sensor->category, CATEGORY_MENU_BUTTON);
        EXPECT_TRUE(button.normalImage);
        EXPECT_TRUE(button.hoverImage);
    }
}

} // namespace

// Shows the screens one after another on the same object without clearing in between, so each Show
// call has to remove what the previous screen left. After the main menu's six sensors, for
// example, the group must hold exactly four for the difficulty screen.
TEST_F(MenuScreensTest, ScreensHaveTheirButtonsInPlace)
{
    struct Screen
    {
        const char* name;
        // A callable, because the Show methods differ in their arguments: the scores screen takes
        // a flag, and true leaves out the paging buttons 73 and 74.
        std::function<void(MenuScreens&)> show;
        std::vector<ExpectedButton> buttons;
    };
    const std::vector<Screen> cases = {
        {"main menu",
         [](MenuScreens& s) { s.ShowMainMenu(); },
         {{65, 275, 375, 275, 375, 55},
          {100, 420, 375, 420, 375, 40},
          {66, 375, 45, 375, 45, 40},
          {67, 535, 65, 535, 65, 40},
          {64, 740, 25, 740, 25, 40},
          {79, 215, 65, 215, 65, 40}}},
        {"difficulty",
         [](MenuScreens& s) { s.ShowSoloMenu(); },
         {{68, 235, 375, 235, 475, 75},
          {69, 400, 375, 412, 475, 75},
          {70, 575, 375, 592, 475, 75},
          {71, 740, 150, 740, 150, 40}}},
        {"scores with paging",
         [](MenuScreens& s) { s.ShowScoresMenu(false); },
         {{71, 250, 550, 250, 550, 40},
          {73, 550, 425, 550, 425, 60},
          {74, 200, 425, 200, 425, 60},
          {75, 475, 515, 475, 515, 40},
          {76, 550, 555, 550, 555, 40}}},
        {"scores without paging",
         [](MenuScreens& s) { s.ShowScoresMenu(true); },
         {{71, 250, 550, 250, 550, 40}, {75, 475, 515, 475, 515, 40}, {76, 550, 555, 550, 555, 40}}},
        {"credits", [](MenuScreens& s) { s.ShowCredits(); }, {{71, 150, 575, 150, 575, 40}}},
        // The options draw their own rows and back button over the background.
        {"options", [](MenuScreens& s) { s.ShowOptions(); }, {}},
    };
    for (const Screen& screen : cases)
    {
        SCOPED_TRACE(screen.name);
        screen.show(screens);
        ExpectButtons(screens, screen.buttons);
        EXPECT_TRUE(screens.GetEditBoxes().empty());
        EXPECT_NE(screens.GetBackground(), nullptr);
        const CPhysics_Group* group = registry.GetGroup(CATEGORY_MENU_BUTTON);
        ASSERT_NE(group, nullptr);
        // Counts sensors in the registry, not buttons in the list: a sensor that stayed registered
        // after its button was gone would show up only here.
        EXPECT_EQ(group->GetMembers().size(), screen.buttons.size()) << "the old screen's sensors left";
    }
    screens.ClearScreen();
    EXPECT_TRUE(registry.GetGroup(CATEGORY_MENU_BUTTON)->GetMembers().empty());
    EXPECT_EQ(screens.GetBackground(), nullptr);
}

TEST_F(MenuScreensTest, GameOverOffersTheNameBoxOnlyToAQualifyingScoreOrAGameStartedOnline)
{
    GameManager& game = GameManager::Instance();
    HighscoreTable& table = game.GetHighscores();
    table.LoadFromBytes("");
    // The level decides the first button expected on the game over screen: level 4 gives id 70
    // here and level 2 gives id 68 further down, the ids that the difficulty screen uses too.
    game.SetLevel(4);
    game.GetSettings().playerName = "zoe";

    screens.ShowGameOver(false);
    ExpectButtons(screens, {{70, 740, 25, 740, 25, 40}, {71, 740, 75, 740, 75, 40}, {72, 500, 550, 500, 550, 50}});
    ASSERT_EQ(screens.GetEditBoxes().size(), 1u);
    const Gui_EditBox& box = *screens.GetEditBoxes()[0];
    EXPECT_EQ(box.id, 77);
    EXPECT_EQ(box.text, "zoe") << "the name last typed";
    EXPECT_EQ(box.cursor, 3);
    EXPECT_TRUE(box.focused) << "ready for typing";
    EXPECT_TRUE(box.allSelected) << "typing replaces the name";
    EXPECT_EQ(box.placeholder, "Player1");
    EXPECT_FLOAT_EQ(box.sensor->GetPosition().x, 300);
    EXPECT_FLOAT_EQ(box.sensor->GetPosition().y, 550);
    EXPECT_FLOAT_EQ(box.sensor->GetRadius(), 60);
    EXPECT_EQ(screens.NameBoxText(), "zoe");

    // No name typed yet: the box is empty and shows what an empty box records.
    game.GetSettings().playerName.clear();
    screens.ShowGameOver(false);
    ASSERT_EQ(screens.GetEditBoxes().size(), 1u);
    EXPECT_EQ(screens.GetEditBoxes()[0]->text, "");
    EXPECT_FALSE(screens.GetEditBoxes()[0]->allSelected);
    EXPECT_TRUE(screens.GetEditBoxes()[0]->focused);

    // Ten entries of hard games above the final score of a game not yet played (0): an easy
    // game has its own table, with room.
    std::string full;
    // Builds the lines "p1 1" to "p10 10", each led by a newline. The lowest score is 1, so a
    // final score of 0 beats none of them.
    for (int i = 1; i <= 10; ++i)
        full += "\np" + std::to_string(i) + " " + std::to_string(i);
    // The ten digits after the L give one level for each of the ten entries, so all of them count
    // for level 4 and none for the level 2 set next.
    table.LoadFromBytes(full + "\n#levels L4444444444");
    game.SetLevel(2);
    screens.ShowGameOver(false);
    EXPECT_TRUE(screens.HasNameBox()) << "the easy table is empty";
    // Ten of easy games: no place for it.
    table.LoadFromBytes(full + "\n#levels L2222222222");
    // The level is still 2, so the score now meets a full table: button 72 goes together with the
    // name box.
    screens.ShowGameOver(false);
    ExpectButtons(screens, {{68, 740, 25, 740, 25, 40}, {71, 740, 75, 740, 75, 40}});
    EXPECT_TRUE(screens.GetEditBoxes().empty());
    EXPECT_FALSE(screens.HasNameBox());
    // Without a box the call gives an empty string, so a caller needs HasNameBox to tell that from
    // a box left empty.
    EXPECT_EQ(screens.NameBoxText(), "");
    // The same game started online may still enter its level's world table.
    screens.ShowGameOver(true);
    ExpectButtons(screens, {{68, 740, 25, 740, 25, 40}, {71, 740, 75, 740, 75, 40}, {72, 500, 550, 500, 550, 50}});
    EXPECT_TRUE(screens.HasNameBox());
    // The table and the name live in the GameManager singleton, so they are reset for the tests
    // that follow.
    table.LoadFromBytes("");
    game.SetPlayerName("Player1");
}

// Follows pointer events through three widget steps: one hover, two presses in the same frame,
// then no event at all.
TEST_F(MenuScreensTest, WidgetStepTurnsPointerStatesIntoButtonStates)
{
    Gui_Button* first = screens.AddButton(1, 10, "", "", 0, 0, 0, 0, false);
    Gui_Button* second = screens.AddButton(2, 10, "", "", 100, 0, 0, 0, false);
    Gui_Button* third = screens.AddButton(3, 10, "", "", 200, 0, 0, 0, false);

    Point(*first->sensor, EVENT_POINTER_OVER);
    screens.UpdateWidgets();
    EXPECT_EQ(first->state, Gui_Button::Hovered);
    EXPECT_EQ(second->state, Gui_Button::Normal);
    // The step uses up the pointer state. That is why an event counts for one frame and a button
    // falls back to normal unless a new event arrives.
    EXPECT_EQ(first->sensor->pointerState, POINTER_STATE_NONE);
    EXPECT_EQ(screens.GetPressedButton(), nullptr);

    Point(*first->sensor, EVENT_POINTER_PRESS);
    Point(*third->sensor, EVENT_POINTER_PRESS);
    screens.UpdateWidgets();
    EXPECT_EQ(first->state, Gui_Button::Pressed);
    EXPECT_EQ(third->state, Gui_Button::Pressed);
    EXPECT_EQ(screens.GetPressedButton(), third) << "the last pressed in list order wins";

    // The next frame without pointer events brings every button back to normal.
    screens.UpdateWidgets();
    EXPECT_EQ(first->state, Gui_Button::Normal);
    EXPECT_EQ(third->state, Gui_Button::Normal);
    EXPECT_EQ(screens.GetPressedButton(), nullptr);
}

// A box made by AddEditBox starts without the focus, and hovering does not give it; until a press
// does, typed characters are dropped.
TEST_F(MenuScreensTest, EditBoxTakesFocusOnlyFromAPress)
{
    Gui_EditBox* box = screens.AddEditBox(60, "ab", "", 300, 550, 0, 0);
    screens.TypeCharacter('x');
    EXPECT_EQ(box->text, "ab") << "typing before the box has the focus changes nothing";

    Point(*box->sensor, EVENT_POINTER_OVER);
    screens.UpdateWidgets();
    EXPECT_FALSE(box->focused);

    Point(*box->sensor, EVENT_POINTER_PRESS);
    screens.UpdateWidgets();
    EXPECT_TRUE(box->focused);
    screens.TypeCharacter('c');
    EXPECT_EQ(box->text, "abc");
    // The press put the caret behind "ab", at 2, and the typed letter moved it on to 3.
    EXPECT_EQ(box->cursor, 3);

    // Set by hand so that the check below proves that losing the focus hides the caret, whatever
    // the blink had left.
    box->cursorShown = true;
    screens.UnfocusEditBoxes();
    EXPECT_FALSE(box->focused);
    EXPECT_FALSE(box->cursorShown);
    screens.TypeCharacter('d');
    EXPECT_EQ(box->text, "abc");
}

// The limit is 20 characters. Of the 25 letters typed, "a" to "t" are kept and the last five are
// refused without moving the caret.
TEST_F(MenuScreensTest, EditingStaysWithinTheTextAndItsLimit)
{
    Gui_EditBox& box = FocusedBox("");
    for (int i = 0; i < 25; ++i)
        screens.TypeCharacter(static_cast<char>('a' + i));
    EXPECT_EQ(box.text, "abcdefghijklmnopqrst");
    EXPECT_EQ(box.cursor, 20);
    EXPECT_TRUE(box.IsFlashing()) << "a refused key flashes the box";

    screens.EraseCharacter(MenuScreens::Delete);
    EXPECT_EQ(box.text.size(), 20u) << "delete at the end does nothing";
    screens.EraseCharacter(MenuScreens::Backspace);
    EXPECT_EQ(box.text, "abcdefghijklmnopqrs");
    EXPECT_EQ(box.cursor, 19);

    // The caret is moved directly to reach the other edge, where Backspace has nothing to its left
    // but Delete still removes the letter to its right.
    box.cursor = 0;
    screens.EraseCharacter(MenuScreens::Backspace);
    EXPECT_EQ(box.text.size(), 19u) << "backspace at the start does nothing";
    screens.EraseCharacter(MenuScreens::Delete);
    EXPECT_EQ(box.text, "bcdefghijklmnopqrs");
    EXPECT_EQ(box.cursor, 0);
    screens.EraseCharacter(7);
    EXPECT_EQ(box.text, "bcdefghijklmnopqrs");

    // With 18 characters left there is room again. The letter goes in at the caret, not at the
    // end, and the caret steps past it.
    screens.TypeCharacter('Z');
    EXPECT_EQ(box.text, "Zbcdefghijklmnopqrs");
    EXPECT_EQ(box.cursor, 1);
}

TEST_F(MenuScreensTest, ASelectedNameIsReplacedByTypingAndEmptiedByErasing)
{
    // A typed value of 0 means that the case erases instead, using the code in erase.
    struct Case
    {
        const char* what;
        char typed;
        int erase;
        const char* text;
    };
    const Case cases[] = {
        {"a letter replaces the whole name", 'x', 0, "x"},
        {"backspace empties the box", 0, MenuScreens::Backspace, ""},
        {"delete empties the box", 0, MenuScreens::Delete, ""},
    };
    for (const Case& c : cases)
    {
        Gui_EditBox* box = screens.AddEditBox(60, "Alice", "", 300, 550, 0, 0);
        box->FocusAndSelectAll();
        EXPECT_FALSE(box->IsFlashing());
        if (c.typed != 0)
            screens.TypeCharacter(c.typed);
        else
            screens.EraseCharacter(c.erase);
        EXPECT_EQ(box->text, c.text) << c.what;
        // The caret has to follow the replaced text: left at 5, the end of "Alice", it would point
        // past the end of "x".
        EXPECT_EQ(box->cursor, static_cast<int>(box->text.size())) << c.what;
        EXPECT_FALSE(box->allSelected) << c.what;
        screens.TypeCharacter('y');
        EXPECT_EQ(box->text, std::string(c.text) + "y") << "then typing goes on: " << c.what;
        screens.ClearScreen();
    }

    // A full name, selected, is still replaced: the limit counts what stays.
    Gui_EditBox* full = screens.AddEditBox(60, "abcdefghijklmnopqrst", "", 300, 550, 0, 0);
    // The text already holds 20 characters, so a limit check made before the selection is removed
    // would refuse the key and flash the box.
    full->FocusAndSelectAll();
    screens.TypeCharacter('z');
    EXPECT_EQ(full->text, "z");
    EXPECT_FALSE(full->IsFlashing());

    // A press on the box puts the caret at the end: the name is kept and typing adds to it.
    full->FocusAndSelectAll();
    Point(*full->sensor, EVENT_POINTER_PRESS);
    screens.UpdateWidgets();
    EXPECT_FALSE(full->allSelected);
    screens.TypeCharacter('q');
    EXPECT_EQ(full->text, "zq");
}

TEST_F(MenuScreensTest, LongTextScrollsToKeepTheCursorInView)
{
    // Every byte 10 pixels wide, the box 50: five bytes fit.
    const TextWidthFunction widthOf = [](const sf::String& text) { return 10.0f * text.getSize(); };
    // The steps share one box and depend on their order, since each starts from the scroll
    // position the last one left. With five bytes in view, a cursor at 10 gives a start of 10 - 5
    // = 5; moving it to 2 pulls the start back to 2, and a cursor at 5 then still fits. For
    // "abcdef" a start of 2 would show only four bytes, so it drops to 1.
    struct Step
    {
        const char* what;
        std::string text;
        int cursor;
        std::string shown;
        int firstShown;
    };
    const Step steps[] = {
        {"a short text shows whole", "abc", 3, "abc", 0},
        {"typing on scrolls the start away", "abcdefghij", 10, "fghij", 5},
        {"the cursor moved home brings the start back", "abcdefghij", 2, "cdefg", 2},
        {"the cursor inside the view scrolls nothing", "abcdefghij", 5, "cdefg", 2},
        {"a shrinking text fills the box again", "abcdef", 6, "bcdef", 1},
        {"an emptied box", "", 0, "", 0},
    };
    Gui_EditBox& box = FocusedBox("");
    for (const Step& step : steps)
    {
        box.text = step.text;
        box.cursor = step.cursor;
        // VisibleText also updates firstShown, so it has to run before that field is read.
        EXPECT_EQ(box.VisibleText(50.0f, widthOf), step.shown) << step.what;
        EXPECT_EQ(box.firstShown, step.firstShown) << step.what;
    }
}

TEST_F(MenuScreensTest, CaretShowsOnFocusAndOnEveryEditThenBlinksEverySecond)
{
    Gui_EditBox& box = FocusedBox("abc");
    EXPECT_TRUE(box.cursorShown) << "the caret shows as soon as the box has the focus";
    // The box's own clock decides: wait on it rather than sleeping a fixed time, so that no pause of
    // a busy machine can change the outcome.
    while (box.blinkClock.getElapsedTime() <= sf::seconds(1.f))
        sf::sleep(sf::milliseconds(10));
    // Read just before the step: a smaller reading afterwards can only come from a restart, so no
    // exact time has to be tested.
    const sf::Time beforeToggle = box.blinkClock.getElapsedTime();
    screens.UpdateWidgets();
    EXPECT_FALSE(box.cursorShown) << "more than a second on the box's clock";
    EXPECT_LT(box.blinkClock.getElapsedTime(), beforeToggle) << "the clock restarted with the toggle";

    screens.TypeCharacter('d');
    EXPECT_TRUE(box.cursorShown) << "typing shows the caret again";
    // Typing has just shown the caret, so it is hidden by hand to prove that erasing shows it by
    // itself.
    box.cursorShown = false;
    screens.EraseCharacter(MenuScreens::Backspace);
    EXPECT_TRUE(box.cursorShown);
}

// How long a screen keeps its picture without input: while a shown button plays its animation it
// changes every frame; a caret blinks and a flash ends in their time; nothing else changes by itself.
TEST_F(MenuScreensTest, StillForIsTheTimeToTheScreensNextChange)
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    const std::string folder = "../media/Sprite/gui/main/highscores/highscoresMainMenuHover";
    // The animation may already be loaded in the shared DataManager, so loading is tried only when
    // it is absent. The path is relative, so the test depends on the working directory.
    ASSERT_TRUE(data->HasAnimation("highscoresMainMenuHover") || data->LoadAnimation(folder));
    Gui_Button* still = screens.AddButton(1, 10, "", "", 0, 0, 0, 0, false);
    Gui_Button* lit = screens.AddButton(2, 10, "", "highscoresMainMenuHover", 100, 0, 0, 0, true);
    EXPECT_EQ(MenuScreens::NeverChanges, screens.StillFor());
    Point(*still->sensor, EVENT_POINTER_OVER);
    screens.UpdateWidgets();
    EXPECT_EQ(MenuScreens::NeverChanges, screens.StillFor()) << "a lit button without an animation";
    Point(*lit->sensor, EVENT_POINTER_OVER);
    screens.UpdateWidgets();
    EXPECT_EQ(0.0f, screens.StillFor()) << "a lit button playing its animation";
    // No pointer event came in for this step, so the button returns to normal and its animation no
    // longer counts.
    screens.UpdateWidgets();
    EXPECT_EQ(MenuScreens::NeverChanges, screens.StillFor()) << "the pointer left it";

    // A selected name shows no caret: its blink changes nothing. Typing shows it, and it blinks.
    Gui_EditBox& box = FocusedBox("abc");
    box.FocusAndSelectAll();
    EXPECT_EQ(MenuScreens::NeverChanges, screens.StillFor());
    screens.TypeCharacter('d');
    // Time passes on the box's clock between the key and this call, so only a range can be
    // checked, not an exact value.
    const float blink = screens.StillFor();
    EXPECT_GE(blink, 0.0f);
    EXPECT_LE(blink, Gui_EditBox::CaretBlinkSeconds);
    box.Flash();
    EXPECT_LE(screens.StillFor(), Gui_EditBox::FlashSeconds);
    // The focus has to go before the wait: a blinking caret would still be a coming change after
    // the flash has ended.
    screens.UnfocusEditBoxes();
    while (box.IsFlashing())
        sf::sleep(sf::milliseconds(10));
    EXPECT_EQ(MenuScreens::NeverChanges, screens.StillFor());
}

TEST_F(MenuScreensTest, LabelsAreCentredAndCleared)
{
    screens.AddLabel("Rank: 7", 400, 475);
    ASSERT_EQ(screens.GetLabels().size(), 1u);
    const sf::Text& label = *screens.GetLabels()[0];
    EXPECT_EQ(label.getString().toAnsiString(), "Rank: 7");
    EXPECT_EQ(label.getCharacterSize(), 30u);
    EXPECT_EQ(label.getFillColor(), sf::Color::White);
    EXPECT_FLOAT_EQ(label.getPosition().x, 400);
    // The origin at half the text's width makes the position the label's centre, so x = 400 is the
    // middle of the text and not its left edge.
    EXPECT_FLOAT_EQ(label.getOrigin().x, label.getLocalBounds().width / 2);
    // Without a font the width would be 0 and the check above would pass as 0 == 0; this line
    // rules that out.
    EXPECT_GT(label.getOrigin().x, 0) << "the default font is registered";
    screens.ClearLabels();
    EXPECT_TRUE(screens.GetLabels().empty());
}
