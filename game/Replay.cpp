/*
 * Turns a recorded game into the bytes of a replay file and back, then hands its inputs out one
 * step at a time. Encoding appends the fields through Writer, packs the input changes into a block
 * of their own and closes with a checksum; decoding reads the same fields in the same order
 * through a bounds-checked Reader. The two directions mirror each other, so a change to the field
 * order or the pointer coding on one side has to be made on the other. ReplayInputs walks the
 * sparse change list with a cursor and expands it to one input a step.
 */
#include "game/Replay.hpp"

#include "engine/FilePath.hpp"
#include "game/ColourTable.hpp"
#include "net/protocol/PlayLevels.hpp"
#include "net/protocol/ReplayFormat.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
namespace format = wire::replay;
/// A replay file is never larger than this (ten hours of frantic input stay far below it).
constexpr std::size_t MaxFileBytes = std::size_t{16} * 1024u * 1024u;

std::uint32_t Fnv1a32(const char* data, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
    {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the hash from platform to platform.
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 16777619u;
    }
    return hash;
}

class Writer
{
public:
    void U8(unsigned value) { m_bytes.push_back(static_cast<char>(value & 0xffu)); }
    void U16(unsigned value)
    {
        // U8 keeps only the low eight bits, so the low byte goes first: 0x1234 is written as 34
        // 12.
        U8(value);
        U8(value >> 8u);
    }
    void U32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<unsigned>(value >> (8 * i)));
    }
    void U64(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            U8(static_cast<unsigned>(value >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the top bit set on each byte but the last: 300 becomes
    // AC 02. Values below 128 take one byte, the largest take five.
    void Varint(std::uint32_t value)
    {
        while (value >= 0x80u)
        {
            U8((value & 0x7fu) | 0x80u);
            value >>= 7u;
        }
        U8(value);
    }
    void Bytes(const std::string& bytes) { m_bytes += bytes; }
    // A reference to the live buffer, not a copy: what is written later shows up in it, which
    // Encode relies on when it adds the checksum.
    std::string& Result() { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads what Writer writes, never going past `end`, which may lie before the end of the bytes. A
// read that would cross it returns false. The string is held by reference and has to outlive the
// reader.
class Reader
{
public:
    Reader(const std::string& bytes, std::size_t end)
        : m_bytes(bytes)
        , m_end(end)
    {
    }
    bool U8(std::uint32_t& value)
    {
        if (m_at >= m_end)
            return false;
        value = static_cast<unsigned char>(m_bytes[m_at++]);
        return true;
    }
    bool U16(std::uint32_t& value) { return Fixed(2, value); }
    bool U32(std::uint32_t& value) { return Fixed(4, value); }
    bool U64(std::uint64_t& value)
    {
        // The low half comes first, as Writer::U64 puts the low bytes first. If only the high half
        // is missing, the low four bytes have already been consumed.
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        if (!U32(low) || !U32(high))
            return false;
        value = (static_cast<std::uint64_t>(high) << 32u) | low;
        return true;
    }
    bool Varint(std::uint32_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7)
        {
            std::uint32_t byte = 0;
            if (!U8(byte))
                return false;
            // The fifth byte starts at bit 28, so only its low four bits fit in 32; a byte with
            // any of the next three set would lose them in the shift and is refused.
            if (shift == 28 && (byte & 0x70u) != 0)
                return false;
            value |= (byte & 0x7fu) << shift;
            if ((byte & 0x80u) == 0)
                return true;
        }
        // Five bytes were read and the last still asked for another, which no 32-bit value needs.
        return false;
    }
    bool Bytes(std::size_t count, std::string& out)
    {
        // Compared as bytes left rather than as m_at + count, since m_at never passes m_end and so
        // the subtraction cannot wrap, whatever the count.
        if (m_end - m_at < count)
            return false;
        out = m_bytes.substr(m_at, count);
        m_at += count;
        return true;
    }
    std::size_t Left() const { return m_end - m_at; }
    std::size_t At() const { return m_at; }

private:
    bool Fixed(int size, std::uint32_t& value)
    {
        if (m_end - m_at < static_cast<std::size_t>(size))
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_at++])) << (8 * i);
        return true;
    }

    const std::string& m_bytes;
    std::size_t m_end;
    std::size_t m_at = 0;
};

