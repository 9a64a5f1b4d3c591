#ifndef GREATGULP_PLAYINPUT_HPP
#define GREATGULP_PLAYINPUT_HPP

#include <cstdint>

/// What the player does in one step of play: where the pointer is, in whole pixels of the
/// 800 x 600 design space, and the left button. This is all the rules ever read from the player,
/// so a game's steps of PlayInput (with its level and seed) are the whole game.
struct PlayInput
{
    enum Button : std::uint8_t
    {
        /// The button is up.
        Up = 0,
        /// The button is down (pressed in this step when it was up in the last one).
        Down = 1,
        /// The button is up, and a creature still held is let go of without being served (the
        /// button was let go of while the game was paused).
        LetGo = 2
    };

    std::int16_t x = 400;
    std::int16_t y = 300;
    std::uint8_t button = Up;

    bool SamePointer(const PlayInput& other) const { return x == other.x && y == other.y; }
    bool operator==(const PlayInput& other) const { return SamePointer(other) && button == other.button; }
    bool operator!=(const PlayInput& other) const { return !(*this == other); }
};

/// Where the steps of a game take their input from when it is not the player's mouse: a replay
/// being watched.
class PlayInputSource
{
public:
    virtual ~PlayInputSource() = default;
    /// True while there is a step left to play.
    virtual bool HasNext() const = 0;
    /// The input of the next step; only called while HasNext().
    virtual PlayInput Next() = 0;
};

#endif
