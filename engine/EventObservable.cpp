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
        if (m_dispatchDepth > 0)
            std::replace(list.begin(), list.end(), observer, static_cast<EventObserver*>(nullptr));
        else
            list.erase(std::remove(list.begin(), list.end(), observer), list.end());
    }
}

void EventObservable::Notify(const sf::Event& event)
{
    const auto found = m_observers.find(static_cast<int>(event.type));
    if (found == m_observers.end())
        return;
    // The live list is walked by index: an observer removed meanwhile (and perhaps deleted) is
    // blanked out rather than erased, so it is never called; one registered meanwhile lies past
    // `count` and hears from the next event on.
    std::vector<EventObserver*>& observers = found->second;
    const std::size_t count = observers.size();
    ++m_dispatchDepth;
    for (std::size_t i = 0; i < count && i < observers.size(); ++i)
        if (EventObserver* observer = observers[i])
            observer->OnEvent(event);
    if (--m_dispatchDepth == 0)
        DropBlankedEntries();
}

void EventObservable::ClearObservers()
{
    if (m_dispatchDepth == 0)
    {
        m_observers.clear();
        return;
    }
    // Cleared while dispatching: the lists being walked must survive until the walk is over.
    for (auto& entry : m_observers)
        std::fill(entry.second.begin(), entry.second.end(), nullptr);
}

void EventObservable::DropBlankedEntries()
{
    for (auto& entry : m_observers)
    {
        auto& list = entry.second;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
}

std::size_t EventObservable::ObserverCount(int type) const
{
    const auto found = m_observers.find(type);
    if (found == m_observers.end())
        return 0;
    return static_cast<std::size_t>(
        std::count_if(found->second.begin(), found->second.end(), [](const EventObserver* o) { return o != nullptr; }));
}

} // namespace vorn
