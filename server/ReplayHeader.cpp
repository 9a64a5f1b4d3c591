#include "server/ReplayHeader.hpp"

#include "server/FieldReader.hpp"

namespace scoreserver
{

bool ReplayHeader::Read(const std::vector<std::uint8_t>& bytes, ReplayHeader& header)
{
    FieldReader reader(bytes);
    if (reader.Chars(4) != "GGRP")
        return false;
    header.formatVersion = static_cast<std::uint16_t>(reader.Field(2));
    header.rulesVersion = static_cast<std::int32_t>(reader.Field(2));
    // Later fields move with the format: one this server does not know is read no further.
    if (!header.KnownFormat())
        return reader.Ok();
    header.rulesFingerprint = header.formatVersion >= 2 ? reader.Field(8) : 0;
    header.level = static_cast<std::int32_t>(reader.Field(1));
    header.seed = reader.Field(8);
    header.name = reader.Chars(static_cast<std::size_t>(reader.Field(1)));
    header.steps = static_cast<std::uint32_t>(reader.Field(4));
    reader.Field(4); // the score without the time bonus
    header.finalScore = static_cast<std::int32_t>(reader.Field(4));
    return reader.Ok();
}

} // namespace scoreserver
