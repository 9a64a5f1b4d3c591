#ifndef VORN_FILEPATH_HPP
#define VORN_FILEPATH_HPP

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace vorn
{

/// File names as the game keeps them in strings: UTF-8, whatever the system. On Linux that is what
/// the system takes; on Windows the narrow file calls read names in the ANSI code page, so a player
/// named "José" or a game unzipped into "C:\Spiele\Größe" could not be reached through them. Every
/// file the game opens goes through these conversions to a wide path instead.
class FilePath
{
public:
    /// The path named by a UTF-8 string (on Windows, converted to UTF-16; never through the code page).
    static std::filesystem::path FromUtf8(const std::string& name);
    /// The UTF-8 string of a path, for FromUtf8 and for messages.
    static std::string ToUtf8(const std::filesystem::path& path);
    /// std::fopen of a file named in UTF-8 (_wfopen on Windows); null when it cannot be opened.
    static std::FILE* Open(const std::string& name, const char* mode);
};

/// Closes the file it holds when it goes.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace vorn

#endif
