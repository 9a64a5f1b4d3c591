/*
 * Passes window events on to observers as they are drained, and collects them in a list that grows
 * until ClearFrameEvents empties it.
 */
#include "engine/EventManager.hpp"

#include "engine/SFMLManager.hpp"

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
    sf::Event event;
    while (window->pollEvent(event))
        PushEvent(event);
}

void EventManager::PushEvent(const sf::Event& event)
{
    // Recorded before dispatch, so an observer that reads the frame's list finds this event there.
    m_frameEvents.push_back(event);
    Notify(event);
}

} // namespace vorn
