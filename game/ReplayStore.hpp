#ifndef GREATGULP_REPLAYSTORE_HPP
#define GREATGULP_REPLAYSTORE_HPP

#include "game/Replay.hpp"

#include <filesystem>
#include <string>
#include <vector>

class HighscoreTable;

/// The replays kept in the player's folder ("replays/" beside the "highscore" file): each
/// finished game is written there atomically (a whole file or none), and only the replays of the
/// last 20 games and those of the local top ten stay.
class ReplayStore
{
public:
    static constexpr std::size_t KeptRecent = 20;
    static constexpr const char* FolderName = "replays";
    static constexpr const char* Extension = ".ggr";

    /// <player folder>/replays (see PlayerFiles::Folder).
    static std::filesystem::path DefaultFolder();

    explicit ReplayStore(std::filesystem::path folder);

    /// Writes the replay as a new file, then prunes the folder; false with a one-line reason.
    /// `highscores` says which replays belong to the local top tens (of all levels and of each).
    bool Save(const Replay& replay, const HighscoreTable& highscores, std::string& error);

    /// The replay files of the folder, newest first.
    std::vector<std::filesystem::path> List() const;

    /// For each of the first `rows` entries of the local table shown (ShownEntries), the kept replay of that game (the
    /// same final score and name, each file matched once, newest first), or an empty path.
    std::vector<std::filesystem::path> ReplaysOf(const HighscoreTable& highscores, std::size_t rows) const;

    /// The file written by the last Save.
    const std::filesystem::path& LastSaved() const { return m_lastSaved; }

private:
    void Prune(const HighscoreTable& highscores) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_lastSaved;
};

#endif
