#ifndef GREATGULP_TESTS_SCRIPTEDPLAYER_HPP
#define GREATGULP_TESTS_SCRIPTEDPLAYER_HPP

#include "game/PlayInput.hpp"

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <deque>
#include <vector>

class CAga;
class CBig;
class CLittle;
class HeadlessGame;
class PlayState;

/// A player made of code. It reads the game's state to choose what to do, and acts only as a
/// person does: pointer moves at a hand's speed, presses and releases of the left button. It serves
/// creatures to the eater of their colour, goes for angry warriors first, takes Agas that it can
/// reach, and stacks warriors of one colour when that saves a trip.
class ScriptedPlayer
{
public:
    struct Skill
    {
        /// How fast the hand moves the pointer, in design pixels per second.
        float pointerSpeed = 1400.f;
        /// Frames between the end of one move and the choice of the next.
        int reactionFrames = 12;
        /// From this move on (counting from 0), creatures of one kind are carried to an eater of
        /// another colour, which ends the game; -1 never.
        int mistakeFromMove = -1;
        /// The kind the mistake is made with: Agas (true) or warriors.
        bool mistakeWithAga = false;
        /// Stacks warriors of any colours and serves such a stack to the eater of the bottom one's
        /// colour, which ends the game.
        bool mixedStacks = false;
    };

    explicit ScriptedPlayer(Skill skill);

    /// Forgets whatever it was doing (a new game starts).
    void Reset();

    /// Decides this frame's input from the game's state; returns the events to feed to the frame.
    std::vector<sf::Event> Act(const PlayState& game);

    /// One 60 Hz frame of the hand in a game without a window (GameManager::StartHeadlessGame): its
    /// pointer moves and button edges become the input of the frame's two play steps, one edge a
    /// step as the window's frame loop queues them. Returns the steps played (fewer once the game
    /// has ended).
    int PlayHeadlessFrame(HeadlessGame& game);

    /// Creatures that it served or stacked so far (since the last Reset).
    int Moves() const { return m_moves; }

private:
    enum class Phase
    {
        Choosing,
        Reaching,
        Pressing,
        Carrying,
        Releasing
    };

    enum class Aim
    {
        Serve,
        Stack
    };

    /// Picks the next creature and what to do with it; false when there is nothing worth doing.
    bool Choose(const PlayState& game);
    bool ChooseWarrior(const PlayState& game);
    bool ChooseAga(const PlayState& game);

    /// Where the chosen creature is now; false when it is gone or no longer takeable.
    bool CreatureAt(const PlayState& game, sf::Vector2f& at) const;
    /// Where the chosen creature goes: its eater's mouth, or the warrior to stack it on.
    bool Destination(const PlayState& game, sf::Vector2f& at) const;
    bool HoldingIt() const;

    /// Moves the pointer one frame's worth toward `to`; true once it is there.
    bool MoveToward(sf::Vector2f to, std::vector<sf::Event>& events);
    void GiveUp(std::vector<sf::Event>& events);

    Skill m_skill;
    Phase m_phase = Phase::Choosing;
    Aim m_aim = Aim::Serve;
    sf::Vector2f m_pointer{400.f, 300.f};
    int m_wait = 0;
    int m_framesInPhase = 0;
    bool m_buttonDown = false;
    bool m_releasePending = false;
    int m_moves = 0;

    /// What the headless frames have fed to play so far, and the button edges not yet stepped.
    PlayInput m_headlessInput;
    std::deque<std::uint8_t> m_headlessEdges;

    CLittle* m_warrior = nullptr;
    CAga* m_aga = nullptr;
    CLittle* m_stackOn = nullptr;
    const CBig* m_eater = nullptr;
};

#endif
