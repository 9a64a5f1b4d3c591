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

std::string MediaRoot::Resolve(const std::string& name)
{
    const std::size_t prefixLength = std::strlen(NamePrefix);
    if (s_root.empty() || name.compare(0, prefixLength, NamePrefix) != 0)
        return name;
    return s_root + '/' + name.substr(prefixLength);
}

} // namespace vorn
