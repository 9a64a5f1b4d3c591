#ifndef GREATGULP_MEDIALOCATOR_HPP
#define GREATGULP_MEDIALOCATOR_HPP

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// Finds the game's media tree at start-up, so that the game runs from any working directory.
/// The places, in order:
/// 1. $GREATGULP_DATA/media, when the variable is set (a folder holding media/);
/// 2. on Windows, <folder of the executable>/media, the unzipped or installed game; then
///    <folder of the executable>/../media, the build tree;
/// 3. <prefix>/share/games/greatgulp/media, the installed data folder, with the prefix taken first
///    from where the executable stands (<prefix>/games/greatgulp, so an unpacked or moved
///    installation still finds its data), then from the prefix the game was configured with.
/// A place holds the tree when its picture and sound folders are there; single files missing
/// inside it are reported later, by whoever loads them.
class MediaLocator
{
public:
    /// dataVariable is the value of GREATGULP_DATA (null when unset); the other two are folders.
    MediaLocator(const char* dataVariable, const std::filesystem::path& executableFolder,
                 const std::filesystem::path& configuredDataFolder);

    /// The locator of this process: its environment, its executable's folder and the configured prefix.
    static MediaLocator ForThisProgram();
    /// The folder of the running executable (symbolic links followed); empty when unknown.
    static std::filesystem::path ExecutableFolder();

    /// Every place looked at, in order, without repeats.
    const std::vector<std::filesystem::path>& Places() const { return m_places; }
    /// The first place that holds the media tree.
    std::optional<std::filesystem::path> Find() const;
    /// True when GREATGULP_DATA was given but holds no media tree.
    bool VariableMisses() const;
    /// The one line written when no place holds the tree.
    std::string NotFoundMessage() const;

    static bool HoldsMediaTree(const std::filesystem::path& folder);

private:
    void Add(const std::filesystem::path& place);

    std::vector<std::filesystem::path> m_places;
    bool m_fromVariable = false;
};

#endif
