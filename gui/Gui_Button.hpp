#ifndef GREATGULP_GUI_BUTTON_HPP
#define GREATGULP_GUI_BUTTON_HPP

#include <memory>
#include <string>

class CSensor_Gui;
namespace vorn
{
class Sprite;
}

/// An image button of a menu screen. The pointer hits it through an invisible circular sensor in
/// the menu-button category; the images are drawn centred on (x, y).
struct Gui_Button
{
    enum State
    {
        Normal = 1,
        Hovered = 2,
        Pressed = 3
    };

    Gui_Button();
    ~Gui_Button();
    Gui_Button(const Gui_Button&) = delete;
    Gui_Button& operator=(const Gui_Button&) = delete;

    std::unique_ptr<CSensor_Gui> sensor;
    bool sensorActive = false;
    /// No screen hides a button; a hidden one is not drawn.
    bool visible = true;
    int state = Normal;
    int id = -1;
    std::unique_ptr<vorn::Sprite> normalImage;
    /// A still image or an animated sprite.
    std::unique_ptr<vorn::Sprite> hoverImage;
    float x = 0.0f;
    float y = 0.0f;
    /// A text button (no images): this text (UTF-8) drawn on a dark plate, lit while hovered.
    std::string caption;
    /// A text button that stands for what is shown (the level of the world table): drawn lit.
    bool selected = false;
};

#endif
