#ifndef SCORESERVER_VERIFIERWIRE_HPP
#define SCORESERVER_VERIFIERWIRE_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scoreserver
{

/// A game to play again: the level and seed its token vouches for, and the replay's bytes.
struct VerifyJob
{
    std::int32_t level = 0;
    std::uint64_t seed = 0;
    std::vector<std::uint8_t> replay;
};

/// How the hand that played a game moved: what tells a person's hand from a program's.
struct HandStatistics
{
    float peakSpeed = 0;        ///< fastest pointer motion over a tenth of a second, pixels a second
    float p99Speed = 0;         ///< the 99th percentile of the pointer's speed while it moved
    float fastestReaction = -1; ///< shortest time from a creature becoming takeable to its press, s (-1: none)
    float firstStepShare = 0;   ///< share of the presses that came on a creature's first takeable step
    std::uint32_t presses = 0;  ///< presses that took a creature
    float quickShare = 0;       ///< share of the first takes within kQuickTake seconds of takeable
    std::uint32_t moves = 0;    ///< pointer moves the speeds were measured over

    /// A take this soon after its creature became takeable is quicker than people see and reach.
    static constexpr float kQuickTake = 0.1f;
};

/// What playing a replay again found.
struct ReplayVerdict
{
    bool readable = false;    ///< false: damaged, truncated or not a replay (`error` says why)
    bool unavailable = false; ///< the server could not play it (its rules did not load)
    std::string error;
    std::int32_t rulesVersion = 0;
    std::int32_t level = 0;
    std::uint64_t seed = 0;
    std::string name;
    std::int32_t score = 0;   ///< the final score the server's own play computed
    double playSeconds = 0.0; ///< play time of the game as played again
    bool matches = false;     ///< the replay's recorded result and checkpoints agree with the play
    bool otherRules = false;  ///< made by other rules or with other media than the verifier's: not played
    HandStatistics hand;
};

/// What a verifier says once it has read the rules, or failed to: the first frame it sends.
struct VerifierHello
{
    bool ready = false; ///< false: it plays no game (`error` says why) and answers each "unavailable"
    std::int32_t rulesVersion = 0;
    std::uint64_t rulesFingerprint = 0; ///< of the media it plays with (the game's RulesFingerprint)
    std::string error;
};

/// The frames between the server and its verifier processes, over a socket pair: a 4-byte
/// little-endian length, then the body. The verifier speaks first, with a VerifierHello; then a
/// request carries a VerifyJob, an answer a ReplayVerdict.
/// Both ends are this program's own, but the verifier plays attacker-made replays: the server
/// reads its answers as carefully as a client's.
namespace verifierwire
{

/// The largest body of either frame: a replay and its header fit with room to spare.
constexpr std::uint32_t kMaxBody = 128 * 1024;

std::vector<std::uint8_t> EncodeJob(const VerifyJob& job);
bool DecodeJob(const std::vector<std::uint8_t>& body, VerifyJob& job);

std::vector<std::uint8_t> EncodeHello(const VerifierHello& hello);
bool DecodeHello(const std::vector<std::uint8_t>& body, VerifierHello& hello);

std::vector<std::uint8_t> EncodeVerdict(const ReplayVerdict& verdict);
bool DecodeVerdict(const std::vector<std::uint8_t>& body, ReplayVerdict& verdict);

/// The length prefix of a body.
void PutLength(std::uint8_t* prefix, std::uint32_t length);
std::uint32_t GetLength(const std::uint8_t* prefix);

} // namespace verifierwire

} // namespace scoreserver

#endif // SCORESERVER_VERIFIERWIRE_HPP
