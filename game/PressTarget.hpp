#ifndef GREATGULP_PRESSTARGET_HPP
#define GREATGULP_PRESSTARGET_HPP

#include <SFML/System/Vector2.hpp>

class CPhysic_Object;

/// The creature colour sensor that a press at `at` (design space) takes: of the sensors whose
/// circle holds the point, the one whose creature the scene drew last, so that the player lifts
/// the creature seen in front of an overlapping pair, a stack or an Aga. Creatures not drawn yet
/// count as behind every drawn one; among those, and on equal ranks, the sensing point nearest
/// the press wins, then the sensor listed first. None when no sensor is there.
CPhysic_Object* PressedSensor(sf::Vector2f at);

#endif
