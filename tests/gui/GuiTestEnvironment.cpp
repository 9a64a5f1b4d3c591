#include "GuiTestEnvironment.hpp"

#include "engine/DataManager.hpp"
#include "gui/PlayerFiles.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Network/TcpListener.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

fs::path g_runFolder;
unsigned short g_port = 0;

class RunFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_previous = fs::current_path();
        const fs::path root = fs::temp_directory_path() / ("gg_gui_tests_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::create_directory_symlink(GREATGULP_MEDIA_DIR, root / "media");
        g_runFolder = root / "bin";
        fs::current_path(g_runFolder);
        // The player's files ("highscore") go to a data folder of this run, never to the real home.
        fs::create_directories(root / "data" / PlayerFiles::FolderName);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

        // A free loopback port, closed again: connecting to it is refused until a test listens.
        sf::TcpListener probe;
        if (probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) == sf::Socket::Done)
            g_port = probe.getLocalPort();
        probe.close();
        const std::string server = "127.0.0.1:" + std::to_string(g_port);
        ::setenv("GREATGULP_SERVER", server.c_str(), 1);
    }

    void TearDown() override
    {
        // The registry's sounds and musics must be gone before the audio library's own clean-up
        // runs at process exit, as in the game's shutdown.
        vorn::DataManager::Destroy();
        fs::current_path(m_previous);
        fs::remove_all(g_runFolder.parent_path());
    }

private:
    fs::path m_previous;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new RunFolderEnvironment);

} // namespace

namespace GuiTestEnvironment
{

const fs::path& RunFolder()
{
    return g_runFolder;
}

unsigned short ScoreServerPort()
{
    return g_port;
}

void RegisterSolidImage(const std::string& name, unsigned int width, unsigned int height, unsigned char red,
                        unsigned char green, unsigned char blue)
{
    sf::Image image;
    image.create(width, height, sf::Color(red, green, blue));
    const std::string file = (g_runFolder / ("solid_" + name + ".png")).string();
    image.saveToFile(file);
    vorn::DataManager::Instance()->LoadImage(name, file);
}

} // namespace GuiTestEnvironment
