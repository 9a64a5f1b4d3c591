#ifndef VORN_EVENTOBSERVER_HPP
#define VORN_EVENTOBSERVER_HPP

#include <SFML/Window/Event.hpp>

namespace vorn
{

/// Receives the window events of the types it registered for with EventManager.
class EventObserver
{
public:
    virtual ~EventObserver() = default;

    /// Called once for each event of a registered type, in the order events arrive.
    virtual void OnEvent(const sf::Event& event) = 0;
};

} // namespace vorn

#endif
