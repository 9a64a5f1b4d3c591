#ifndef GREATGULP_PLAYERFILES_HPP
#define GREATGULP_PLAYERFILES_HPP

#include <filesystem>
#include <iosfwd>
#include <string>

/// The one place that decides where a player's own files live: the local "highscore" table and the
/// "settings" file, both in $XDG_DATA_HOME/greatgulp/ (~/.local/share/greatgulp/ by default; on
/// Windows %APPDATA%\greatgulp\), so every user of the machine keeps their own scores and nothing is
/// written where the game was started.
class PlayerFiles
{
public:
    static constexpr const char* FolderName = "greatgulp";
    static constexpr const char* HighscoreName = "highscore";
    static constexpr const char* SettingsName = "settings";

    /// The folder for this process's environment (see FolderFor).
    static std::filesystem::path Folder();
    /// Full paths of the two files inside Folder().
    static std::string HighscoreFile();
    static std::string SettingsFile();

    /// $XDG_DATA_HOME/greatgulp when that variable holds an absolute path (the XDG rule: an empty or
    /// relative value counts as unset), else <home>/.local/share/greatgulp, home being $HOME or,
    /// without it, the user's home from the password database.
    static std::filesystem::path FolderFor(const char* xdgDataHome, const char* home);
#ifdef _WIN32
    /// Windows: %APPDATA%\greatgulp, else %USERPROFILE%\AppData\Roaming\greatgulp.
    static std::filesystem::path WindowsFolderFor(const wchar_t* appData, const wchar_t* userProfile);
#endif

    /// Makes Folder() (owner-only, like every XDG data folder) if it is missing. When it cannot be
    /// made, says so in one line on err and returns false: the scores then live only in memory.
    static bool MakeFolder(std::ostream& err);

    /// Earlier builds wrote "highscore" beside the executable. Copies that file in, byte for byte,
    /// when the player has no "highscore" yet; says so in one line on out. True when it was copied.
    static bool AdoptOldHighscore(const std::filesystem::path& oldFolder, std::ostream& out);
};

#endif
