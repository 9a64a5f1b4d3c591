/*
 * Builds a list of candidate folders once, in the constructor, and answers later questions from
 * it. Add normalises each candidate and drops repeats, so the order of the Add calls is the order
 * of preference. Find and VariableMisses test the disk anew on each call, while NotFoundMessage
 * only prints the list.
 */
#include "app/MediaLocator.hpp"

#include "engine/FilePath.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace
{

/// Where the data of an installed game lives below its prefix (the Debian games layout).
const fs::path InstalledDataFolder = "share/games/greatgulp";

} // namespace

MediaLocator::MediaLocator(const char* dataVariable, const fs::path& executableFolder,
                           const fs::path& configuredDataFolder)
{
    std::error_code error;
    if (dataVariable && dataVariable[0] != '\0')
    {
        // The list is still empty here, so the variable's place becomes m_places.front(), which
        // VariableMisses and PrepareToPlay rely on.
        m_fromVariable = true;
        Add(fs::absolute(vorn::FilePath::FromUtf8(dataVariable), error) / "media");
    }
    // An empty folder would turn these candidates into paths relative to the working directory.
    if (!executableFolder.empty())
    {
#ifdef _WIN32
        // The Windows game is unzipped or installed with its media folder beside greatgulp.exe.
        Add(executableFolder / "media");
#endif
        Add(executableFolder / ".." / "media");
        // An executable in /usr/games gives /usr/share/games/greatgulp/media once normalised.
        Add(executableFolder / ".." / InstalledDataFolder / "media");
    }
    Add(configuredDataFolder / "media");
}

MediaLocator MediaLocator::ForThisProgram()
{
#ifdef _WIN32
    // Wide, as every name is read there (see vorn::FilePath).
    const wchar_t* wide = ::_wgetenv(L"GREATGULP_DATA");
    // Holds the UTF-8 bytes for as long as the constructor reads them through c_str().
    const std::string variable = wide != nullptr ? vorn::FilePath::ToUtf8(fs::path(wide)) : std::string();
    return MediaLocator(wide != nullptr ? variable.c_str() : nullptr, ExecutableFolder(), GREATGULP_INSTALLED_DATA_DIR);
#else
    return MediaLocator(std::getenv("GREATGULP_DATA"), ExecutableFolder(), GREATGULP_INSTALLED_DATA_DIR);
#endif
}

fs::path MediaLocator::ExecutableFolder()
{
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return fs::path();
        // A name that does not fit is cut and the buffer's full size returned, so only a smaller
        // length proves it complete; otherwise the buffer doubles and the call is repeated.
        if (length < name.size())
        {
            name.resize(length);
            return fs::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
#else
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable.parent_path();
#endif
}

void MediaLocator::Add(const fs::path& place)
{
    // Works on the text alone, without touching the disk, so that two spellings of one path
    // compare equal.
    const fs::path normal = place.lexically_normal();
    if (std::find(m_places.begin(), m_places.end(), normal) == m_places.end())
        m_places.push_back(normal);
}

std::optional<fs::path> MediaLocator::Find() const
{
    for (const fs::path& place : m_places)
    {
        if (HoldsMediaTree(place))
            return place;
    }
    return std::nullopt;
}

bool MediaLocator::VariableMisses() const
{
    return m_fromVariable && !HoldsMediaTree(m_places.front());
}

std::string MediaLocator::NotFoundMessage() const
{
    std::string message = "The Great Gulp cannot find its media tree; looked in:";
    for (std::size_t i = 0; i < m_places.size(); ++i)
        message += (i == 0 ? " " : ", ") + vorn::FilePath::ToUtf8(m_places[i]);
    return message + " (set GREATGULP_DATA to the folder that holds media/)";
}

bool MediaLocator::HoldsMediaTree(const fs::path& folder)
{
    // With the error code, a missing or unreachable folder counts as false instead of throwing.
    std::error_code error;
    return fs::is_directory(folder / "Sprite", error) && fs::is_directory(folder / "sounds", error);
}
