#ifndef GREATGULP_PLAYEVENT_HPP
#define GREATGULP_PLAYEVENT_HPP

#include "game/GameOverCause.hpp"

#include <SFML/System/Vector2.hpp>

#include <vector>

/// Something that happened in a step of play, as plain data: what the game flow turns into sounds,
/// the points that rise, the hints and the move to the game-over screen. The rules themselves play
/// no sound and draw nothing.
struct PlayEvent
{
    enum Kind
    {
        /// The player took a creature in hand (`creature` says which kind, `colour` its colour).
        Taken,
        /// The creature held was let go of: served, stacked, dropped on the grass or let go.
        Dropped,
        /// A held warrior (and those on it) now stands on another warrior.
        Stacked,
        /// A creature went down an eater's mouth: `points` won, at the combo `combo` of the
        /// level's `comboCap`, where the mouth is.
        Swallowed,
        /// A warrior has lost its patience and goes for an eater.
        WarriorAngry,
        /// An eater was attacked and its dying animation starts.
        EaterDying,
        /// An eater's dying animation has ended.
        EaterDead,
        /// The game is over, for `cause`.
        GameOver
    };

    /// An event of a creature: what happened, to which kind and colour, and where.
    static PlayEvent Of(Kind kind, int creature, int colour, sf::Vector2f where)
    {
        PlayEvent event;
        event.kind = kind;
        event.creature = creature;
        event.colour = colour;
        event.where = where;
        return event;
    }

    Kind kind = Taken;
    /// AnimKind::Little, AnimKind::Aga or AnimKind::Big.
    int creature = 0;
    int colour = 0;
    int points = 0;
    int combo = 0;
    int comboCap = 0;
    sf::Vector2f where;
    GameOverCause cause;
};

using PlayEvents = std::vector<PlayEvent>;

#endif
