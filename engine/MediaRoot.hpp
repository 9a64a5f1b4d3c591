#ifndef VORN_MEDIAROOT_HPP
#define VORN_MEDIAROOT_HPP

#include <string>

namespace vorn
{

/// Where the media tree lives. The game names its files as its run folder sees them,
/// "../media/Sprite/gui/main/background.png"; once a root is set, the resource registry reads
/// those names from "<root>/Sprite/gui/main/background.png", wherever the program was started.
/// Without a root (the default) names are used as given, relative to the working directory.
class MediaRoot
{
public:
    /// The prefix that marks a name inside the media tree.
    static constexpr const char* NamePrefix = "../media/";

    /// The folder that holds the media tree's contents; an empty string goes back to names as given.
    static void Set(const std::string& folder);
    static const std::string& Get();

    /// The file that a name stands for: "<root>/<rest>" for "../media/<rest>" once a root is set,
    /// otherwise the name itself. Other names are never changed.
    static std::string Resolve(const std::string& name);

private:
    static std::string s_root;
};

} // namespace vorn

#endif
