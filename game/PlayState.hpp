#ifndef GREATGULP_PLAYSTATE_HPP
#define GREATGULP_PLAYSTATE_HPP

#include "engine/Random.hpp"
#include "game/GameOverCause.hpp"
#include "game/PlayEvent.hpp"
#include "game/PlayInput.hpp"
#include "game/Replay.hpp"
#include "net/protocol/ReplayFormat.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAga;
class CBig;
class CDynamic_Object;
class CLittle;
class RulesMedia;

namespace vorn
{
class AnimationTiming;
class Figure;
} // namespace vorn

/// A game being played, as the rules see it: the clock and counters, the spawn timers, the
/// creatures with their rule state and the course of their animations, the score and combo, and
/// the game's own generator. Step advances it by one fixed step of a PlayInput and reports what
/// happened as PlayEvents; it reads nothing else (no clock, window, sound or picture), so the same
/// media, level, seed and inputs give the same game on any machine.
///
/// The creatures are owned here and work on the state that owns them. The contact physics
/// (CPhysics_Datas_Mgr) holds the categories of one game at a time: one PlayState plays at a time
/// in a process.
class PlayState
{
public:
    /// The length of a step of play, in seconds.
    static constexpr float StepSeconds = 1.f / wire::replay::kStepsPerSecond;
    /// The steering of the creatures is worked out every this many steps: 60 times a second of
    /// play, the rate the walking was tuned at.
    static constexpr std::uint32_t SteeringEverySteps = 2;
    /// What StateHash adds for a game going on, and for one that is over.
    static constexpr int RunningCode = 3;
    static constexpr int OverCode = 5;

    /// A new game of `level` (2 easy, 3 medium, 4 hard; anything else plays easy) from `seed`, with
    /// the animations of `media` (which must outlive it): the physics categories, the big eaters
    /// and the timers are set up.
    PlayState(const RulesMedia& media, int level, std::uint64_t seed);
    /// Deletes the creatures and empties the physics categories.
    ~PlayState();
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    /// One step of play with this input; what happened is appended to `events`. Does nothing once
    /// the game is over.
    void Step(const PlayInput& input, PlayEvents& events);

    /// A hash of everything that play's future depends on: the clock and counters, the generator,
    /// every creature's place, speed, state and animation course.
    std::uint64_t StateHash() const;
    /// The result as it stands (the cause is that of the end once the game is over).
    ReplayResult Result() const;

    bool IsOver() const { return m_over; }
    /// Why the game ended; empty while it goes on.
    const GameOverCause& GetCause() const { return m_cause; }

    // ---- What the creatures read and do ------------------------------------------------------

    /// The clock that the anger reads: the steps played, in seconds (plus the test seam).
    float Clock() const;
    /// The pointer of the last step, in design space: where held creatures are.
    sf::Vector2f GetPointer() const { return m_pointer; }
    /// The game's generator.
    vorn::Random& GetRandom() { return m_random; }
    /// The timing of the animation of that name, or the empty default.
    const vorn::AnimationTiming* Timing(const std::string& name) const;
    /// The big eater whose mouth centre is nearest to (x, y); none when there is no big eater.
    CBig* NearestBigEater(float x, float y) const;
    /// A big eater drawn at random; none when there is no big eater.
    CBig* RandomBigEater();
    /// Scores a swallowed creature: combo of one colour (capped at 4 x level) times multiplier;
    /// reports the points rising from the mouth nearest to `where`. Returns the points won.
    int AwardEaten(int colour, int multiplier, const sf::Vector2f& where);
    /// The creature taken in hand (or none) and whether it is dragged.
    void SetGrabbed(CDynamic_Object* creature) { m_grabbed = creature; }
    void SetDragging(bool dragging) { m_dragging = dragging; }
    /// Ends the game for `cause` (the first cause of a game is kept). The rest of the step runs.
    void End(const GameOverCause& cause);
    /// Reports an event of a creature's. One reported between steps (a test, the flow scoring by
    /// hand) comes out with the next step's events.
    void Report(const PlayEvent& event);

    // ---- The field ---------------------------------------------------------------------------

    /// Creates a big eater and appends it to the big eaters (owned).
    CBig* AddBigEater(int colour, float x, float y);
    /// Creates a warrior walking towards the middle and appends it to the warriors (owned).
    CLittle* SpawnLittle(int colour, float x, float y);
    /// Creates an Aga travelling along (dirX, dirY) and appends it to the Agas (owned).
    CAga* SpawnAga(int colour, float x, float y, float dirX, float dirY);
    /// An element of `list` at index rand() % size, removed when `remove`; -1 for an empty list.
    int PickColour(std::vector<int>& list, bool remove);

