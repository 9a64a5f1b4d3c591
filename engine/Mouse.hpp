#ifndef VORN_MOUSE_HPP
#define VORN_MOUSE_HPP

#include "engine/BaseInput.hpp"

#include <map>
#include <set>

namespace vorn
{

/// Button states and the pointer position in window pixels (pass it through
/// SFMLManager::ToDesignX/Y for design space). Registers itself with EventManager for
/// MouseButtonPressed, MouseButtonReleased and MouseMoved. A click reads 1 for one frame, 2 while
/// held, 0 in the frame of the release, -1 the frame after, then has no entry (-1).
///
/// A press is always seen: when its release arrives in the same frame (a touchpad tap, a very quick
/// click), the button reads 1 for that frame and the release takes effect in the next one.
class Mouse : public BaseInput
{
public:
    Mouse();

    void OnEvent(const sf::Event& event) override;
    /// -1 entries go, 1 becomes 2 (or 0 when its release is waiting), 0 becomes -1, 2 stays.
    void Update() override;

    /// The state of button (0 is the left one), -1 when it has no entry.
    int ButtonState(int button) const;

    /// Pointer position of the last MouseMoved; (0, 0) before the first.
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    /// The position before the last MouseMoved.
    float GetPreviousX() const { return m_previousX; }
    float GetPreviousY() const { return m_previousY; }

private:
    std::map<int, int> m_buttonStates;
    /// Buttons released in the frame of their press; their release shows in the next frame.
    std::set<int> m_deferredReleases;
    float m_x = 0.f;
    float m_y = 0.f;
    float m_previousX = 0.f;
    float m_previousY = 0.f;
};

} // namespace vorn

#endif
