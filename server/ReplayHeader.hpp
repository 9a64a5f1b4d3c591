#ifndef SCORESERVER_REPLAYHEADER_HPP
#define SCORESERVER_REPLAYHEADER_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol/ReplayFormat.hpp"

namespace scoreserver
{

/// The head of a replay file, read by the server before a game is queued for play: everything a
/// submission can be refused for without playing it. The layout is the game's replay format
/// (net/protocol/ReplayFormat.hpp), then what only play can check.
struct ReplayHeader
{
    /// The replay formats this server reads, and their play step: 120 steps a second.
    static constexpr std::uint16_t kFirstFormatVersion = wire::replay::kFirstFormatVersion;
    static constexpr std::uint16_t kFormatVersion = wire::replay::kFormatVersion;
    static constexpr double kStepSeconds = wire::replay::kStepSeconds;

    std::uint16_t formatVersion = 0;
    std::int32_t rulesVersion = 0;
    std::uint64_t rulesFingerprint = 0; ///< of the media the game was played with; 0: not recorded
    std::int32_t level = 0;
    std::uint64_t seed = 0;
    std::string name;
    std::uint32_t steps = 0;
    std::int32_t finalScore = 0;

    double PlaySeconds() const { return steps * kStepSeconds; }
    bool KnownFormat() const { return wire::replay::IsKnownFormat(formatVersion); }

    /// False when the bytes do not start with a whole header of a replay file.
    static bool Read(const std::vector<std::uint8_t>& bytes, ReplayHeader& header);
};

} // namespace scoreserver

#endif // SCORESERVER_REPLAYHEADER_HPP
