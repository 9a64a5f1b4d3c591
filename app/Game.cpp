#include "app/Game.hpp"

#include "engine/DataManager.hpp"
#include "engine/EventManager.hpp"
#include "engine/FilePath.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/GameManager.hpp"
#include "game/SettingsFile.hpp"
#include "game/Map.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CPhysics_Mgr.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

Game* Game::s_instance = nullptr;

Game* Game::Instance()
{
    if (!s_instance)
        s_instance = new Game();
    return s_instance;
}

void Game::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

Game::Game()
{
    // The title only takes effect because the window does not exist yet.
    vorn::SFMLManager::Instance()->SetTitle("The Great Gulp");
    vorn::EventManager::Instance()->RegisterObserver(sf::Event::Closed, this);
    vorn::EventManager::Instance()->RegisterObserver(sf::Event::Resized, this);
    vorn::EventManager::Instance()->RegisterObserver(sf::Event::KeyPressed, this);
    try
    {
        // Later steps find the earlier singletons in place: the order matters.
        vorn::SFMLManager::Instance();
        vorn::InputManager::Instance();
        vorn::EventManager::Instance();
        vorn::DataManager* data = vorn::DataManager::Instance();
        CPhysics_Mgr::Instance();
        CPhysics_Datas_Mgr::Instance();

        // A missing file leaves its name unregistered; look-ups then give the silent default.
        data->LoadMusic("menu", "../media/sounds/menu.ogg");
        data->LoadMusic("gameover", "../media/sounds/gameover.ogg");
        data->LoadSound("boutoncancel", "../media/sounds/bouton1.wav");
        data->LoadSound("boutonvalidate", "../media/sounds/bouton2.wav");
        data->LoadSound("BigIsEating", "../media/sounds/grosmonstre.wav");
        data->LoadSound("LittleIsCatching", "../media/sounds/monstreguerrier.wav");
        data->LoadSound("AgaIsCatching", "../media/sounds/petitmonstre.wav");

        GameManager::Instance().SetState(GameManager::MainMenu);

        vorn::SFMLManager::Instance()->CreateWindow(StartsFullscreen());
        m_window = vorn::SFMLManager::Instance()->GetWindow();
        ShowIcon(*data);
    }
    catch (...)
    {
        // No Game will exist: the hub must not keep pointing at this one.
        if (vorn::EventManager::Exists())
            vorn::EventManager::Instance()->RemoveObserver(this);
        throw;
    }
}

void Game::ShowIcon(vorn::DataManager& data)
{
    if (!data.HasImage(IconName) && !data.LoadImage(IconName, IconFile))
    {
        std::cout << "Error while loading the window icon!" << std::endl;
        return;
    }
    // Kept by the render manager, which shows it again on a window opened anew.
    vorn::SFMLManager::Instance()->SetIcon(data.GetImage(IconName)->GetPixels());
}

Game::~Game()
{
    // The creatures and the scene's drawables point at images of the resource registry: they go
    // before it. The static singletons stay until process exit; they only let go of what they hold.
    GameManager::Instance().ClearCreatures();
    Map::Instance()->ReleaseDrawables();
    CPhysics_Datas_Mgr::Instance().ReleaseAll();
    vorn::InputManager::Destroy();
    vorn::EventManager::Destroy();
    vorn::DataManager::Destroy();
    vorn::SFMLManager::Destroy();
    m_window = nullptr;
}

void Game::Run()
{
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    render->StartFrameTimes();
    sf::Clock frameClock;

    int quietFrames = 0;
    while (m_window && m_window->isOpen())
    {
        BeginFrame();
        GameManager::Instance().Update(render->GetFrameDelta());
        m_window->display();
        vorn::EventManager* hub = vorn::EventManager::Instance();
        quietFrames = hub->GetFrameEvents().empty() ? quietFrames + 1 : 0;
        hub->ClearFrameEvents();

        // Every frame lasts at least the budget; a slow frame is not followed by any sleep.
        const float spent = frameClock.getElapsedTime().asSeconds();
        if (spent < FrameBudget)
            sf::sleep(sf::seconds(FrameBudget - spent));
        // What an input changes shows in the frame it comes in and in the next (a press lights a
        // button for one frame, the button states age): only then is the picture the last one.
        if (quietFrames >= QuietFramesBeforeWaiting)
            WaitWhileStill();
        frameClock.restart();
    }
}

void Game::WaitWhileStill()
{
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    // Tests drive the frames by hand on a clock of their own: nothing waits there.
    if (render->IsClockFrozen())
        return;
    GameManager& game = GameManager::Instance();
    // The picture is drawn again now and then all the same: a window that was covered gets it back.
    const float still = std::min(game.StillFor(), LongestWait);
    if (still <= 0.f)
        return;
    const float before = render->GetElapsedTime();
    vorn::EventManager::Instance()->WaitForEvent(still, FrameBudget);
    const float waited = render->GetElapsedTime() - before;
    game.PassStillTime(waited);
    render->SkipTime(waited);
}

bool Game::BeginFrame()
{
    vorn::SFMLManager::Instance()->AdvanceFrameTimes();
    // Last frame's states age before this frame's events set new ones.
    vorn::InputManager::Instance()->Update();
    vorn::EventManager::Instance()->PollEvents();
    // The loading screen draws over the previous frame's image.
    if (m_window && GameManager::Instance().GetPreviousState() != GameManager::Loading)
        m_window->clear(sf::Color(0, 0, 0, 255));
    return true;
}

void Game::OnEvent(const sf::Event& event)
{
    if (event.type == sf::Event::Closed)
        GameManager::Instance().SetState(GameManager::Quit);
    else if (event.type == sf::Event::Resized)
        vorn::SFMLManager::Instance()->FitView();
    else if (event.type == sf::Event::KeyPressed && IsFullscreenKey(event.key))
        ToggleFullscreen();
}

bool Game::IsFullscreenKey(const sf::Event::KeyEvent& key)
{
    return key.code == sf::Keyboard::F11 || (key.code == sf::Keyboard::Return && key.alt);
}

void Game::ToggleFullscreen()
{
    if (!m_window)
        return;
    GameManager::Instance().SetFullscreen(!vorn::SFMLManager::Instance()->IsFullscreen());
}

bool Game::StartsFullscreen()
{
    // Read before the game flow loads the settings (when it leaves its start state), since the
    // window opens first; a damaged file is reported then, once.
    std::ifstream in(vorn::FilePath::FromUtf8(SettingsFile::Path()), std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SettingsFile settings;
    return settings.LoadFromBytes(bytes) && settings.fullscreen;
}
