#include "engine/EventManager.hpp"

#include "engine/SFMLManager.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>

namespace vorn
{

EventManager* EventManager::s_instance = nullptr;

EventManager* EventManager::Instance()
{
    if (!s_instance)
        s_instance = new EventManager();
    return s_instance;
}

void EventManager::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

EventManager::~EventManager() = default;

void EventManager::PollEvents()
{
    sf::RenderWindow* window = SFMLManager::Instance()->GetWindow();
    if (!window)
        return;
    // The event that ended a wait (WaitForEvent) comes first, in its order.
    std::vector<sf::Event> kept;
    kept.swap(m_kept);
    for (const sf::Event& event : kept)
        PushEvent(event);
    sf::Event event;
    while (window->pollEvent(event))
        PushEvent(event);
}

bool EventManager::WaitForEvent(float seconds, float lookEvery)
{
    sf::RenderWindow* window = SFMLManager::Instance()->GetWindow();
    if (!window || !m_kept.empty())
        return !m_kept.empty();
    // SFML 2.5 has no wait with a time limit: a look every few milliseconds costs next to nothing,
    // where a frame drawn costs a great deal.
    const sf::Clock waited;
    sf::Event event;
    while (window->isOpen())
    {
        if (window->pollEvent(event))
        {
            m_kept.push_back(event);
            return true;
        }
        const float left = seconds - waited.getElapsedTime().asSeconds();
        if (left <= 0.f)
            break;
        sf::sleep(sf::seconds(std::min(left, lookEvery)));
    }
    return false;
}

void EventManager::PushEvent(const sf::Event& event)
{
    // Recorded before dispatch, so an observer that reads the frame's list finds this event there.
    m_frameEvents.push_back(event);
    Notify(event);
}

} // namespace vorn
