#include "game/SettingsFile.hpp"

#include "engine/FilePath.hpp"
#include "gui/PlayerFiles.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

namespace
{

/// A name the file can hold and the name box can show: 1 to 20 letters and digits.
bool IsKeptName(const std::string& name)
{
    // The lambda takes an unsigned char because std::isalnum is undefined for the negative values
    // a plain char can hold.
    return !name.empty() && name.size() <= 20
           && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

/// A volume as the file says it: 0 to 100, read to the nearest step (a file edited by hand may say
/// 75); false for anything else.
bool ReadVolume(const std::string& value, int& volume)
{
    if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int percent = std::stoi(value);
    if (percent > SettingsFile::MaxVolume)
        return false;
    volume = SettingsFile::NearestVolume(percent);
    return true;
}

} // namespace

int SettingsFile::NearestVolume(int percent)
{
    const int clamped = std::clamp(percent, 0, MaxVolume);
    return (clamped + VolumeStep / 2) / VolumeStep * VolumeStep;
}

std::string SettingsFile::Path()
{
    // Beside "highscore", in the player's own folder.
    return PlayerFiles::SettingsFile();
}

SettingsFile::SettingsFile(std::string path)
    : m_path(std::move(path))
{
}

bool SettingsFile::Load()
{
    std::ifstream in(vorn::FilePath::FromUtf8(m_path), std::ios::binary);
    if (!in)
    {
        *this = SettingsFile(m_path);
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (LoadFromBytes(bytes.str()))
        return true;
    std::cerr << "Settings file " << m_path << " is damaged; using the default settings." << std::endl;
    return false;
}

bool SettingsFile::LoadFromBytes(const std::string& bytes)
{
    SettingsFile read(m_path);
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        std::string value;
        std::string extra;
        if (!(words >> value) || (words >> extra))
        {
            *this = SettingsFile(m_path);
            return false;
        }
        if (key == "muted")
        {
            if (value != "0" && value != "1")
            {
                *this = SettingsFile(m_path);
                return false;
            }
            read.muted = value == "1";
        }
        else if (key == "fullscreen")
        {
            if (value != "0" && value != "1")
            {
                *this = SettingsFile(m_path);
                return false;
            }
            read.fullscreen = value == "1";
        }
        else if (key == "name")
        {
            if (!IsKeptName(value))
            {
                *this = SettingsFile(m_path);
                return false;
            }
            read.playerName = value;
        }
        else if (key == "games")
        {
            // A count of games: digits only, and short enough to stay far from overflow.
            if (value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos)
            {
                *this = SettingsFile(m_path);
                return false;
            }
            read.games = std::stoi(value);
        }
        else if (key == "level")
        {
            // The file says a level by its name ("easy").
            const auto level = std::find_if(std::begin(wire::kLevels), std::end(wire::kLevels),
                                            [&value](const wire::LevelInfo& known) { return value == known.name; });
            if (level == std::end(wire::kLevels))
            {
                *this = SettingsFile(m_path);
                return false;
            }
            read.lastLevel = level->number;
        }
        else if (key == "music" || key == "effects")
        {
            if (!ReadVolume(value, key == "music" ? read.musicVolume : read.effectsVolume))
            {
                *this = SettingsFile(m_path);
                return false;
            }
        }
    }
    *this = read;
    return true;
}

std::string SettingsFile::ToBytes() const
{
    std::string bytes = std::string("muted ") + (muted ? "1" : "0") + "\ngames " + std::to_string(games) + "\n";
    if (IsKeptName(playerName))
        bytes += "name " + playerName + "\n";
    // Only what differs from the default, as older games wrote it.
    if (fullscreen)
        bytes += "fullscreen 1\n";
    if (const wire::LevelInfo* level = wire::FindLevel(lastLevel))
        bytes += std::string("level ") + level->name + "\n";
    // Older games skip these keys, and play everything at 100 as they always did.
    if (NearestVolume(musicVolume) != MaxVolume)
        bytes += "music " + std::to_string(NearestVolume(musicVolume)) + "\n";
    if (NearestVolume(effectsVolume) != MaxVolume)
        bytes += "effects " + std::to_string(NearestVolume(effectsVolume)) + "\n";
    return bytes;
}

bool SettingsFile::Save() const
{
    // Wide paths on Windows: the player's folder may have any letters in its name.
    const std::filesystem::path file = vorn::FilePath::FromUtf8(m_path);
    const std::filesystem::path fresh = vorn::FilePath::FromUtf8(m_path + ".new");
    std::error_code error;
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << ToBytes();
        if (!out.flush())
        {
            std::cerr << "Could not write the settings file " << m_path << "!" << std::endl;
            out.close();
            std::filesystem::remove(fresh, error);
            return false;
        }
    }
    // std::filesystem's rename replaces the old file on Windows too, where the C library's refuses.
    std::filesystem::rename(fresh, file, error);
    if (error)
    {
        std::cerr << "Could not write the settings file " << m_path << "!" << std::endl;
        std::filesystem::remove(fresh, error);
        return false;
    }
    return true;
}