// Folds the sign into the lowest bit so that small moves either way give small varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
std::uint32_t ZigZag(std::int32_t value)
{
    return (static_cast<std::uint32_t>(value) << 1u) ^ static_cast<std::uint32_t>(value < 0 ? -1 : 0);
}

std::int32_t UnZigZag(std::uint32_t value)
{
    // The low bit becomes a mask of all zeros or all ones: 3 gives 1 ^ -1, which is -2.
    return static_cast<std::int32_t>(value >> 1u) ^ -static_cast<std::int32_t>(value & 1u);
}

// The range of a four-bit two's complement number, which SignedNibble turns back.
bool InNibble(std::int32_t value)
{
    return value >= -8 && value <= 7;
}

/// The pointer coding of the input changes: each move is stored as its difference from the last
/// move, so a hand moving steadily costs one byte a change.
struct PointerTrack
{
    // Encoder and decoder both start from the input that holds before the first change; a
    // different start on one side would shift every decoded position.
    std::int32_t x = Replay::FirstInput().x;
    std::int32_t y = Replay::FirstInput().y;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

// Packs the changes into the input block. The steps have to rise strictly, since the gap is stored
// less one and a gap of zero would wrap.
std::string EncodeChanges(const std::vector<Replay::Change>& changes)
{
    Writer out;
    PointerTrack track;
    // One before the first step, so a change at step 0 has a gap of 1 like any neighbouring pair.
    std::int64_t previousStep = -1;
    PlayInput previous = Replay::FirstInput();
    for (const Replay::Change& change : changes)
    {
        const auto gap = static_cast<std::uint32_t>(static_cast<std::int64_t>(change.step) - previousStep);
        previousStep = change.step;
        const std::int32_t dx = change.input.x - track.x;
        const std::int32_t dy = change.input.y - track.y;
        unsigned mode = 0;
        // What is stored is the change of the move, not the move: after a move of (5, 0), a move
        // of (6, -1) leaves (1, -1), which fits the nibble pair.
        if (!change.input.SamePointer(previous))
            mode = InNibble(dx - track.dx) && InNibble(dy - track.dy) ? 1u : 2u;
        // Gaps of 1 to 15 fit in the header as 0 to 14. From 16 on the field holds 15 and the rest
        // follows, so a gap of 20 is stored as 15 and a varint of 4.
        const unsigned gapBits = gap - 1u < 15u ? gap - 1u : 15u;
        out.U8(gapBits | (static_cast<unsigned>(change.input.button) << 4u) | (mode << 6u));
        if (gapBits == 15u)
            out.Varint(gap - 16u);
        if (mode == 1u)
            out.U8((static_cast<unsigned>(dx - track.dx) & 0xfu)
                   | ((static_cast<unsigned>(dy - track.dy) & 0xfu) << 4u));
        else if (mode == 2u)
        {
            out.Varint(ZigZag(dx - track.dx));
            out.Varint(ZigZag(dy - track.dy));
        }
        // Left alone when only the button changed, so the last real move stays the prediction for
        // the next one. DecodeChanges updates its track under the same condition.
        if (mode != 0u)
            track = PointerTrack{change.input.x, change.input.y, dx, dy};
        previous = change.input;
    }
    return out.Result();
}

std::int32_t SignedNibble(std::uint32_t nibble)
{
    // The upper half of the nibble range is negative: 15 gives -1 and 8 gives -8.
    return nibble >= 8u ? static_cast<std::int32_t>(nibble) - 16 : static_cast<std::int32_t>(nibble);
}

// Undoes EncodeChanges for exactly `count` changes and requires them to use up the block. On
// failure `changes` may hold those read so far, so the caller has to drop it.
bool DecodeChanges(const std::string& bytes, std::uint32_t count, std::uint32_t steps,
                   std::vector<Replay::Change>& changes, std::string& error)
{
    Reader in(bytes, bytes.size());
    PointerTrack track;
    std::int64_t step = -1;
    changes.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t header = 0;
        if (!in.U8(header))
        {
            error = "the inputs end too soon";
            return false;
        }
        std::uint32_t gap = (header & 0xfu) + 1u;
        if ((header & 0xfu) == 15u)
        {
            std::uint32_t more = 0;
            if (!in.Varint(more))
            {
                error = "the inputs end too soon";
                return false;
            }
            gap = 16u + more;
        }
        const std::uint32_t button = (header >> 4u) & 3u;
        const std::uint32_t mode = header >> 6u;
        // Two bits can hold a mode of 3, which the encoder never writes, so it marks damage just
        // as a button value above the last one does.
        if (button > PlayInput::LetGo || mode == 3u)
        {
            error = "an input is damaged";
            return false;
        }
        step += gap;
        if (step >= static_cast<std::int64_t>(steps))
        {
            error = "an input lies after the last step";
            return false;
        }
        std::int32_t ddx = 0;
        std::int32_t ddy = 0;
        if (mode == 1u)
        {
            std::uint32_t pair = 0;
            if (!in.U8(pair))
            {
                error = "the inputs end too soon";
                return false;
            }
            ddx = SignedNibble(pair & 0xfu);
            ddy = SignedNibble(pair >> 4u);
        }
        else if (mode == 2u)
        {
            std::uint32_t zx = 0;
            std::uint32_t zy = 0;
            if (!in.Varint(zx) || !in.Varint(zy))
            {
                error = "the inputs end too soon";
                return false;
            }
            ddx = UnZigZag(zx);
            ddy = UnZigZag(zy);
        }
        if (mode != 0u)
        {
            // Summed in 64 bits because a varint can carry any 32-bit difference, and a damaged
            // one could overflow the narrower type before the range check below.
            const std::int64_t dx = static_cast<std::int64_t>(track.dx) + ddx;
            const std::int64_t dy = static_cast<std::int64_t>(track.dy) + ddy;
            const std::int64_t x = track.x + dx;
            const std::int64_t y = track.y + dy;
            if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
            {
                error = "a pointer position is out of range";
                return false;
            }
            // With both positions within 16 bits the move between them is at most 65535 either
            // way, so these casts lose nothing.
            track = PointerTrack{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                 static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)};
        }
        Replay::Change change;
        change.step = static_cast<std::uint32_t>(step);
        // For a change of the button alone the track has not moved, so the earlier position is
        // repeated.
        change.input.x = static_cast<std::int16_t>(track.x);
        change.input.y = static_cast<std::int16_t>(track.y);
        change.input.button = static_cast<std::uint8_t>(button);
        changes.push_back(change);
    }
    if (in.Left() != 0)
    {
        error = "the inputs hold stray bytes";
        return false;
    }
    return true;
}
} // namespace

