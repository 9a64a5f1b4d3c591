#ifndef SCORESERVER_REPLAYHEADER_HPP
#define SCORESERVER_REPLAYHEADER_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace scoreserver
{

/// The head of a replay file, read by the server before a game is queued for play: everything a
/// submission can be refused for without playing it. The layout is the game's replay format
/// (little-endian): "GGRP", format version u16, rules version u16, the rules' fingerprint u64 (not
/// in format 1), level u8, seed u64, name (u8 length, bytes), steps u32, score i32, final score
/// i32, then what only play can check.
struct ReplayHeader
{
    /// The replay formats this server reads, and their play step: 120 steps a second.
    static constexpr std::uint16_t kFirstFormatVersion = 1;
    static constexpr std::uint16_t kFormatVersion = 2;
    static constexpr double kStepSeconds = 1.0 / 120.0;

    std::uint16_t formatVersion = 0;
    std::int32_t rulesVersion = 0;
    std::uint64_t rulesFingerprint = 0; ///< of the media the game was played with; 0: not recorded
    std::int32_t level = 0;
    std::uint64_t seed = 0;
    std::string name;
    std::uint32_t steps = 0;
    std::int32_t finalScore = 0;

    double PlaySeconds() const { return steps * kStepSeconds; }
    bool KnownFormat() const { return formatVersion >= kFirstFormatVersion && formatVersion <= kFormatVersion; }

    /// False when the bytes do not start with a whole header of a replay file.
    static bool Read(const std::vector<std::uint8_t>& bytes, ReplayHeader& header);
};

} // namespace scoreserver

#endif // SCORESERVER_REPLAYHEADER_HPP
