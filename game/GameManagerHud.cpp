// The score display of GameManager: the score on the counter plate, the clock, and on the
// game-over screen the final score with its two parts.

#include "game/GameManager.hpp"

#include "engine/DataManager.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Text.hpp"
#include "game/Map.hpp"

#include <cstdio>

namespace
{
std::unique_ptr<vorn::Text> MakeText(const std::string& text)
{
    return std::make_unique<vorn::Text>(text, vorn::DataManager::Instance()->GetFont("DefaultFont"), 20.f,
                                        sf::Color(255, 255, 255, 255));
}

std::string Format(const char* format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void Draw(const sf::Drawable& drawable)
{
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        window->draw(drawable);
}

std::string Shown(const std::unique_ptr<vorn::Text>& text)
{
    return text ? text->getString().toAnsiString() : std::string();
}
} // namespace

void GameManager::UpdateHud()
{
    const int bonus = TimeBonus();
    if (m_state == GameOver)
    {
        // The game ended during this frame: the counter shows the final score.
        m_scoreText = MakeText(std::to_string(m_score + bonus));
        m_scoreLine = MakeText(Format("Score : %d", m_score));
        m_timeLine = MakeText(Format("Time : %d", bonus));
    }
    else
    {
        m_scoreText = MakeText(std::to_string(m_score));
    }
    const int seconds = static_cast<int>(m_elapsedTime);
    m_clockText = MakeText(std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60));
}

void GameManager::DrawHud()
{
    Map::Instance()->DrawCounter();

    const sf::FloatRect score = m_scoreText->getLocalBounds();
    m_scoreText->setPosition(static_cast<float>(400 - static_cast<int>(score.width) / 2), 30.f - score.height * 0.5f);
    if (m_state == GameOver)
    {
        m_scoreLine->setPosition(0.f, 50.f - m_scoreLine->getLocalBounds().height * 0.5f);
        m_timeLine->setPosition(0.f, 70.f - m_timeLine->getLocalBounds().height * 0.5f);
    }
    m_clockText->setPosition(0.f, 0.f);

    Draw(*m_scoreText);
    Draw(*m_clockText);
    if (m_state == GameOver)
    {
        Draw(*m_timeLine);
        Draw(*m_scoreLine);
    }
}

std::string GameManager::GetScoreText() const
{
    return Shown(m_scoreText);
}

std::string GameManager::GetClockText() const
{
    return Shown(m_clockText);
}

std::string GameManager::GetScoreLineText() const
{
    return Shown(m_scoreLine);
}

std::string GameManager::GetTimeLineText() const
{
    return Shown(m_timeLine);
}
