#ifndef GREATGULP_HEADLESSRECORDING_HPP
#define GREATGULP_HEADLESSRECORDING_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameManager;
struct Replay;

/// Plays a game at `level` from `seed` without a window and records it under `name`: `act` plays
/// a little of it at a time (a frame of a scripted hand, a step of an idle one), at most `maxActs`
/// times, until the game is over. The game's rules must be loaded (ReplayVerifier::PrepareHeadless).
/// Returns the replay, or null when the game did not end.
std::shared_ptr<const Replay> RecordHeadlessGame(int level, std::uint64_t seed, const std::string& name,
                                                 const std::function<void(GameManager&)>& act, std::uint32_t maxActs);

#endif
