/*
 * Keeps one window, the mapping between it and a fixed 800x600 design space, and the clock
 * readings that frame deltas come from. CreateWindow goes through SetFullscreen, which opens the
 * window and ends in FitView. The viewport set there is what ToDesignX and ToDesignY read back, so
 * pointer and picture agree. StartFrameTimes sets the base that AdvanceFrameTimes measures from,
 * so it comes first.
 */
#include "engine/SFMLManager.hpp"

#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

#include <algorithm>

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
    // Pointers handed out earlier by Instance() or GetWindow() dangle from here on.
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

void SFMLManager::CreateWindow(bool fullscreen)
{
    // Replaces the window object, so an earlier GetWindow() pointer dies here; SetFullscreen alone
    // keeps the object.
    m_window = std::make_unique<sf::RenderWindow>();
    SetFullscreen(fullscreen);
}

void SFMLManager::SetFullscreen(bool fullscreen)
{
    sf::ContextSettings settings;
    settings.depthBits = 24;
    settings.stencilBits = 8;
    settings.antialiasingLevel = 0;
    settings.majorVersion = 2;
    settings.minorVersion = 0;

    if (!m_window)
        m_window = std::make_unique<sf::RenderWindow>();
    // Full screen and back gives the player the window as they had shaped and placed it.
    if (fullscreen && !m_fullscreen && m_window->isOpen())
    {
        // Read before create() replaces the window. Going full screen twice in a row skips this,
        // so the desktop's size never overwrites the player's.
        m_windowedSize = m_window->getSize();
        m_windowedPosition = m_window->getPosition();
    }
    // Worked out before m_fullscreen is overwritten, since it needs the old mode. A zero size
    // means no windowed shape was ever saved.
    const bool restoring = !fullscreen && m_fullscreen && m_windowedSize.x > 0 && m_windowedSize.y > 0;
    m_fullscreen = fullscreen;
    if (fullscreen)
        m_window->create(sf::VideoMode::getDesktopMode(), m_title, sf::Style::Fullscreen, settings);
    else if (restoring)
        m_window->create(sf::VideoMode(m_windowedSize.x, m_windowedSize.y, 32), m_title, sf::Style::Default, settings);
    else
        m_window->create(sf::VideoMode(static_cast<unsigned int>(m_width), static_cast<unsigned int>(m_height), 32),
                         m_title, sf::Style::Default, settings);
    if (restoring)
        m_window->setPosition(m_windowedPosition);
    // create() makes a new system window and resets its frame limit and view, so icon, limit and
    // view are all applied again after it.
    if (m_icon.getSize().x > 0)
        m_window->setIcon(m_icon.getSize().x, m_icon.getSize().y, m_icon.getPixelsPtr());
    m_window->setFramerateLimit(static_cast<unsigned int>(m_frameRateLimit));
    FitView();
}

void SFMLManager::SetIcon(const sf::Image& icon)
{
    m_icon = icon;
    if (m_window && m_window->isOpen() && m_icon.getSize().x > 0)
        m_window->setIcon(m_icon.getSize().x, m_icon.getSize().y, m_icon.getPixelsPtr());
}

sf::FloatRect SFMLManager::LetterboxArea(float windowWidth, float windowHeight, float designWidth, float designHeight)
{
    if (windowWidth <= 0.f || windowHeight <= 0.f)
        return sf::FloatRect(0.f, 0.f, windowWidth, windowHeight);
    // The tighter side decides. A 1600x900 window gives min(2, 1.5) = 1.5, so the area is 1200x900
    // with bars 200 wide at left and right.
    const float scale = std::min(windowWidth / designWidth, windowHeight / designHeight);
    const float width = designWidth * scale;
    const float height = designHeight * scale;
    return sf::FloatRect((windowWidth - width) / 2.f, (windowHeight - height) / 2.f, width, height);
}

void SFMLManager::FitView()
{
    if (!m_window)
        return;
    const sf::Vector2u size = m_window->getSize();
    const float width = static_cast<float>(size.x);
    const float height = static_cast<float>(size.y);
    // A window without area keeps its old view, which avoids dividing by zero below.
    if (width <= 0.f || height <= 0.f)
        return;
    const sf::FloatRect area = LetterboxArea(width, height, 800.f, 600.f);
    sf::View view(sf::FloatRect(0.f, 0.f, 800.f, 600.f));
    // SFML viewports are fractions of the window: the 1600x900 case gives left 0.125, top 0, width
    // 0.75, height 1.
    view.setViewport(sf::FloatRect(area.left / width, area.top / height, area.width / width, area.height / height));
    m_window->setView(view);
}

float SFMLManager::ToDesignX(float x) const
{
    if (!m_window || m_window->getSize().x == 0)
        return x;
    // Through the area the picture is drawn in, so that the pointer meets what it is over.
    const sf::View& view = m_window->getView();
    const sf::IntRect area = m_window->getViewport(view);
    if (area.width <= 0)
        return x;
    // At 1600x900, x = 800 gives (800 - 200) / 1200 * 800 = 400, the middle of the design; the
    // last term adds the view's left edge, 0 here.
    return (x - static_cast<float>(area.left)) / static_cast<float>(area.width) * view.getSize().x
           + (view.getCenter().x - view.getSize().x / 2.f);
}

float SFMLManager::ToDesignY(float y) const
{
    if (!m_window || m_window->getSize().y == 0)
        return y;
    const sf::View& view = m_window->getView();
    const sf::IntRect area = m_window->getViewport(view);
    if (area.height <= 0)
        return y;
    return (y - static_cast<float>(area.top)) / static_cast<float>(area.height) * view.getSize().y
           + (view.getCenter().y - view.getSize().y / 2.f);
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
    // Previous takes over whatever SkipTime added to current: at 10 s with 2 s skipped, a frame at
    // 12.02 s has a delta of 0.02.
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
    // The real clock ran on while frozen, so the next reading can jump away from the frozen time.
    m_clockFrozen = false;
}

} // namespace vorn
