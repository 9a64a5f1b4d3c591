#ifndef SCORESERVER_HANDMEASURE_HPP
#define SCORESERVER_HANDMEASURE_HPP

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/PlayInput.hpp"
#include "server/VerifierWire.hpp"

class PlayState;

namespace scoreserver
{

/// Watches a game being played again step by step and measures the hand that played it: how fast
/// the pointer moved and how soon creatures were taken once they could be. Everything comes from
/// the replay's inputs and the rules' own state, never from a clock, so the same replay always
/// measures the same.
///
/// The replay keeps the pointer of every step only while it matters to play (the button down, a
/// creature held); elsewhere it keeps a position every tenth of a second at most. Speeds are
/// therefore taken over a tenth of a second or more between two positions the replay holds, which
/// gives a lower bound of the hand's speed and stays true through the window's frame stalls (a
/// frame runs up to a tenth of a second of steps with one pointer).
///
/// Typical use: Begin() before the first step, AfterStep() after each, Result() at the end.
class HandMeasure
{
public:
    /// Steps a speed is measured over at least: a tenth of a second.
    static constexpr std::uint32_t kSpeedSteps = 12;

    void Begin();
    /// Step `step` (counting from 0) has just run with `input`; `game` is the game it ran in.
    void AfterStep(std::uint32_t step, const PlayInput& input, const PlayState& play);
    HandStatistics Result() const;

    /// The measures behind Result(), for studying hands: the speed of every move (pixels a
    /// second) and the steps from takeable to taken of every first take.
    const std::vector<float>& Speeds() const { return m_speeds; }
    const std::vector<std::uint32_t>& Reactions() const { return m_reactions; }

private:
    struct Sample
    {
        std::uint32_t step;
        float x;
        float y;
    };

    void NotePointer(std::uint32_t step, const PlayInput& input);
    void NoteTakeable(std::uint32_t step, const PlayState& play);
    void NoteTake(std::uint32_t step, const PlayInput& input, const PlayState& play);

    std::vector<Sample> m_samples; ///< the pointer's positions the replay holds, where it changed
    std::vector<float> m_speeds;   ///< pixels a second, one per move
    /// Each creature on the field, by its address, and the step from whose start it could be taken.
    std::unordered_map<const void*, std::uint32_t> m_takeableSince;
    std::unordered_set<const void*> m_takenOnce;
    std::vector<std::uint32_t> m_reactions; ///< steps from takeable to taken, first takes only
    std::uint32_t m_takes = 0;
    bool m_buttonWasDown = false;
    const void* m_held = nullptr;
};

} // namespace scoreserver

#endif // SCORESERVER_HANDMEASURE_HPP
