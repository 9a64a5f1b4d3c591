/*
 * Works out the per-user folder for scores and settings, creates it, and copies an older score
 * file into it. Folder() reads the environment afresh on each call and everything else builds on
 * it, so the paths agree as long as the environment stays the same. AdoptOldHighscore does not
 * create the folder, so MakeFolder has to come first.
 */
#include "gui/PlayerFiles.hpp"

#include "engine/FilePath.hpp"

#include <cstdlib>
#include <ostream>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace
{

fs::path HomeFromPasswordDatabase()
{
#ifndef _WIN32
    const passwd* entry = ::getpwuid(::getuid());
    // getpwuid gives null when the user has no entry; the text it points to is static storage,
    // which the returned path copies.
    if (entry && entry->pw_dir && entry->pw_dir[0] != '\0')
        return entry->pw_dir;
#endif
    return fs::path(".");
}

} // namespace

#ifdef _WIN32
fs::path PlayerFiles::WindowsFolderFor(const wchar_t* appData, const wchar_t* userProfile)
{
    if (appData && fs::path(appData).is_absolute())
        return fs::path(appData) / FolderName;
    if (userProfile && fs::path(userProfile).is_absolute())
        return fs::path(userProfile) / "AppData" / "Roaming" / FolderName;
    return fs::path(".") / FolderName;
}
#endif

fs::path PlayerFiles::FolderFor(const char* xdgDataHome, const char* home)
{
    // An unset, empty or relative value is passed over: "data" with a home of "/home/u" gives
    // "/home/u/.local/share" plus FolderName.
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / FolderName;
    const fs::path homeFolder = home && home[0] != '\0' ? fs::path(home) : HomeFromPasswordDatabase();
    return homeFolder / ".local" / "share" / FolderName;
}

fs::path PlayerFiles::Folder()
{
#ifdef _WIN32
    // Wide: a user name outside the ANSI code page still gives a folder that opens.
    return WindowsFolderFor(::_wgetenv(L"APPDATA"), ::_wgetenv(L"USERPROFILE"));
#else
    return FolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
#endif
}

std::string PlayerFiles::HighscoreFile()
{
    return vorn::FilePath::ToUtf8(Folder() / HighscoreName);
}

std::string PlayerFiles::SettingsFile()
{
    return vorn::FilePath::ToUtf8(Folder() / SettingsName);
}

bool PlayerFiles::MakeFolder(std::ostream& err)
{
    const fs::path folder = Folder();
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    // True only when the folder was newly made, so one that already existed keeps its permissions.
    if (fs::create_directories(folder, error))
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    // The folder itself decides, not the calls above: a failed permission change still counts as
    // success.
    if (!fs::is_directory(folder))
    {
        err << "Unable to create the folder " << vorn::FilePath::ToUtf8(folder) << " (" << error.message()
            << "): scores and settings are kept only until the game closes" << std::endl;
        return false;
    }
    return true;
}

bool PlayerFiles::AdoptOldHighscore(const fs::path& oldFolder, std::ostream& out)
{
    const fs::path oldFile = oldFolder / HighscoreName;
    const fs::path newFile = Folder() / HighscoreName;
    std::error_code error;
    // An error while looking for the new file also stops the copy, since scores might be there
    // already.
    if (!fs::is_regular_file(oldFile, error) || fs::exists(newFile, error) || error)
        return false;
    // Without options copy_file refuses an existing target; the old file stays where it is.
    if (!fs::copy_file(oldFile, newFile, error))
        return false;
    out << "Copied the scores of " << vorn::FilePath::ToUtf8(oldFile) << " to " << vorn::FilePath::ToUtf8(newFile)
        << std::endl;
    return true;
}
