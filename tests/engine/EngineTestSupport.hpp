#ifndef GREATGULP_TESTS_ENGINE_SUPPORT_HPP
#define GREATGULP_TESTS_ENGINE_SUPPORT_HPP

#include <SFML/Graphics/Color.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{

/// A folder under the system's temporary directory, removed with everything in it at scope end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Path of a child, as a string.
    std::string Child(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

/// Writes text (bytes as given) to the file, creating its folder.
void WriteFile(const std::string& path, const std::string& text);

/// Writes a width x height PNG filled with fill.
void WritePng(const std::string& path, unsigned int width, unsigned int height, const sf::Color& fill);

/// One frame of a generated animation folder.
struct FrameRecipe
{
    unsigned int width = 4;
    unsigned int height = 4;
    sf::Color fill = sf::Color::Red;
    int milliseconds = 100;
};

/// Creates folder with one PNG per frame ("f0.png", ...) and an infoAnim listing them, no transparent
/// colour. Returns the folder path.
std::string MakeAnimationFolder(const std::string& folder, const std::vector<FrameRecipe>& frames, int loops);

/// Takes every engine singleton down, so that the next test starts afresh.
void ResetEngine();

} // namespace testsupport

#endif
