#include "gui/Gui_EditBox.hpp"

#include "engine/Sprite.hpp"
#include "engine/Text.hpp"
#include "physics/CSensor_Gui.hpp"

Gui_EditBox::Gui_EditBox() = default;

Gui_EditBox::~Gui_EditBox()
{
    // The sensor leaves the physics registry before the image and the text go.
    sensor.reset();
}

std::string Gui_EditBox::DisplayedText() const
{
    std::string shown = text;
    if (!cursorShown)
        return shown;
    if (cursor >= 0 && static_cast<std::size_t>(cursor) < shown.size())
        shown[static_cast<std::size_t>(cursor)] = '_';
    else
        shown += '_';
    return shown;
}
