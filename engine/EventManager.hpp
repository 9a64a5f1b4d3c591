#ifndef VORN_EVENTMANAGER_HPP
#define VORN_EVENTMANAGER_HPP

#include "engine/EventObservable.hpp"

#include <vector>

namespace vorn
{

/// The event hub: once per frame drains the window's events, keeps a copy of each in the frame's
/// list and hands each to its observers.
class EventManager : public EventObservable
{
public:
    /// The hub, created on the first call.
    static EventManager* Instance();
    /// True while the hub exists (asking does not create it).
    static bool Exists() { return s_instance != nullptr; }
    /// Deletes the hub and every registration; the next Instance() builds a fresh one.
    static void Destroy();

    ~EventManager() override;

    /// Drains SFMLManager's window (nothing without a window) and dispatches every event, the one
    /// WaitForEvent kept first.
    void PollEvents();

    /// Sleeps until the window has an event or `seconds` have passed, looking every
    /// `lookEvery` seconds; the event is kept for the next PollEvents, which dispatches it. True
    /// when an event came. For a frame loop whose picture does not change: it draws nothing until
    /// there is something new to draw. Returns at once without a window.
    bool WaitForEvent(float seconds, float lookEvery);

    /// Records the event in the frame's list and dispatches it, as if drained from the window.
    /// PollEvents uses it for every event; tests feed events through it.
    void PushEvent(const sf::Event& event);

    /// This frame's events in arrival order.
    const std::vector<sf::Event>& GetFrameEvents() const { return m_frameEvents; }

    /// Empties the frame's list; the frame loop calls it after the frame is drawn.
    void ClearFrameEvents() { m_frameEvents.clear(); }

private:
    EventManager() = default;

    static EventManager* s_instance;

    std::vector<sf::Event> m_frameEvents;
    /// Taken from the window by WaitForEvent, not dispatched yet.
    std::vector<sf::Event> m_kept;
};

} // namespace vorn

#endif
