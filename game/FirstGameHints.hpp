#ifndef GREATGULP_FIRSTGAMEHINTS_HPP
#define GREATGULP_FIRSTGAMEHINTS_HPP

#include <SFML/Graphics/Rect.hpp>

#include <string>
#include <vector>

class GameManager;

namespace vorn
{
class Figure;
}

/// Short lines that teach a new player the game at the moments they matter, in the first games:
/// how to serve, an angry warrior, stacking, the first Aga. Each shows once a game, beside the
/// creature it is about, never over it, the score display or an eater, and goes when it has done
/// its work or after a while.
///
/// Hints only look at the game and draw: they change no rule, draw no random number and keep no
/// pointer beyond the frame in which they check that their creature is still on the field.
class FirstGameHints
{
public:
    /// Games, counted from the first run, that show the hints.
    static constexpr int HintedGames = 3;

    enum Hint
    {
        Serve,
        Anger,
        Stack,
        Aga,
        HintCount
    };
    /// The line of each hint, as the player reads it.
    static const char* Text(Hint hint);

    /// A new game, with the hints on or off.
    void StartGame(bool on);
    /// Hints on for the rest of this game (those already shown stay done).
    void TurnOn() { m_on = true; }
    bool IsOn() const { return m_on; }

    /// Looks at the game as it stands at play time `now` (seconds): ends the hint showing when its
    /// work is done, its creature gone or its time up, and starts the next one whose moment has come.
    void Update(const GameManager& game, float now);
    /// Draws the hint showing, on its plate beside its creature, with a mark pointing at it.
    void Draw() const;

    /// The hint showing, or HintCount for none.
    Hint Showing() const { return m_showing; }
    /// Where the plate of the hint showing lies, and the picture of the creature it is about.
    const sf::FloatRect& GetPlate() const { return m_plate; }
    const sf::FloatRect& GetSubjectArea() const { return m_subjectArea; }
    /// The hints shown in this game, in the order they came.
    const std::vector<Hint>& GetShown() const { return m_shown; }

    /// Where a plate of `size` goes beside the picture `subject`: in the window, clear of the
    /// subject and of every area of `keepClear` (the score display, the eaters), as close to the
    /// subject as that allows, on its right, left, below or above it in that order of choice.
    /// Where nothing is clear, the place that covers the least of them, the subject never.
    static sf::FloatRect PlacePlate(const sf::FloatRect& subject, sf::Vector2f size,
                                    const std::vector<sf::FloatRect>& keepClear);

private:
    /// The creature picture a hint is about now, or none when its moment has not come (or is over).
    const vorn::Figure* SubjectOf(Hint hint, const GameManager& game) const;
    bool WorkDone(Hint hint, const GameManager& game) const;
    void Place(const vorn::Figure& subject, const GameManager& game);

    bool m_on = false;
    Hint m_showing = HintCount;
    float m_since = 0.f;
    const vorn::Figure* m_subject = nullptr;
    sf::FloatRect m_plate;
    sf::FloatRect m_subjectArea;
    std::vector<Hint> m_shown;
};

#endif
