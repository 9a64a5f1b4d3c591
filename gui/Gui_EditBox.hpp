#ifndef GREATGULP_GUI_EDITBOX_HPP
#define GREATGULP_GUI_EDITBOX_HPP

#include "gui/TextFit.hpp"

#include <SFML/System/Clock.hpp>

#include <memory>
#include <string>

class CSensor_Gui;
namespace vorn
{
class Sprite;
class Text;
} // namespace vorn

/// A one-line text box of a menu screen (the player-name box of the game-over screen). It takes
/// the focus when the pointer presses on its sensor; its caret then blinks once a second. A text
/// wider than the box scrolls so that the caret stays in view.
struct Gui_EditBox
{
    static constexpr int NameBoxId = 77;

    Gui_EditBox();
    ~Gui_EditBox();
    Gui_EditBox(const Gui_EditBox&) = delete;
    Gui_EditBox& operator=(const Gui_EditBox&) = delete;

    /// The part of the text shown in a box `width` pixels wide, as measured by `widthOf`: it holds
    /// the cursor, starts at `firstShown` and fills the box as far as the text goes. `firstShown`
    /// moves as little as needed to keep the cursor in view, and back when the text shrinks.
    std::string VisibleText(float width, const TextWidthFunction& widthOf);

    /// Shows the caret now and starts its blink anew (on focus and on every edit).
    void ShowCaret();

    /// Takes the focus with the whole text selected, so that the first key typed replaces it.
    void FocusAndSelectAll();

    /// The box flashes for a moment: a key was refused because the text is full.
    void Flash();
    /// True during the flash.
    bool IsFlashing() const;
    static constexpr float FlashSeconds = 0.35f;
    /// The caret shows and hides by turns, this long each.
    static constexpr float CaretBlinkSeconds = 1.0f;

    std::unique_ptr<CSensor_Gui> sensor;
    std::unique_ptr<vorn::Sprite> backgroundImage;
    /// Rebuilt at every draw.
    std::unique_ptr<vorn::Text> textDrawable;
    /// Time since the cursor was last toggled.
    sf::Clock blinkClock;
    bool focused = false;
    bool sensorActive = false;
    bool visible = true;
    bool cursorShown = false;
    /// The whole text is selected: typing replaces it, Backspace and Delete empty the box.
    bool allSelected = false;
    /// Since the last flash.
    sf::Clock flashClock;
    bool flashed = false;
    int id = -1;
    int maximumLength = 20;
    /// Index of the insertion point, from 0 to the text's length.
    int cursor = 0;
    /// Index of the first byte shown when the text is wider than the box.
    int firstShown = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    /// Shown greyed while the text is empty (what an empty box stands for).
    std::string placeholder;
};

#endif