    /// Drop rules, run when the left button is released while a creature is held.
    void DropHeld();
    /// The warrior that `held`, dropped now, would stand on: the one whose picture is drawn under
    /// the pointer, in front first (none when an Aga's picture is in front there); where the
    /// pointer is on no creature's picture, the warrior whose body touches the held one
    /// (CLittle::GetContact). Whether it may stand there (stack sizes) is the drop's to say.
    CLittle* StandingPlace(const CLittle& held) const;
    /// Lets go of every creature: warriors are released, a held Aga is pushed away.
    void ReleaseAll();

    /// Test seam: moves the play clock that the anger reads by `seconds` without playing.
    void AdvanceClock(float seconds) { m_clockOffset += seconds; }

    /// The score of the game plus the time bonus: floor(elapsed / 60 x K), K 10, 100 or 500.
    int FinalScore() const;
    int TimeBonus() const;

    int GetLevel() const { return m_level; }
    std::uint64_t GetSeed() const { return m_seed; }
    std::uint32_t GetStepCount() const { return m_steps; }
    int GetScore() const { return m_score; }
    float GetElapsedTime() const { return m_elapsedTime; }
    int GetComboCount() const { return m_comboCount; }
    int GetLastEatenColour() const { return m_lastEatenColour; }
    int GetSpawnStrength() const { return m_spawnStrength; }
    bool IsCountdownDone() const { return m_countdownDone; }
    bool IsButtonDown() const { return m_buttonDown; }
    const std::vector<int>& GetActiveColours() const { return m_activeColours; }
    CDynamic_Object* GetGrabbed() const { return m_grabbed; }
    bool IsDragging() const { return m_dragging; }
    const std::vector<std::unique_ptr<CBig>>& GetBigEaters() const { return m_bigEaters; }
    const std::vector<std::unique_ptr<CLittle>>& GetLittles() const { return m_littles; }
    const std::vector<std::unique_ptr<CAga>>& GetAgas() const { return m_agas; }
    /// The "3 2 1 gulp" countdown while it runs, or nullptr.
    const vorn::Figure* GetCountdown() const { return m_countdown.get(); }
    /// The held creature and the warriors riding on it (with their anger marks): what the view
    /// draws over the rest of the field.
    std::vector<const vorn::Figure*> HeldFigures() const;
    /// Every figure on the field, in creation order: eaters, then each warrior with its anger mark,
    /// the Agas and the countdown.
    std::vector<const vorn::Figure*> Figures() const;

private:
    void LayOutBigEaters();
    void RunCountdown(float dt);
    void CentreCountdown(float scale);
    void SpawnCreatures();
    void SpawnSingle(int kind);
    void UpdateEaters();
    void UpdateCreatures(float dt);
    void RemoveFinishedCreatures();
    /// The press, release and let-go of a step.
    void HandleButton(const PlayInput& input);
    /// Advances the field's animations and steering by one step.
    void StepFigures();
    /// Holds every animation where it stands (the game is over).
    void StopAnimations();
    /// Clears grabbed (and dragging) when it is this creature, which is about to be deleted.
    void ForgetIfHeld(const CDynamic_Object* creature);
    int RandomBelow(int n);
    sf::Vector2f EdgePoint();

    const RulesMedia& m_media;
    vorn::Random m_random;
    std::uint64_t m_seed = 0;
    PlayEvents* m_events = nullptr;
    /// What was reported between two steps, for the next one to hand on.
    PlayEvents m_betweenSteps;

    std::vector<std::unique_ptr<CBig>> m_bigEaters;
    std::vector<std::unique_ptr<CLittle>> m_littles;
    std::vector<std::unique_ptr<CAga>> m_agas;
    std::unique_ptr<vorn::Figure> m_countdown;
    int m_countdownFrame = 0;
    int m_score = 0;
    float m_elapsedTime = 0.f;
    int m_level = 2;
    int m_spawnStrength = 0;
    int m_lastEatenColour = 0;
    int m_comboCount = 1;
    float m_lastWaveTime = 0.f;
    float m_lastLittleTime = 0.f;
    float m_agaInterval = 0.f;
    float m_lastAgaTime = 0.f;
    float m_agaWaveInterval = 0.f;
    float m_lastAgaWaveTime = 0.f;
    bool m_countdownDone = false;
    bool m_dragging = false;
    CDynamic_Object* m_grabbed = nullptr;
    std::vector<int> m_activeColours;
    std::uint32_t m_steps = 0;
    float m_clockOffset = 0.f;
    bool m_buttonDown = false;
    sf::Vector2f m_pointer{400.f, 300.f};
    bool m_over = false;
    GameOverCause m_cause;
};

#endif