// Compares every field, including the final hash; a field added to the result has to be added here
// or a difference in it goes unnoticed.
bool ReplayResult::operator==(const ReplayResult& other) const
{
    return score == other.score && finalScore == other.finalScore && cause == other.cause
           && creatureColour == other.creatureColour && eaterColour == other.eaterColour && steps == other.steps
           && finalHash == other.finalHash;
}

std::string Replay::Encode() const
{
    Writer out;
    for (const char c : format::kMagic)
        out.U8(static_cast<unsigned char>(c));
    out.U16(FormatVersion);
    out.U16(static_cast<unsigned>(rulesVersion));
    out.U64(rulesFingerprint);
    out.U8(static_cast<unsigned>(level));
    out.U64(seed);
    // Cut by bytes, which keeps the length within the single byte written before the name.
    const std::string name = player.substr(0, MaxNameBytes);
    out.U8(static_cast<unsigned>(name.size()));
    out.Bytes(name);
    out.U32(result.steps);
    // Scores are signed; the cast keeps their bit pattern and Decode casts it back, so negative
    // values survive.
    out.U32(static_cast<std::uint32_t>(result.score));
    out.U32(static_cast<std::uint32_t>(result.finalScore));
    out.U8(result.cause);
    out.U8(result.creatureColour);
    out.U8(result.eaterColour);
    out.U64(result.finalHash);
    out.U32(CheckpointSteps);
    out.U32(static_cast<std::uint32_t>(checkpoints.size()));
    for (const std::uint64_t hash : checkpoints)
        out.U64(hash);
    // Packed ahead of time because the byte count stands before the block.
    const std::string inputs = EncodeChanges(changes);
    out.U32(static_cast<std::uint32_t>(changes.size()));
    out.U32(static_cast<std::uint32_t>(inputs.size()));
    out.Bytes(inputs);
    std::string& bytes = out.Result();
    // Taken before the checksum is appended, so it covers all that precedes it; `bytes` is the
    // writer's own buffer and holds the checksum too when returned.
    const std::uint32_t checksum = Fnv1a32(bytes.data(), bytes.size());
    out.U32(checksum);
    return bytes;
}

