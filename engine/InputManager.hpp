#ifndef VORN_INPUTMANAGER_HPP
#define VORN_INPUTMANAGER_HPP

#include "engine/Keyboard.hpp"
#include "engine/Mouse.hpp"

#include <memory>
#include <vector>

namespace vorn
{

/// Owns the keyboards and mice; its construction creates one of each (which register with the
/// event hub, creating it if needed). Read input through FirstMouse() / FirstKeyboard().
class InputManager
{
public:
    /// The manager, created on the first call.
    static InputManager* Instance();
    /// Deletes the manager with its devices; the next Instance() builds a fresh one.
    static void Destroy();
    /// True while the manager exists (asking does not create it).
    static bool Exists() { return s_instance != nullptr; }

    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;
    ~InputManager();

    /// Creates a device, appends it and returns its index.
    int AddKeyboard();
    int AddMouse();

    /// The first device of its kind; nullptr when there is none.
    Keyboard* FirstKeyboard();
    Mouse* FirstMouse();

    /// Ages the states of every keyboard, then of every mouse.
    void Update();

private:
    InputManager();

    static InputManager* s_instance;

    std::vector<std::unique_ptr<Keyboard>> m_keyboards;
    std::vector<std::unique_ptr<Mouse>> m_mice;
};

} // namespace vorn

#endif
