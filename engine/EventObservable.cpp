#include "engine/EventObservable.hpp"

#include <algorithm>

namespace vorn
{

EventObservable::~EventObservable()
{
    ClearObservers();
}

void EventObservable::RegisterObserver(int type, EventObserver* observer)
{
    m_observers[type].push_back(observer);
}

void EventObservable::RemoveObserver(EventObserver* observer)
{
    for (auto& entry : m_observers)
    {
        auto& list = entry.second;
        list.erase(std::remove(list.begin(), list.end(), observer), list.end());
    }
}

void EventObservable::Notify(const sf::Event& event)
{
    const auto found = m_observers.find(static_cast<int>(event.type));
    if (found == m_observers.end())
        return;
    // A snapshot, so that an observer may register others (or remove itself) while being told.
    const std::vector<EventObserver*> observers = found->second;
    for (EventObserver* observer : observers)
        observer->OnEvent(event);
}

void EventObservable::ClearObservers()
{
    m_observers.clear();
}

std::size_t EventObservable::ObserverCount(int type) const
{
    const auto found = m_observers.find(type);
    return found == m_observers.end() ? 0 : found->second.size();
}

} // namespace vorn
