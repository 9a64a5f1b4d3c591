#ifndef SCORESERVER_GAMERULESVERIFIER_HPP
#define SCORESERVER_GAMERULESVERIFIER_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "server/VerifierWire.hpp"

class RulesMedia;

namespace scoreserver
{

/// The game's own rules, played without a window, for the score server's verifier processes (the
/// rules are one game at a time per process).
class GameRulesVerifier
{
public:
    /// Finds the game's media tree (`mediaFolder` when not empty, else where the game's own
    /// installation keeps it) and reads the creature animations. False with a one-line reason.
    static bool Prepare(const std::string& mediaFolder, std::string& error);

    /// Prepare in two halves: finding the media tree, then reading the animations.
    static bool Locate(const std::string& mediaFolder, std::string& error);
    static bool LoadRules(std::string& error);

    /// Plays a replay's bytes again. Prepare must have succeeded.
    static ReplayVerdict Verify(const std::vector<std::uint8_t>& replay);

    /// The rules version this server plays.
    static std::int32_t RulesVersion();

    /// The fingerprint of the media read by Prepare (the game's RulesFingerprint).
    static std::uint64_t RulesFingerprint();
    /// What play reads of the media (after LoadRules): for tools that play games themselves.
    static const RulesMedia& Media();
};

} // namespace scoreserver

#endif // SCORESERVER_GAMERULESVERIFIER_HPP
