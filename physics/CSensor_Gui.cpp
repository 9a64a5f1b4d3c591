/*
 * Keeps the latest pointer code; a later over replaces an unread press.
 */
#include "physics/CSensor_Gui.hpp"

CSensor_Gui::CSensor_Gui() = default;

CSensor_Gui::~CSensor_Gui() = default;

void CSensor_Gui::HandleEvent(CPhysic_Object* /*other*/, int code)
{
    if (code == EVENT_POINTER_OVER || code == EVENT_POINTER_PRESS)
        pointerState = code;
}
