#ifndef PHYSICS_PHYSICSCODES_HPP
#define PHYSICS_PHYSICSCODES_HPP

// The numbers that bodies, the registry and the game agree on.

/// A body that is in no category.
inline constexpr int CATEGORY_NONE = -1;
/// The pointer sensors of the menu buttons; they are only found under the pointer.
inline constexpr int CATEGORY_MENU_BUTTON = 3;
/// The colour sensors of the warriors and Agas.
inline constexpr int CATEGORY_COLOR_SENSOR = 10;
/// The mouth sensor of each big eater.
inline constexpr int CATEGORY_EATER_MOUTH = 11;
/// The second, smaller sensor of each big eater (its body).
inline constexpr int CATEGORY_EATER_BODY = 12;
/// The moving bodies of the warriors and Agas.
inline constexpr int CATEGORY_CREATURE = 13;

/// Sent by the world to the first body of a touching pair; `other` is the second body.
inline constexpr int EVENT_CONTACT = -1;
/// The pointer is over a menu-button sensor (no other body).
inline constexpr int EVENT_POINTER_OVER = 2;
/// The pointer is over a menu-button sensor and the left button went down this frame.
inline constexpr int EVENT_POINTER_PRESS = 3;
/// The left button went down on a colour sensor during play (no other body).
inline constexpr int EVENT_GRAB = 128;

/// Shape kind of a new sensor that has no shape yet.
inline constexpr int SHAPE_NONE_SENSOR = -1;
/// Shape kind of a new moving body that has no shape yet.
inline constexpr int SHAPE_NONE_DYNAMIC = 0;
/// A convex polygon only.
inline constexpr int SHAPE_CONVEX = 50;
/// A bounding circle only.
inline constexpr int SHAPE_CIRCLE = 51;
/// Both a convex polygon and a circle; radius and shape updates treat it as no shape.
inline constexpr int SHAPE_CONVEX_AND_CIRCLE = SHAPE_CONVEX + SHAPE_CIRCLE;

/// Colour code of a colour sensor that has not been given a colour.
inline constexpr int COLOUR_NONE = -1;
/// `CSensor_Gui::pointerState` when the pointer has not touched the sensor since the last reset.
inline constexpr int POINTER_STATE_NONE = -1;

/// Frame times at or below this run no world step.
inline constexpr float MIN_STEP_DT = 0.00001f;

#endif
