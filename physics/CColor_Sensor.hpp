#ifndef PHYSICS_CCOLOR_SENSOR_HPP
#define PHYSICS_CCOLOR_SENSOR_HPP

#include "physics/CSensor_Object.hpp"

#include <cstdint>

/// A sensor with a colour: a creature's sensor (category 10) or a big eater's mouth (11) and
/// body sensor (12). Contacts and the grab set its flags; whoever reads the flags clears all
/// four together, once per frame (`ClearFlags`).
class CColor_Sensor : public CSensor_Object
{
public:
    CColor_Sensor();
    ~CColor_Sensor() override;

    /// On a creature's sensor (category 10): touching a mouth (11) marks `touching`,
    /// `touchKind` and `sameColour` on both sensors; touching an eater body (12) sets
    /// `touchedEaterBody`. With no other body, EVENT_GRAB sets `pressed`. Nothing else.
    void HandleEvent(CPhysic_Object* other, int code) override;

    /// Clears `touching`, `sameColour`, `pressed` and `touchedEaterBody`.
    void ClearFlags();

    /// Colour code (1 orange, 2 blue, 3 violet, 4 green), COLOUR_NONE until given one.
    std::int32_t colour = COLOUR_NONE;
    bool touching = false;
    bool sameColour = false;
    bool pressed = false;
    bool touchedEaterBody = false;
    /// Category of the sensor last touched, 0 before any.
    std::int32_t touchKind = 0;
};

#endif
