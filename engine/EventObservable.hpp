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
    /// Safe during dispatch, even from another observer: a removed observer is not called again,
    /// and may be deleted as soon as this returns.
    void RemoveObserver(EventObserver* observer);

    /// Calls OnEvent on each observer of the event's type. Observers registered meanwhile hear from
    /// the next event on.
    void Notify(const sf::Event& event);

    /// Forgets every registration; the observers themselves are untouched. Safe during dispatch.
    void ClearObservers();

    /// How many registrations the type has.
    std::size_t ObserverCount(int type) const;

private:
    /// Erases the entries blanked by removals made during dispatch.
    void DropBlankedEntries();

    std::map<int, std::vector<EventObserver*>> m_observers;
    /// How many Notify calls are under way (observers may notify in turn).
    int m_dispatchDepth = 0;
};

} // namespace vorn

#endif
