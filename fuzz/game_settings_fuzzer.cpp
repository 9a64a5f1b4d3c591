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
    settings.musicVolume = 0;
    const bool read = settings.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!read && (settings.muted || settings.musicVolume != SettingsFile::MaxVolume))
        std::abort();
    for (const int volume : {settings.musicVolume, settings.effectsVolume})
        if (volume < 0 || volume > SettingsFile::MaxVolume || volume % SettingsFile::VolumeStep != 0)
            std::abort();

    SettingsFile reloaded("unused");
    if (!reloaded.LoadFromBytes(settings.ToBytes()) || reloaded.muted != settings.muted
        || reloaded.musicVolume != settings.musicVolume || reloaded.effectsVolume != settings.effectsVolume)
        std::abort();
    return 0;
}
