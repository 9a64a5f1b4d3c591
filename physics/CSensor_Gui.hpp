#ifndef PHYSICS_CSENSOR_GUI_HPP
#define PHYSICS_CSENSOR_GUI_HPP

#include "physics/CSensor_Object.hpp"

#include <cstdint>

/// The pointer sensor of a menu button (category 3). It remembers the last pointer event
/// until the menu code reads it and resets `pointerState` to POINTER_STATE_NONE.
class CSensor_Gui : public CSensor_Object
{
public:
    CSensor_Gui();
    ~CSensor_Gui() override;

    /// EVENT_POINTER_OVER and EVENT_POINTER_PRESS are stored in `pointerState`; other codes
    /// are ignored.
    void HandleEvent(CPhysic_Object* other, int code) override;

    std::int32_t pointerState = POINTER_STATE_NONE;
};

#endif
