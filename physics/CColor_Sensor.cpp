#include "physics/CColor_Sensor.hpp"

CColor_Sensor::CColor_Sensor() = default;

CColor_Sensor::~CColor_Sensor() = default;

void CColor_Sensor::HandleEvent(CPhysic_Object* other, int code)
{
    if (other == nullptr)
    {
        if (code == EVENT_GRAB)
            pressed = true;
        return;
    }
    if (category != CATEGORY_COLOR_SENSOR)
        return;

    if (other->category == CATEGORY_EATER_MOUTH)
    {
        // Only the creature's sensor is told, so it marks the mouth as well. Members of the
        // mouth category are colour sensors by construction; anything else is left alone.
        auto* mouth = dynamic_cast<CColor_Sensor*>(other);
        touchKind = CATEGORY_EATER_MOUTH;
        touching = true;
        const bool same = mouth != nullptr && colour == mouth->colour;
        sameColour = same;
        if (mouth != nullptr)
        {
            mouth->touching = true;
            mouth->touchKind = CATEGORY_COLOR_SENSOR;
            mouth->sameColour = same;
        }
    }
    else if (other->category == CATEGORY_EATER_BODY)
    {
        touchedEaterBody = true;
    }
}

void CColor_Sensor::ClearFlags()
{
    touching = false;
    sameColour = false;
    pressed = false;
    touchedEaterBody = false;
}
