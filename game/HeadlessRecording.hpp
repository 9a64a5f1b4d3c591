#ifndef GREATGULP_HEADLESSRECORDING_HPP
#define GREATGULP_HEADLESSRECORDING_HPP

#include "game/PlayState.hpp"
#include "game/ReplayRecorder.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RulesMedia;
struct Replay;

/// A game played by the rules alone, without a window, recorded as it goes.
class HeadlessGame
{
public:
    HeadlessGame(const RulesMedia& media, int level, std::uint64_t seed);

    /// One step of play with this input, recorded (nothing once the game is over).
    void Step(const PlayInput& input);
    const PlayState& Play() const { return m_play; }
    bool IsOver() const { return m_play.IsOver(); }
    /// The replay of the game as it stands, under the player's `name`.
    std::shared_ptr<const Replay> Finish(const std::string& name);

private:
    PlayState m_play;
    ReplayRecorder m_recorder;
};

/// Plays a game at `level` from `seed` without a window and records it under `name`: `act` plays
/// a little of it at a time (a frame of a scripted hand, a step of an idle one), at most `maxActs`
/// times, until the game is over. Returns the replay, or null when the game did not end.
std::shared_ptr<const Replay> RecordHeadlessGame(const RulesMedia& media, int level, std::uint64_t seed,
                                                 const std::string& name, const std::function<void(HeadlessGame&)>& act,
                                                 std::uint32_t maxActs);

#endif
