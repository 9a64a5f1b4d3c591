// Fuzzes the reader of animation folders: the input becomes the folder's infoAnim file, next to two
// real frame images, and is read into an Animation that a player then runs through.
#include "engine/Animation.hpp"
#include "engine/AnimationPlayer.hpp"
#include "engine/SFMLManager.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sf::err().rdbuf(nullptr); // failed image loads are expected by the thousand
    char pattern[] = "/tmp/engine_infoanim_fuzzer-XXXXXX";
    const char* base = mkdtemp(pattern);
    if (!base)
        std::abort();
    g_folder = std::string(base) + "/anim";
    if (mkdir(g_folder.c_str(), 0700) != 0)
        std::abort();
    sf::Image image;
    image.create(3, 2, sf::Color::Magenta);
    image.setPixel(1, 1, sf::Color::White);
    image.saveToFile(g_folder + "/a.png");
    image.saveToFile(g_folder + "/b.bmp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string info = g_folder + "/infoAnim";
    std::FILE* file = std::fopen(info.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const vorn::Animation animation(g_folder);
    const int count = animation.GetFrameCount();
    for (int i = -1; i <= animation.GetLoadedFrameCount(); ++i)
    {
        animation.GetFrameTime(i);
        animation.GetFrameWidth(i);
        animation.GetFrameHeight(i);
    }

    // Play it both ways for a while, whatever the counts and times say.
    vorn::SFMLManager::Instance()->SetFrameDelta(0.05f);
    for (int reverse = 0; reverse < 2; ++reverse)
    {
        vorn::AnimationPlayer player(&animation);
        player.playing = true;
        player.reverse = reverse == 1;
        player.stopFrame = count > 2 ? count / 2 : -1;
        player.Restart();
        for (int step = 0; step < 64; ++step)
        {
            player.Advance();
            player.IsAtEnd();
        }
    }
    return 0;
}
