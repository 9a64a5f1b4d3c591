#include "engine/FilePath.hpp"

namespace vorn
{

std::filesystem::path FilePath::FromUtf8(const std::string& name)
{
    return std::filesystem::u8path(name);
}

std::string FilePath::ToUtf8(const std::filesystem::path& path)
{
    return path.u8string();
}

std::FILE* FilePath::Open(const std::string& name, const char* mode)
{
#ifdef _WIN32
    // The mode is ASCII ("rb", "a"): widened byte by byte.
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(FromUtf8(name).c_str(), wideMode.c_str());
#else
    return std::fopen(name.c_str(), mode);
#endif
}

} // namespace vorn
