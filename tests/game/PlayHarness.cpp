#include "engine/FrameTable.hpp"
#include "PlayHarness.hpp"

#include "engine/DataManager.hpp"
#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/Random.hpp"
#include "engine/SFMLManager.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "gui/PlayerFiles.hpp"
#include "physics/MathsManager.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

fs::path g_runFolder;
float g_clock = 100.f;
bool g_clockHeld = false;
std::vector<sf::Event> g_pending;

/// One animation folder of `frames` plain pictures of w x h, each shown for 100 ms, with the four
/// corners of `corner` x `corner` pixels see-through, and the frame table the rules read beside it.
void WriteAnimation(const fs::path& folder, int frames, unsigned int w, unsigned int h, int loops,
                    unsigned int corner = 0)
{
    fs::create_directories(folder);
    vorn::FrameTable table;
    std::ofstream info(folder / "infoAnim");
    info << "# SYNTAX:\n# the filename of the image\n# the RGB values for transparency\n"
         << "# the time that the image will be displayed\n"
         << "FILES: " << frames << "\nLOOPS: " << loops << "\n";
    for (int i = 0; i < frames; ++i)
    {
        sf::Image picture;
        picture.create(w, h, sf::Color(static_cast<sf::Uint8>(60 * i), 120, 200));
        for (unsigned int y = 0; y < corner; ++y)
            for (unsigned int x = 0; x < corner; ++x)
                for (const sf::Vector2u at : {sf::Vector2u(x, y), sf::Vector2u(w - 1 - x, y),
                                              sf::Vector2u(x, h - 1 - y), sf::Vector2u(w - 1 - x, h - 1 - y)})
                    picture.setPixel(at.x, at.y, sf::Color::Transparent);
        const std::string file = "frame" + std::to_string(i) + ".png";
        picture.saveToFile((folder / file).string());
        info << file << " -1 -1 -1 100\n";
        table.Add({file, vorn::TransparentColour{}, vorn::OpacityMask(w, h, picture.getPixelsPtr())});
    }
    const std::vector<std::uint8_t> bytes = table.Encode();
    std::ofstream(folder / vorn::FrameTable::FileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WritePicture(const fs::path& file, unsigned int w, unsigned int h)
{
    fs::create_directories(file.parent_path());
    sf::Image picture;
    picture.create(w, h, sf::Color(90, 160, 60));
    picture.saveToFile(file.string());
}

/// A quiet tone of the given length, so that each level's music can be told apart by its length.
void WriteMusic(const fs::path& file, float seconds)
{
    fs::create_directories(file.parent_path());
    sf::OutputSoundFile out;
    if (!out.openFromFile(file.string(), 22050, 1))
        return;
    std::vector<sf::Int16> samples(static_cast<std::size_t>(22050 * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<sf::Int16>(800.0 * std::sin(static_cast<double>(i) * 0.05));
    out.write(samples.data(), samples.size());
}

/// The media tree the gameplay needs, with known sizes: warriors 40 x 60 (their corners of 10 x 10
/// see-through, so that a press can fall between pictures), Agas 40 x 40,
/// big eaters 160 x 160 (4 eating frames, 3 dying), the countdown 4 frames of 200 x 200.
void WriteMedia(const fs::path& media)
{
    for (const char* path : LoadingAnimationTable)
    {
        const std::string relative = std::string(path).substr(std::string("../media/").size());
        const fs::path folder = media / relative;
        const std::string name = folder.filename().string();
        if (name.rfind("guerrier_", 0) == 0)
            WriteAnimation(folder, 3, 40, 60, -1, 10);
        else if (name.rfind("aga_", 0) == 0)
            WriteAnimation(folder, 3, 40, 40, -1);
        else if (name.rfind("gros_", 0) == 0)
            WriteAnimation(folder, name.find("mange") != std::string::npos ? 4 : 3, 160, 160, -1);
        else if (name == "colere_debut")
            WriteAnimation(folder, 2, 100, 100, 1);
        else
            WriteAnimation(folder, 2, 100, 100, -1);
    }
    WriteAnimation(media / "Sprite/gui/ingame/AnimDebutPartie", 4, 200, 200, 1);
    WritePicture(media / "Sprite/gui/ingame/Compteur.png", 120, 40);
    WritePicture(media / "Sprite/gui/gameover/filtre_noir.png", 800, 600);
    for (const char* name :
         {"canyon_1", "canyon_2", "canyon_3", "canyon_4", "prairie_1", "prairie_2", "prairie_3", "prairie_4"})
        WritePicture(media / "background" / (std::string(name) + ".png"), 400, 300);
    for (int level = 1; level <= 3; ++level)
        WriteMusic(media / "sounds" / ("level" + std::to_string(level) + ".ogg"), 0.5f * static_cast<float>(level));
    WriteMusic(media / "sounds/menu.ogg", 0.25f);
    WriteMusic(media / "sounds/gameover.ogg", 0.25f);
    fs::create_directories(media / "fonts");
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (fs::exists(font))
        fs::copy_file(font, media / "fonts/DejaVuSans.ttf", fs::copy_options::overwrite_existing);
}

class PlayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_previous = fs::current_path();
        const fs::path root = fs::temp_directory_path() / ("gg_game_tests_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        WriteMedia(root / "media");
        g_runFolder = root / "bin";
        fs::current_path(g_runFolder);
        // A lost game saves the player's "highscore": into this run's data folder, not the real home.
        fs::create_directories(root / "data" / PlayerFiles::FolderName);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

        // The maths table seeds the random sequence with the calendar time when it is built:
        // build it now, so that the seeds the tests set are the last word.
        MathsManager::Instance();
        vorn::SFMLManager* render = vorn::SFMLManager::Instance();
        render->FreezeClock(g_clock);
        render->SetTitle("The Great Gulp");
        render->CreateWindow();
        vorn::InputManager::Instance();
        vorn::DataManager* data = vorn::DataManager::Instance();
        data->LoadMusic("menu", "../media/sounds/menu.ogg");
        data->LoadMusic("gameover", "../media/sounds/gameover.ogg");
    }

    void TearDown() override
    {
        PlayHarness::BackToMainMenu();
        // Take the engine down as the game does at exit: the musics must be gone before the
        // audio library's own clean-up runs, or OpenAL asserts at process exit.
        GameManager::Instance().ClearCreatures();
        vorn::InputManager::Destroy();
        vorn::EventManager::Destroy();
        vorn::DataManager::Destroy();
        vorn::SFMLManager::Destroy();
        fs::current_path(m_previous);
        fs::remove_all(g_runFolder.parent_path());
    }

private:
    fs::path m_previous;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PlayEnvironment);

sf::Event MouseButtonEvent(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    event.mouseButton.button = sf::Mouse::Left;
    return event;
}

} // namespace

namespace PlayHarness
{

const fs::path& RunFolder()
{
    return g_runFolder;
}

namespace
{
void OneFrame(float dt)
{
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    if (!g_clockHeld)
        g_clock += dt;
    render->FreezeClock(g_clock);
    render->SetFrameDelta(dt);
    vorn::InputManager::Instance()->Update();

    sf::RenderWindow* window = render->GetWindow();
    // Only the events the test queued count: whatever the virtual display sends is dropped.
    sf::Event ignored;
    while (window != nullptr && window->pollEvent(ignored))
    {
    }
    vorn::EventManager* hub = vorn::EventManager::Instance();
    const std::vector<sf::Event> events = std::move(g_pending);
    g_pending.clear();
    for (const sf::Event& event : events)
        hub->PushEvent(event);

    if (window != nullptr && GameManager::Instance().GetPreviousState() != GameManager::Loading)
        window->clear(sf::Color::Black);
    GameManager& game = GameManager::Instance();
    const std::uint32_t stepsBefore = game.GetStepCount();
    game.Update(dt);
    // A held clock: the anger clock (the steps played) is wound back by the steps of this frame.
    const std::uint32_t stepsAfter = game.GetStepCount();
    if (g_clockHeld && stepsAfter > stepsBefore)
        game.GetPlay()->AdvanceClock(-static_cast<float>(stepsAfter - stepsBefore) * GameManager::PlayStep);
    hub->ClearFrameEvents();
}

} // namespace

void Frame(float dt)
{
    // A frame longer than the loop's longest plays as several: play never catches up more than
    // MaxStepsPerFrame steps in one frame.
    const float longest = static_cast<float>(GameManager::MaxStepsPerFrame) * GameManager::PlayStep;
    while (dt > longest * 1.5f)
    {
        OneFrame(longest);
        dt -= longest;
    }
    OneFrame(dt);
}

void Frames(int n, float dt)
{
    for (int i = 0; i < n; ++i)
        Frame(dt);
}

void AdvanceClock(float seconds)
{
    g_clock += seconds;
    vorn::SFMLManager::Instance()->FreezeClock(g_clock);
}

void AdvancePlayClock(float seconds)
{
    GameManager::Instance().GetPlay()->AdvanceClock(seconds);
}

void HoldClock(bool held)
{
    g_clockHeld = held;
}

void MoveMouse(float x, float y)
{
    sf::Event event{};
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = static_cast<int>(x);
    event.mouseMove.y = static_cast<int>(y);
    g_pending.push_back(event);
}

void PressLeft()
{
    g_pending.push_back(MouseButtonEvent(sf::Event::MouseButtonPressed));
}

void ReleaseLeft()
{
    g_pending.push_back(MouseButtonEvent(sf::Event::MouseButtonReleased));
}

void BackToMainMenu()
{
    g_clockHeld = false;
    GameManager& game = GameManager::Instance();
    // The pointer leaves the field first: nothing is dropped on a big eater on the way out.
    MoveMouse(-100.f, -100.f);
    Frame();
    ReleaseLeft();
    Frame();
    if (game.GetState() == GameManager::Play)
    {
        if (game.GetPreviousState() != GameManager::Play)
            Frame();
        game.SetState(GameManager::GameOver);
    }
    if (game.GetState() == GameManager::GameOver && game.GetPreviousState() != GameManager::GameOver)
        Frame();
    game.SetState(GameManager::MainMenu);
    Frames(3);
}

void StartGame(int level, unsigned int seed)
{
    GameManager& game = GameManager::Instance();
    ASSERT_EQ(GameManager::MainMenu, game.GetPreviousState());
    game.SetNextSeed(seed);
    game.SetLevel(level);
    game.SetState(GameManager::Loading);
    ASSERT_GT(RunUntil([&] { return game.GetPreviousState() == GameManager::Play; }, 60), 0);
}

CBig& EaterAt(float x, float y)
{
    for (const std::unique_ptr<CBig>& eater : GameManager::Instance().GetPlay()->GetBigEaters())
        if (eater->position == sf::Vector2f(x, y))
            return *eater;
    ADD_FAILURE() << "no big eater at " << x << ", " << y;
    return *GameManager::Instance().GetPlay()->GetBigEaters().front();
}

void Carry(sf::Vector2f from, sf::Vector2f to)
{
    MoveMouse(from.x, from.y);
    PressLeft();
    Frame();
    MoveMouse(to.x, to.y);
    // The body follows the pointer in this frame, its sensor in the next one's physics step, and
    // the contacts of the sensor's new place are seen in the frame after.
    Frames(2);
}

void Drop(sf::Vector2f from, sf::Vector2f to)
{
    Carry(from, to);
    ReleaseLeft();
    Frame();
}

} // namespace PlayHarness

bool TwoEaterPlayTest::Alive(const CLittle* warrior) const
{
    for (const auto& each : game.GetPlay()->GetLittles())
        if (each.get() == warrior)
            return true;
    return false;
}
