#ifndef VORN_BASEINPUT_HPP
#define VORN_BASEINPUT_HPP

#include "engine/EventObserver.hpp"

namespace vorn
{

/// An input device that turns events into states readable all frame long.
///
/// States: 1 pressed this frame, 2 held, 0 released this frame, -1 up (or no entry).
class BaseInput : public EventObserver
{
public:
    static constexpr int Released = 0;
    static constexpr int Pressed = 1;
    static constexpr int Held = 2;
    static constexpr int Up = -1;

    /// Takes its registrations out of the event hub, if the hub still exists.
    ~BaseInput() override;

    /// Ages last frame's states; called once per frame before the frame's events are dispatched.
    virtual void Update() = 0;
};

} // namespace vorn

#endif
