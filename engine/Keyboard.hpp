#ifndef VORN_KEYBOARD_HPP
#define VORN_KEYBOARD_HPP

#include "engine/BaseInput.hpp"

#include <map>

namespace vorn
{

/// Key states and the last key pressed. Registers itself with EventManager for KeyPressed and
/// KeyReleased. A pressed key reads 2 (held) at once; after its release 0 for one frame, then it
/// has no entry (-1).
class Keyboard : public BaseInput
{
public:
    Keyboard();

    void OnEvent(const sf::Event& event) override;
    /// 0 entries go, 1 becomes 2, -1 becomes 0, 2 stays.
    void Update() override;

    /// The state of key (an sf::Keyboard::Key), -1 when it has no entry.
    int KeyState(int key) const;
    /// Key code of the most recent KeyPressed; -1 before the first.
    int GetLastKey() const { return m_lastKey; }
    /// Modifier flags of the most recent key event.
    bool IsShift() const { return m_shift; }
    bool IsAlt() const { return m_alt; }
    bool IsControl() const { return m_control; }

private:
    std::map<int, int> m_keyStates;
    int m_lastKey = -1;
    bool m_shift = false;
    bool m_alt = false;
    bool m_control = false;
};

} // namespace vorn

#endif
