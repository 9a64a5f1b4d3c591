#include "engine/SFMLManager.hpp"

#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

namespace vorn
{

SFMLManager* SFMLManager::s_instance = nullptr;

SFMLManager* SFMLManager::Instance()
{
    if (!s_instance)
        s_instance = new SFMLManager();
    return s_instance;
}

void SFMLManager::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

SFMLManager::SFMLManager() = default;

SFMLManager::~SFMLManager() = default;

void SFMLManager::SetTitle(const std::string& title)
{
    // The title is only a setting for the window still to come.
    if (!m_window)
        m_title = title;
}

void SFMLManager::CreateWindow()
{
    sf::ContextSettings settings;
    settings.depthBits = 24;
    settings.stencilBits = 8;
    settings.antialiasingLevel = 0;
    settings.majorVersion = 2;
    settings.minorVersion = 0;

    m_window = std::make_unique<sf::RenderWindow>(
        sf::VideoMode(static_cast<unsigned int>(m_width), static_cast<unsigned int>(m_height), 32), m_title,
        sf::Style::Default, settings);
    m_window->setFramerateLimit(static_cast<unsigned int>(m_frameRateLimit));
}

float SFMLManager::ToDesignX(float x) const
{
    if (!m_window || m_window->getSize().x == 0)
        return x;
    return x / static_cast<float>(m_window->getSize().x) * 800.f;
}

float SFMLManager::ToDesignY(float y) const
{
    if (!m_window || m_window->getSize().y == 0)
        return y;
    return y / static_cast<float>(m_window->getSize().y) * 600.f;
}

float SFMLManager::GetElapsedTime() const
{
    if (m_clockFrozen)
        return m_frozenTime;
    return m_clock.getElapsedTime().asSeconds();
}

void SFMLManager::StartFrameTimes()
{
    m_startTime = GetElapsedTime();
    m_previousFrameTime = m_startTime;
    m_currentFrameTime = m_startTime;
}

void SFMLManager::AdvanceFrameTimes()
{
    m_previousFrameTime = m_currentFrameTime;
    m_currentFrameTime = GetElapsedTime();
    m_frameDelta = m_currentFrameTime - m_previousFrameTime;
}

void SFMLManager::FreezeClock(float seconds)
{
    m_clockFrozen = true;
    m_frozenTime = seconds;
}

void SFMLManager::UnfreezeClock()
{
    m_clockFrozen = false;
}

} // namespace vorn
