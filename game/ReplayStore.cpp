/*
 * Stores finished games as files in one folder and decides which of them stay. A save goes through
 * a temporary file that is renamed into place, after which the folder is pruned. Matching replays
 * to highscore entries and pruning both start from the newest-first listing and decode the files,
 * because final score and player name are the only link between a file and an entry. No listing is
 * held between calls, so each call sees the folder as it is then.
 */
#include "game/ReplayStore.hpp"

#include "engine/FilePath.hpp"
#include "gui/HighscoreTable.hpp"
#include "gui/PlayerFiles.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace
{
/// "game-20261215-194812-001.ggr": names sort in the order the games ended.
std::string NewFileName(const fs::path& folder)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    // Games that end in the same second share a stamp, so the number decides: the first gets 000,
    // the next 001.
    for (int n = 0;; ++n)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "game-%s-%03d%s", stamp, n, ReplayStore::Extension);
        std::error_code error;
        if (!fs::exists(folder / name, error))
            return name;
    }
}
} // namespace

fs::path ReplayStore::DefaultFolder()
{
    return PlayerFiles::Folder() / FolderName;
}

ReplayStore::ReplayStore(fs::path folder)
    : m_folder(std::move(folder))
{
}

bool ReplayStore::Save(const Replay& replay, const HighscoreTable& highscores, std::string& error)
{
    std::error_code code;
    fs::create_directories(m_folder, code);
    if (code)
    {
        error = "cannot make " + vorn::FilePath::ToUtf8(m_folder) + ": " + code.message();
        return false;
    }
    const fs::path file = m_folder / NewFileName(m_folder);
    // Appended to the path itself: through a narrow string the name would not survive on Windows.
    fs::path temporary = file;
    // The extension becomes ".tmp", so List passes over a half-written file.
    temporary += ".tmp";
    const std::string bytes = replay.Encode();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail only when they reach the disk, so they are pushed out before the
        // stream is tested.
        out.flush();
        if (!out)
        {
            // Windows does not delete a file that is still open, so the stream is closed first.
            out.close();
            fs::remove(temporary, code);
            error = "cannot write " + vorn::FilePath::ToUtf8(temporary);
            return false;
        }
    }
    // The block above has closed the stream by now, which the rename needs on Windows.
    fs::rename(temporary, file, code);
    if (code)
    {
        fs::remove(temporary, code);
        error = "cannot write " + vorn::FilePath::ToUtf8(file);
        return false;
    }
    // Set only once the file has its final name; a failed save leaves the earlier path in place.
    m_lastSaved = file;
    Prune(highscores);
    return true;
}

std::vector<fs::path> ReplayStore::List() const
{
    std::vector<fs::path> files;
    std::error_code code;
    // A folder that cannot be opened sets the code at once, and the list comes back empty.
    for (fs::directory_iterator it(m_folder, code), end; !code && it != end; it.increment(code))
        if (it->is_regular_file(code) && it->path().extension() == Extension)
            files.push_back(it->path());
    // The digits of date and time have fixed widths, so comparing names as text compares times.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    return files;
}

std::vector<fs::path> ReplayStore::ReplaysOf(const HighscoreTable& highscores, std::size_t rows) const
{
    const HighscoreTable::Entries shown = highscores.ShownEntries();
    // Never longer than the table shown: 10 rows asked of 4 entries give 4 paths.
    std::vector<fs::path> found(std::min(rows, shown.size()));
    std::vector<bool> taken(found.size(), false);
    for (const fs::path& file : List())
    {
        Replay replay;
        std::string error;
        if (!Replay::Load(vorn::FilePath::ToUtf8(file), replay, error))
            continue;
        std::size_t row = 0;
        for (const auto& [score, name] : shown)
        {
            if (row >= found.size())
                break;
            // With two entries of equal score and name, the newest file takes the upper row and
            // the next file the lower one.
            if (!taken[row] && score == replay.result.finalScore && name == replay.player)
            {
                found[row] = file;
                taken[row] = true;
                break;
            }
            ++row;
        }
    }
    return found;
}

void ReplayStore::Prune(const HighscoreTable& highscores) const
{
    const std::vector<fs::path> files = List();
    // With this few files each would be kept as recent, so none needs decoding.
    if (files.size() <= KeptRecent)
        return;
    // The entries of the local top tens (of all levels, and of each level) that still want a
    // replay: (final score, name) each once.
    std::multimap<int, std::string> wanted;
    const std::vector<int>& levels = highscores.GetLevels();
    int placesOfLevel[wire::kLevelCount] = {};
    std::size_t index = 0;
    for (const auto& entry : highscores.GetEntries())
    {
        const int level = index < levels.size() ? levels[index] : HighscoreTable::UnknownLevel;
        const bool inTopTen = index < 10;
        // Counts places within each level, relying on entries that come best first. An entry at
        // index 14 that is third of its level misses the overall ten but is still wanted.
        const bool inLevelsTopTen = wire::IsPlayLevel(level) && placesOfLevel[wire::LevelIndex(level)]++ < 10;
        if (inTopTen || inLevelsTopTen)
            wanted.emplace(entry.first, entry.second);
        ++index;
    }
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        Replay replay;
        std::string error;
        // Recent files are decoded too: they must claim their entries, or an older file with the
        // same score and name would be kept for them.
        const bool readable = Replay::Load(vorn::FilePath::ToUtf8(files[i]), replay, error);
        bool keep = i < KeptRecent;
        if (readable)
        {
            const auto range = wanted.equal_range(replay.result.finalScore);
            for (auto it = range.first; it != range.second; ++it)
            {
                if (it->second == replay.player)
                {
                    keep = true;
                    // Erasing ends the iterator's validity, so the loop must stop here; it also
                    // lets one entry hold only one file.
                    wanted.erase(it);
                    break;
                }
            }
        }
        std::error_code code;
        if (!keep)
            fs::remove(files[i], code);
    }
}
