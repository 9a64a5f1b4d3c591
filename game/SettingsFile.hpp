#ifndef GREATGULP_SETTINGSFILE_HPP
#define GREATGULP_SETTINGSFILE_HPP

#include <string>

/// The player's choices kept from one run to the next, in the small text file "settings" beside the
/// highscore file. One "key value" pair per line; blank lines and lines starting with '#' are
/// skipped, and keys this version does not know are ignored, so older and newer games can share it.
///
///     muted 1
///     name Alice
///     fullscreen 1
///     games 2
///     level hard
///     music 70
///     effects 40
///
/// A missing file gives the defaults silently (the first run); a damaged one gives the defaults with
/// a one-line message on standard error, and is written whole again at the next Save.
class SettingsFile
{
public:
    /// Where the settings live: "settings" in the folder the highscore file uses.
    static std::string Path();

    explicit SettingsFile(std::string path = Path());

    /// Reads the file; false (and the defaults) when it is missing or damaged.
    bool Load();
    /// Reads the settings from the file's bytes; false (and the defaults) when they are damaged.
    bool LoadFromBytes(const std::string& bytes);
    /// Writes the settings through a new file renamed over the old one; false (reported on standard
    /// error) when that fails, which leaves the old file whole.
    bool Save() const;
    /// The file's bytes for the current settings.
    std::string ToBytes() const;

    const std::string& GetPath() const { return m_path; }

    /// All sound and music silenced.
    bool muted = false;
    /// The name last typed in the name box (letters and digits, at most 20 bytes); empty for none.
    std::string playerName;
    /// The window fills the screen.
    bool fullscreen = false;
    /// Games started since the first run, or since the player asked for the first-game hints again
    /// (they show in the first few).
    int games = 0;
    /// The level of the game last started (2 easy, 3 medium, 4 hard; 0 before any): the world
    /// table opens on it.
    int lastLevel = 0;
    /// The volumes of the music and of the sound effects, in percent: 0 to 100 in steps of
    /// VolumeStep (a file without them, from an older game, plays both at 100).
    int musicVolume = MaxVolume;
    int effectsVolume = MaxVolume;

    static constexpr int MaxVolume = 100;
    static constexpr int VolumeStep = 10;
    /// The volume a file keeps for `percent`: the nearest step from 0 to MaxVolume.
    static int NearestVolume(int percent);

private:
    std::string m_path;
};

#endif
