/*
 * Steps the game's singletons by hand, one fixed time step per frame. BringUpOnce creates them and
 * shows the menu; RunFrame then needs them and their window.
 */
#include "BenchGame.hpp"

#include "engine/DataManager.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/GameManager.hpp"
#include "physics/MathsManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <filesystem>

namespace benchgame
{

void RunFrame(bool present)
{
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    // Set before the updates, so code reading the manager's delta gets the same step that
    // GameManager receives.
    render->SetFrameDelta(FrameTime);
    vorn::InputManager::Instance()->Update();
    render->GetWindow()->clear();
    GameManager::Instance().Update(FrameTime);
    if (present)
        render->GetWindow()->display();
}

void BringUpOnce()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    // The process's own folder becomes the working directory, wherever it was started.
    std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path());
    MathsManager::Instance();
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    render->FreezeClock(1000.f);
    render->SetTitle("The Great Gulp");
    render->CreateWindow();
    vorn::InputManager::Instance();
    vorn::DataManager::Instance();
    GameManager::Instance().SetState(GameManager::MainMenu);
    RunFrame(true);
}

} // namespace benchgame
