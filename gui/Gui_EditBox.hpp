#ifndef GREATGULP_GUI_EDITBOX_HPP
#define GREATGULP_GUI_EDITBOX_HPP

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
/// the focus when the pointer presses on its sensor; its cursor then blinks once a second.
struct Gui_EditBox
{
    static constexpr int NameBoxId = 77;

    Gui_EditBox();
    ~Gui_EditBox();
    Gui_EditBox(const Gui_EditBox&) = delete;
    Gui_EditBox& operator=(const Gui_EditBox&) = delete;

    /// The text as shown: with the cursor shown, the byte at the cursor is replaced by "_", or
    /// "_" is appended when the cursor is at the end.
    std::string DisplayedText() const;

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
    int id = -1;
    int maximumLength = 20;
    /// Index of the insertion point, from 0 to the text's length.
    int cursor = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
};

#endif
