// Fuzzes the reader of the frame tables ("infoFrames") that give play its frames' sizes and masks:
// the input as a whole table, and again with its checksum made right so that the checks behind
// the checksum are reached. What is read must come back unchanged through writing and reading.
#include "engine/FrameTable.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void ReadAndRewrite(const std::uint8_t* data, std::size_t size)
{
    vorn::FrameTable table;
    std::string error;
    if (!vorn::FrameTable::Decode(data, size, table, error))
    {
        if (error.empty() || !table.GetEntries().empty())
            std::abort();
        return;
    }
    for (const vorn::FrameTable::Entry& entry : table.GetEntries())
    {
        if (!entry.opaque.IsValid())
            std::abort();
        entry.opaque.IsOpaque(static_cast<int>(entry.opaque.GetWidth()) - 1, 0);
    }
    const std::vector<std::uint8_t> written = table.Encode();
    vorn::FrameTable again;
    if (!vorn::FrameTable::Decode(written.data(), written.size(), again, error)
        || again.GetEntries().size() != table.GetEntries().size())
        std::abort();
    for (std::size_t i = 0; i < table.GetEntries().size(); ++i)
    {
        const vorn::FrameTable::Entry& x = table.GetEntries()[i];
        const vorn::FrameTable::Entry& y = again.GetEntries()[i];
        if (x.fileName != y.fileName || !(x.colour == y.colour) || x.opaque.GetWidth() != y.opaque.GetWidth()
            || x.opaque.GetHeight() != y.opaque.GetHeight() || x.opaque.GetBits() != y.opaque.GetBits())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadAndRewrite(data, size);

    // The same bytes as a table body with the right checksum after them.
    std::vector<std::uint8_t> sealed(data, data + size);
    const std::uint64_t sum = vorn::FrameTable::Checksum(sealed.data(), sealed.size());
    for (int i = 0; i < 8; ++i)
        sealed.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
    ReadAndRewrite(sealed.data(), sealed.size());
    return 0;
}
