/*
 * Supplies the engine tests with temporary folders, generated pictures and animations, and a way
 * to drop the engine's singletons. A test makes a folder, writes below it and loads the result
 * through the engine. MakeAnimationFolder builds on the two writers, which create parent folders
 * as needed.
 */
#include "EngineTestSupport.hpp"

#include "engine/DataManager.hpp"
#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"

#include <SFML/Graphics/Image.hpp>

#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport
{

TempFolder::TempFolder()
{
    std::random_device seed;
    std::mt19937_64 generator(seed());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = std::filesystem::temp_directory_path() / ("vorn-test-" + std::to_string(generator()));
        // Returns false if the folder already exists, so only a folder made here is adopted. That
        // matters because the destructor deletes everything in it.
        if (std::filesystem::create_directory(candidate))
        {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder()
{
    // The overload with an error code reports a failed removal here, not by an exception out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void WritePng(const std::string& path, unsigned int width, unsigned int height, const sf::Color& fill)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    sf::Image image;
    image.create(width, height, fill);
    if (!image.saveToFile(path))
        throw std::runtime_error("cannot write " + path);
}

std::string MakeAnimationFolder(const std::string& folder, const std::vector<FrameRecipe>& frames, int loops)
{
    std::string info = "FILES: " + std::to_string(frames.size()) + "\nLOOPS: " + std::to_string(loops) + "\n";
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const std::string name = "f" + std::to_string(i) + ".png";
        WritePng(folder + "/" + name, frames[i].width, frames[i].height, frames[i].fill);
        // A first frame of 100 ms gives "f0.png -1 -1 -1 100".
        info += name + " -1 -1 -1 " + std::to_string(frames[i].milliseconds) + "\n";
    }
    WriteFile(folder + "/infoAnim", info);
    return folder;
}

void ResetEngine()
{
    // Goes before the event manager, where its devices are registered as observers and have to be
    // taken out.
    vorn::InputManager::Destroy();
    vorn::EventManager::Destroy();
    vorn::DataManager::Destroy();
    vorn::SFMLManager::Destroy();
}

} // namespace testsupport
