#ifndef GREATGULP_PRESSTARGET_HPP
#define GREATGULP_PRESSTARGET_HPP

#include <SFML/System/Vector2.hpp>

class CPhysic_Object;

/// The creature colour sensor that a press at `at` (design space) takes: of the sensors whose
/// circle holds the point, the one whose creature is drawn in front by the scene's depth rule (the
/// lowest anchor point), so that the player lifts the creature seen in front of an overlapping
/// pair, in a stack or over an Aga. The rule reads only the creatures' placement, never what was
/// drawn, so a game replays the same without a window. On equal depths the sensing point nearest
/// the press wins, then the sensor listed first. None when no sensor is there.
CPhysic_Object* PressedSensor(sf::Vector2f at);

#endif
