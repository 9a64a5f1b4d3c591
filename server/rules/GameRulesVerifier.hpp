#ifndef SCORESERVER_GAMERULESVERIFIER_HPP
#define SCORESERVER_GAMERULESVERIFIER_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "server/VerifierPool.hpp"

namespace scoreserver
{

/// The game's own rules, played without a window, for the score server. The rules are one game
/// at a time per process, so the server runs them on a single verifier thread.
class GameRulesVerifier
{
public:
    /// Finds the game's media tree (`mediaFolder` when not empty, else where the game's own
    /// installation keeps it) and reads the creature animations. False with a one-line reason.
    static bool Prepare(const std::string& mediaFolder, std::string& error);

    /// Prepare in two halves: finding the media tree, which is quick, when the server starts;
    /// reading the animations (a second or so) on the verifier thread before its first game.
    static bool Locate(const std::string& mediaFolder, std::string& error);
    static bool LoadRules(std::string& error);

    /// Verify, loading the rules on the first call; a server that cannot load them answers every
    /// game as unavailable (and logs why once).
    static ReplayVerdict VerifyLoadingRules(const std::vector<std::uint8_t>& replay);

    /// Plays a replay's bytes again. Prepare must have succeeded.
    static ReplayVerdict Verify(const std::vector<std::uint8_t>& replay);

    /// The rules version this server plays.
    static std::int32_t RulesVersion();
};

} // namespace scoreserver

#endif // SCORESERVER_GAMERULESVERIFIER_HPP
