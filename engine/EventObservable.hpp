#ifndef VORN_EVENTOBSERVABLE_HPP
#define VORN_EVENTOBSERVABLE_HPP

#include "engine/EventObserver.hpp"

#include <map>
#include <vector>

namespace vorn
{

/// Hands events to the observers registered for their type (sf::Event::EventType value), first
/// registered first. Observers are not owned.
class EventObservable
{
public:
    EventObservable() = default;
    EventObservable(const EventObservable&) = delete;
    EventObservable& operator=(const EventObservable&) = delete;
    virtual ~EventObservable();

    /// Adds observer to the list of type. No duplicate check: registering twice means being told twice.
    void RegisterObserver(int type, EventObserver* observer);

    /// Takes every registration of observer out of every list (for observers that die before the hub).
    void RemoveObserver(EventObserver* observer);

    /// Calls OnEvent on each observer of the event's type. Observers registered meanwhile hear from
    /// the next event on.
    void Notify(const sf::Event& event);

    /// Forgets every registration; the observers themselves are untouched.
    void ClearObservers();

    /// How many registrations the type has.
    std::size_t ObserverCount(int type) const;

private:
    std::map<int, std::vector<EventObserver*>> m_observers;
};

} // namespace vorn

#endif
