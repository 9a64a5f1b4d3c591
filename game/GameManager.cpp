#include "game/GameManager.hpp"

#include "engine/SFMLManager.hpp"

GameManager& GameManager::Instance()
{
    static GameManager instance;
    return instance;
}

void GameManager::Update(float)
{
    if (m_state != m_previousState)
    {
        m_previousState = m_state;
        return;
    }
    if (m_state == Quit)
        vorn::SFMLManager::Instance()->GetWindow()->close();
}

void GameManager::SetState(int next)
{
    m_state = next;
}
