#include "server/ReplayHeader.hpp"

namespace scoreserver
{

bool ReplayHeader::Read(const std::vector<std::uint8_t>& bytes, ReplayHeader& header)
{
    std::size_t at = 0;
    bool ok = true;
    const auto field = [&](int size) -> std::uint64_t
    {
        if (!ok || bytes.size() - at < static_cast<std::size_t>(size))
        {
            ok = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
        at += static_cast<std::size_t>(size);
        return value;
    };
    if (bytes.size() < 4 || bytes[0] != 'G' || bytes[1] != 'G' || bytes[2] != 'R' || bytes[3] != 'P')
        return false;
    at = 4;
    header.formatVersion = static_cast<std::uint16_t>(field(2));
    header.rulesVersion = static_cast<std::int32_t>(field(2));
    header.level = static_cast<std::int32_t>(field(1));
    header.seed = field(8);
    const auto nameSize = static_cast<std::size_t>(field(1));
    if (!ok || bytes.size() - at < nameSize)
        return false;
    header.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + nameSize));
    at += nameSize;
    header.steps = static_cast<std::uint32_t>(field(4));
    field(4); // the score without the time bonus
    header.finalScore = static_cast<std::int32_t>(field(4));
    return ok;
}

} // namespace scoreserver
