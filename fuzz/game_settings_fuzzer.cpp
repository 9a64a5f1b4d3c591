// Feeds arbitrary bytes to the settings reader: it must neither hang nor crash, a damaged file must
// leave the defaults, and what it reads must survive a save and a load unchanged.
#include "game/SettingsFile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SettingsFile settings("unused");
    settings.muted = true;
    const bool read = settings.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!read && settings.muted)
        std::abort();

    SettingsFile reloaded("unused");
    if (!reloaded.LoadFromBytes(settings.ToBytes()) || reloaded.muted != settings.muted)
        std::abort();
    return 0;
}
