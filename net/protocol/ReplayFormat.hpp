#ifndef GREATGULP_REPLAYFORMAT_HPP
#define GREATGULP_REPLAYFORMAT_HPP

// The replay file's constants, shared by the game (which writes and plays replays) and the score
// server (which reads a submitted replay's header before it queues the game for play).
//
// Layout of the header, little-endian, in this order: the magic "GGRP", format version u16, rules
// version u16, the rules' fingerprint u64 (from format 2 on; format 1 files have none), level u8,
// seed u64, the player's name (u8 length, then its bytes), steps u32, score i32, final score i32.
// What follows is read by the game alone (game/Replay.hpp); the file ends with a 32-bit FNV-1a
// checksum of everything before it.

#include <cstddef>
#include <cstdint>

namespace wire
{
namespace replay
{

/// The first bytes of every replay file.
inline constexpr char kMagic[4] = {'G', 'G', 'R', 'P'};
constexpr std::size_t kMagicSize = sizeof(kMagic);

/// The format written; files of every format from kFirstFormatVersion on are read.
constexpr std::uint16_t kFormatVersion = 2;
constexpr std::uint16_t kFirstFormatVersion = 1;
/// The first format whose header holds the rules' fingerprint.
constexpr std::uint16_t kFirstFormatWithFingerprint = 2;

constexpr bool IsKnownFormat(std::uint32_t format)
{
    return format >= kFirstFormatVersion && format <= kFormatVersion;
}
constexpr bool HasFingerprint(std::uint32_t format)
{
    return format >= kFirstFormatWithFingerprint;
}

/// Play advances in fixed steps, 120 a second; a replay counts its length in steps.
constexpr int kStepsPerSecond = 120;
constexpr double kStepSeconds = 1.0 / kStepsPerSecond;

/// Bytes of the header's fields, in file order (the name's bytes follow its length).
constexpr int kFormatVersionBytes = 2;
constexpr int kRulesVersionBytes = 2;
constexpr int kFingerprintBytes = 8;
constexpr int kLevelBytes = 1;
constexpr int kSeedBytes = 8;
constexpr int kNameLengthBytes = 1;
constexpr int kStepsBytes = 4;
constexpr int kScoreBytes = 4;
constexpr int kFinalScoreBytes = 4;
/// The format version stands right after the magic, in every format.
constexpr std::size_t kFormatVersionOffset = kMagicSize;
/// Bytes of the checksum that ends the file.
constexpr std::size_t kChecksumBytes = 4;

} // namespace replay
} // namespace wire

#endif
