#ifndef GREATGULP_REPLAY_HPP
#define GREATGULP_REPLAY_HPP

#include "game/PlayInput.hpp"
#include "net/protocol/ReplayFormat.hpp"

#include <cstdint>
#include <string>
#include <vector>

/// How a recorded game ended: what the verifier plays the inputs again to confirm.
struct ReplayResult
{
    /// Points scored (without the time bonus) and the final score (with it).
    std::int32_t score = 0;
    std::int32_t finalScore = 0;
    /// GameOverCause::Kind and the colours it names.
    std::uint8_t cause = 0;
    std::uint8_t creatureColour = 0;
    std::uint8_t eaterColour = 0;
    /// Steps played, the last one being the step that ended the game.
    std::uint32_t steps = 0;
    /// The state hash after the last step.
    std::uint64_t finalHash = 0;

    bool operator==(const ReplayResult& other) const;
    bool operator!=(const ReplayResult& other) const { return !(*this == other); }
};

/// One game, as a replay file holds it: the format and rules versions, the fingerprint of the
/// media the rules read, level, seed, the player's name, the input of every step (stored as the
/// steps where it changes), a state hash every CheckpointSteps steps, and the result.
///
/// File layout (little-endian; the header up to the final score is that of
/// net/protocol/ReplayFormat.hpp, which the score server reads too): "GGRP", format version u16,
/// rules version u16, rules fingerprint u64 (RulesMedia::Fingerprint; format 1 files have none and read as
/// 0), level u8, seed u64, name (u8 length, UTF-8 bytes), steps u32, score i32, final score i32,
/// cause u8, creature colour
/// u8, eater colour u8, final hash u64, checkpoint interval u32, checkpoint count u32 and the
/// hashes (u64 each), input change count u32, input byte count u32 and the bytes, then an FNV-1a
/// 32-bit checksum of everything before it. An input change is a header byte (bits 0-3 the step
/// gap less one, 15 meaning a varint gap follows; bits 4-5 the button; bits 6-7 how the pointer
/// moved: 0 not, 1 a nibble pair, 2 two zig-zag varints), the pointer being coded as the change of
/// its last move (smooth motion costs one byte).
struct Replay
{
    /// The format written; files of every format from FirstFormatVersion on are read.
    static constexpr std::uint16_t FormatVersion = wire::replay::kFormatVersion;
    static constexpr std::uint16_t FirstFormatVersion = wire::replay::kFirstFormatVersion;
    /// A state hash every 2 seconds of play.
    static constexpr std::uint32_t CheckpointSteps = 240;
    /// Longer names are cut to this many bytes when recorded.
    static constexpr std::size_t MaxNameBytes = 64;
    /// No game is longer than ten hours of play.
    static constexpr std::uint32_t MaxSteps = wire::replay::kStepsPerSecond * 3600u * 10u;

    /// The input of the steps from `step` on, until the next change.
    struct Change
    {
        std::uint32_t step = 0;
        PlayInput input;
    };

    int rulesVersion = 0;
    /// The media values play read when the game was recorded (RulesMedia::Fingerprint), 0 when unknown.
    std::uint64_t rulesFingerprint = 0;
    int level = 2;
    std::uint64_t seed = 0;
    std::string player;
    std::vector<Change> changes;
    /// checkpoints[i] is the state hash after step (i + 1) x CheckpointSteps.
    std::vector<std::uint64_t> checkpoints;
    ReplayResult result;

    /// The input of every step before the first change.
    static PlayInput FirstInput() { return PlayInput(); }

    /// The file's bytes.
    std::string Encode() const;
    /// Reads a file's bytes; false with a one-line reason ("truncated", "not a replay file", ...)
    /// for anything that is not a whole, undamaged replay of this format.
    static bool Decode(const std::string& bytes, Replay& replay, std::string& error);

    /// Reads a file; false with a one-line reason (the file name not included).
    static bool Load(const std::string& path, Replay& replay, std::string& error);
};

/// A replay's inputs, step by step: what a watched replay and the verifier feed to play.
class ReplayInputs : public PlayInputSource
{
public:
    /// The replay must outlive this.
    explicit ReplayInputs(const Replay& replay);

    bool HasNext() const override;
    PlayInput Next() override;

    /// Steps handed out so far.
    std::uint32_t StepsDone() const { return m_step; }
    /// The replay's length in steps (its last step is LastStep() - 1).
    std::uint32_t LastStep() const { return m_replay.result.steps; }

private:
    const Replay& m_replay;
    std::uint32_t m_step = 0;
    std::size_t m_next = 0;
    PlayInput m_current;
};

#endif
