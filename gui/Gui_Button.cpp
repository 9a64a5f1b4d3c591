#include "gui/Gui_Button.hpp"

#include "engine/Sprite.hpp"
#include "physics/CSensor_Gui.hpp"

Gui_Button::Gui_Button() = default;

Gui_Button::~Gui_Button()
{
    // The sensor leaves the physics registry before the images go.
    sensor.reset();
}
