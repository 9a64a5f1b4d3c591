#include "app/SoundCheck.hpp"

#include "app/MediaLocator.hpp"
#include "engine/DataManager.hpp"
#include "engine/FilePath.hpp"
#include "engine/MediaRoot.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <iostream>
#include <vector>

namespace
{
struct Cue
{
    float at; // seconds from the music's start
    const char* sound;
};

const char* const SoundFiles[][2] = {
    {"boutoncancel", "../media/sounds/bouton1.wav"},       {"boutonvalidate", "../media/sounds/bouton2.wav"},
    {"BigIsEating", "../media/sounds/grosmonstre.wav"},    {"LittleIsCatching", "../media/sounds/monstreguerrier.wav"},
    {"AgaIsCatching", "../media/sounds/petitmonstre.wav"},
};

// The music alone for its first 4 s (the listening test measures what lies above it there), then
// each effect alone, then all of them together over the music twice.
const Cue Cues[] = {
    {4.0f, "boutoncancel"},    {4.8f, "boutonvalidate"}, {5.6f, "BigIsEating"},       {7.6f, "LittleIsCatching"},
    {8.4f, "AgaIsCatching"},   {10.0f, "BigIsEating"},   {10.0f, "LittleIsCatching"}, {10.0f, "AgaIsCatching"},
    {10.0f, "boutonvalidate"}, {11.5f, "BigIsEating"},   {11.5f, "LittleIsCatching"}, {11.5f, "AgaIsCatching"},
    {11.5f, "boutoncancel"},
};
} // namespace

int SoundCheck::Run(std::ostream& out, std::ostream& err)
{
    const MediaLocator locator = MediaLocator::ForThisProgram();
    const auto media = locator.Find();
    if (!media)
    {
        err << locator.NotFoundMessage() << std::endl;
        return 2;
    }
    vorn::MediaRoot::Set(vorn::FilePath::ToUtf8(*media));
    vorn::DataManager* data = vorn::DataManager::Instance();
    bool loaded = data->LoadMusic("menu", "../media/sounds/menu.ogg");
    for (const auto& file : SoundFiles)
        loaded = data->LoadSound(file[0], file[1]) && loaded;
    if (!loaded)
    {
        err << "The sound check cannot load the menu music and the sound effects of " << vorn::FilePath::ToUtf8(*media)
            << std::endl;
        vorn::DataManager::Destroy();
        return 2;
    }

    out << "Sound check: the menu music for " << Seconds << " s, with the sound effects over it" << std::endl;
    sf::Music* music = data->GetMusic("menu");
    music->play();
    const sf::Clock clock;
    std::size_t next = 0;
    while (clock.getElapsedTime().asSeconds() < Seconds)
    {
        while (next < std::size(Cues) && clock.getElapsedTime().asSeconds() >= Cues[next].at)
        {
            // Several cues of one sound at once would restart it: each sound plays once a moment.
            data->GetSound(Cues[next].sound)->play();
            ++next;
        }
        sf::sleep(sf::milliseconds(2));
    }
    music->stop();
    // The sounds and musics go before the audio library's own clean-up at exit.
    vorn::DataManager::Destroy();
    return 0;
}
