// Feeds arbitrary bytes through the reader of the player's daily games file: whatever it holds,
// the reader never reads past it, keeps only real days and scores, and what it keeps writes itself
// out and reads back the same.
#include "gui/DailyRecord.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DailyRecord record("unused");
    std::string error;
    const bool clean = record.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size), error);
    if (clean != error.empty())
        __builtin_trap();
    const std::string written = record.ToBytes();
    DailyRecord again("unused");
    if (!again.LoadFromBytes(written, error) || again.ToBytes() != written)
        __builtin_trap();
    return 0;
}