// `replay` is assigned only after the last check, so a failed call leaves it as it was and sets
// `error`.
bool Replay::Decode(const std::string& bytes, Replay& replay, std::string& error)
{
    if (bytes.size() < format::kMagicSize
        || bytes.compare(0, format::kMagicSize, format::kMagic, format::kMagicSize) != 0)
    {
        error = "not a replay file";
        return false;
    }
    if (bytes.size() > MaxFileBytes)
    {
        error = "too large for a replay";
        return false;
    }
    Reader header(bytes, bytes.size());
    std::uint32_t skipped = 0;
    std::uint32_t version = 0;
    header.U32(skipped);
    if (!header.U16(version))
    {
        error = "truncated";
        return false;
    }
    // Tested before the checksum and the other fields, so a file of another format is reported as
    // such and not as damaged.
    if (!format::IsKnownFormat(version))
    {
        error = "replay format " + std::to_string(version) + ", this game reads formats "
                + std::to_string(FirstFormatVersion) + " to " + std::to_string(FormatVersion);
        return false;
    }
    // Ensures that the subtraction below cannot wrap and that the checksum does not overlap the
    // magic or the version.
    if (bytes.size() < format::kMagicSize + format::kFormatVersionBytes + format::kChecksumBytes)
    {
        error = "truncated";
        return false;
    }
    const std::size_t bodyEnd = bytes.size() - format::kChecksumBytes;
    Reader tail(bytes, bytes.size());
    // Reader has no seek, so it is stepped byte by byte up to the checksum.
    for (std::size_t i = 0; i < bodyEnd; ++i)
        tail.U8(skipped);
    std::uint32_t checksum = 0;
    tail.U32(checksum);
    // Ends where the checksum starts, so no field can be read out of it.
    Reader in(bytes, bodyEnd);
    for (std::size_t i = 0; i < format::kFormatVersionOffset + format::kFormatVersionBytes; ++i)
        in.U8(skipped);

    Replay read;
    std::uint32_t rules = 0;
    std::uint32_t level = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t score = 0;
    std::uint32_t finalScore = 0;
    std::uint32_t cause = 0;
    std::uint32_t creatureColour = 0;
    std::uint32_t eaterColour = 0;
    std::uint32_t interval = 0;
    std::uint32_t checkpointCount = 0;
    // The first format had no fingerprint of the media: such a replay says nothing of them.
    bool whole = in.U16(rules) && (!format::HasFingerprint(version) || in.U64(read.rulesFingerprint)) && in.U8(level)
                 && in.U64(read.seed) && in.U8(nameLength) && in.Bytes(nameLength, read.player)
                 && in.U32(read.result.steps) && in.U32(score) && in.U32(finalScore) && in.U8(cause)
                 && in.U8(creatureColour) && in.U8(eaterColour) && in.U64(read.result.finalHash) && in.U32(interval)
                 && in.U32(checkpointCount);
    // A truncated file fails its checksum too; saying "truncated" first is the more useful line.
    if (!whole || checkpointCount > in.Left() / 8)
    {
        error = "truncated";
        return false;
    }
    // The count was held against the bytes left, eight a hash, so these reads cannot fail and a
    // damaged count cannot make the list grow without bound.
    for (std::uint32_t i = 0; i < checkpointCount; ++i)
    {
        std::uint64_t hash = 0;
        in.U64(hash);
        read.checkpoints.push_back(hash);
    }
    std::uint32_t changeCount = 0;
    std::uint32_t inputBytes = 0;
    std::string inputs;
    if (!in.U32(changeCount) || !in.U32(inputBytes) || !in.Bytes(inputBytes, inputs))
    {
        error = "truncated";
        return false;
    }
    // Compared before the values are judged, so a flipped byte is reported as damage and not as an
    // impossible value.
    if (Fnv1a32(bytes.data(), bodyEnd) != checksum)
    {
        error = "damaged (checksum mismatch)";
        return false;
    }
    if (in.Left() != 0)
    {
        error = "damaged (stray bytes)";
        return false;
    }
    // A matching checksum does not make the values sensible. The checkpoint count has to follow
    // from the length, so 1000 steps need 1000 / 240 = 4; colour 0 is accepted beside the real
    // colours; and each change takes at least one byte, so there cannot be more changes than input
    // bytes.
    if (!wire::IsPlayLevel(static_cast<std::int32_t>(level)) || nameLength > MaxNameBytes || read.result.steps == 0
        || read.result.steps > MaxSteps || interval != CheckpointSteps
        || checkpointCount != read.result.steps / CheckpointSteps || cause > 4
        || (creatureColour != 0 && !IsColour(static_cast<int>(creatureColour)))
        || (eaterColour != 0 && !IsColour(static_cast<int>(eaterColour))) || changeCount > inputBytes)
    {
        error = "damaged (impossible values)";
        return false;
    }
    if (!DecodeChanges(inputs, changeCount, read.result.steps, read.changes, error))
    {
        error = "damaged (" + error + ")";
        return false;
    }
    // The rules version is passed on without being compared with the game's own; that is left to
    // the caller.
    read.rulesVersion = static_cast<int>(rules);
    read.level = static_cast<int>(level);
    read.result.score = static_cast<std::int32_t>(score);
    read.result.finalScore = static_cast<std::int32_t>(finalScore);
    read.result.cause = static_cast<std::uint8_t>(cause);
    read.result.creatureColour = static_cast<std::uint8_t>(creatureColour);
    read.result.eaterColour = static_cast<std::uint8_t>(eaterColour);
    replay = std::move(read);
    return true;
}

