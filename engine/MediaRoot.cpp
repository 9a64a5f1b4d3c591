#include "engine/MediaRoot.hpp"

#include <cstring>

namespace vorn
{

std::string MediaRoot::s_root;

void MediaRoot::Set(const std::string& folder)
{
    s_root = folder;
    // "<root>/" + rest: a trailing separator given here would double up.
    while (s_root.size() > 1 && s_root.back() == '/')
        s_root.pop_back();
}

const std::string& MediaRoot::Get()
{
    return s_root;
}

namespace
{
/// True when `name` starts with the prefix; on Windows a backslash stands for a slash there too,
/// as the animation reader writes its paths with the system's separator.
bool HasPrefix(const std::string& name, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (name.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        char c = name[i];
#ifdef _WIN32
        if (c == '\\')
            c = '/';
#endif
        if (c != prefix[i])
            return false;
    }
    return true;
}
} // namespace

std::string MediaRoot::Resolve(const std::string& name)
{
    if (s_root.empty() || !HasPrefix(name, NamePrefix))
        return name;
    return s_root + '/' + name.substr(std::strlen(NamePrefix));
}

} // namespace vorn
