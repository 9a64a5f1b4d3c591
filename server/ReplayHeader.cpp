/*
 * Parses the head of a replay file field by field in stored order, taking the format version early
 * because it decides whether the rest can be read.
 */
#include "server/ReplayHeader.hpp"

#include "server/FieldReader.hpp"

namespace scoreserver
{

bool ReplayHeader::Read(const std::vector<std::uint8_t>& bytes, ReplayHeader& header)
{
    namespace format = wire::replay;
    FieldReader reader(bytes);
    if (reader.Chars(format::kMagicSize) != std::string(format::kMagic, format::kMagicSize))
        return false;
    header.formatVersion = static_cast<std::uint16_t>(reader.Field(format::kFormatVersionBytes));
    // An unknown format can still return true with just the two versions set, so callers must
    // check KnownFormat() before using the other fields.
    header.rulesVersion = static_cast<std::int32_t>(reader.Field(format::kRulesVersionBytes));
    // Later fields move with the format: one this server does not know is read no further.
    if (!header.KnownFormat())
        return reader.Ok();
    // Formats without a fingerprint store no bytes for it: reading it anyway would shift the level
    // and what follows.
    header.rulesFingerprint =
        format::HasFingerprint(header.formatVersion) ? reader.Field(format::kFingerprintBytes) : 0;
    header.level = static_cast<std::int32_t>(reader.Field(format::kLevelBytes));
    header.seed = reader.Field(format::kSeedBytes);
    header.name = reader.Chars(static_cast<std::size_t>(reader.Field(format::kNameLengthBytes)));
    header.steps = static_cast<std::uint32_t>(reader.Field(format::kStepsBytes));
    reader.Field(format::kScoreBytes); // the score without the time bonus
    header.finalScore = static_cast<std::int32_t>(reader.Field(format::kFinalScoreBytes));
    return reader.Ok();
}

} // namespace scoreserver