bool Replay::Load(const std::string& path, Replay& replay, std::string& error)
{
    std::ifstream file(vorn::FilePath::FromUtf8(path), std::ios::binary);
    if (!file)
    {
        error = "cannot be opened";
        return false;
    }
    std::string bytes;
    char buffer[65536];
    // The last block is usually short: read() then fails but gcount() still tells how much
    // arrived. A file of 70000 bytes gives 65536, then 4464, then nothing, which ends the loop.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0)
    {
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
        // Checked as the file is read, so an oversized one is given up at most one block past the
        // limit instead of being loaded whole.
        if (bytes.size() > MaxFileBytes)
        {
            error = "too large for a replay";
            return false;
        }
    }
    // The loop ends the same way at the end of the file and on a read error; only bad() tells them
    // apart.
    if (file.bad())
    {
        error = "cannot be read";
        return false;
    }
    return Decode(bytes, replay, error);
}

ReplayInputs::ReplayInputs(const Replay& replay)
    : m_replay(replay)
    , m_current(Replay::FirstInput())
{
}

bool ReplayInputs::HasNext() const
{
    return m_step < m_replay.result.steps;
}

// Does not check HasNext; past the end it goes on repeating the last input.
PlayInput ReplayInputs::Next()
{
    // Takes up each change that has fallen due and keeps it until the next. With changes at steps
    // 3 and 10, steps 0 to 2 get the first input and steps 3 to 9 the change made at 3. The
    // changes have to be in step order.
    while (m_next < m_replay.changes.size() && m_replay.changes[m_next].step <= m_step)
        m_current = m_replay.changes[m_next++].input;
    ++m_step;
    return m_current;
}
