#ifndef GREATGULP_PRESSTARGET_HPP
#define GREATGULP_PRESSTARGET_HPP

#include <SFML/System/Vector2.hpp>

#include <functional>

class CDynamic_Object;
class CPhysic_Object;

/// What the player's pointer is on, by what is drawn: a creature is under the pointer where its
/// picture (the opaque pixels of the animation frame it shows, made into a mask when the media were
/// loaded) lies there. Only the creatures' placement and frames are read, never the window, so a
/// game replays the same without one.

/// The warrior or Aga whose picture lies under `at` (design space), the one drawn in front by the
/// scene's depth rule (the lowest anchor point) where several do; on equal depths the one whose
/// sensing point is nearer, then the one listed first. Creatures being swallowed, and those that
/// `passOver` names (the ones the player holds, say), are not looked at. None when the point is
/// on no picture.
CDynamic_Object* CreatureDrawnAt(sf::Vector2f at,
                                 const std::function<bool(const CDynamic_Object&)>& passOver = nullptr);

/// The creature colour sensor that a press at `at` takes: that of the creature drawn there
/// (CreatureDrawnAt); where the point is on no picture, the forgiving circle: of the sensors whose
/// circle holds the point, the one whose sensing point is nearest (the earlier one on equal
/// distances). None when neither finds one.
CPhysic_Object* PressedSensor(sf::Vector2f at);

#endif
