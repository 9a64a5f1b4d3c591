// Still screens of GameManager: how long the picture on screen stays as it is when nobody touches
// anything, so that the frame loop can wait instead of drawing the same picture again.

#include "game/GameManager.hpp"

#include "engine/SFMLManager.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/MenuScreens.hpp"

#include <algorithm>

float GameManager::StillFor() const
{
    // The frame that enters a state draws nothing of it: the next one must be drawn.
    if (m_enteredThisFrame || m_state != m_previousState)
        return 0.f;
    Gui_Manager& gui = Gui_Manager::Instance();
    float still = 0.f;
    if (m_state == MainMenu)
    {
        still = gui.StillFor();
        if (gui.GetCurrentScreen() == Gui_Manager::MainMenuScreen)
            still = std::min(still, std::max(DemoIdleSeconds - m_menuIdle, 0.f));
    }
    else if (m_state == GameOver && !m_watched)
        still = gui.StillFor();
    else if (m_state == Play && m_paused)
        // The pause screen changes only with the pointer (its lit buttons) and the keys.
        still = MenuScreens::NeverChanges;
    else
        return 0.f;
    // "Hints on" goes away by itself.
    const float now = vorn::SFMLManager::Instance()->GetElapsedTime();
    if (now <= m_hintsNoticeUntil)
        still = std::min(still, m_hintsNoticeUntil - now);
    return still;
}

void GameManager::PassStillTime(float seconds)
{
    if (m_state == MainMenu && m_previousState == MainMenu
        && Gui_Manager::Instance().GetCurrentScreen() == Gui_Manager::MainMenuScreen)
        m_menuIdle += seconds;
}
