/*
 * Builds a single owner of the input devices on demand and passes each frame's ageing on to them.
 * Construction adds one keyboard and one mouse, so the getters for the first device find one from
 * the start. Destroying the owner frees its devices with it.
 */
#include "engine/InputManager.hpp"

namespace vorn
{

InputManager* InputManager::s_instance = nullptr;

InputManager* InputManager::Instance()
{
    if (!s_instance)
        s_instance = new InputManager();
    return s_instance;
}

void InputManager::Destroy()
{
    delete s_instance;
    // Without this reset, Exists() would stay true and Instance() would hand out the deleted
    // object.
    s_instance = nullptr;
}

InputManager::InputManager()
{
    AddKeyboard();
    AddMouse();
}

InputManager::~InputManager() = default;

int InputManager::AddKeyboard()
{
    m_keyboards.push_back(std::make_unique<Keyboard>());
    return static_cast<int>(m_keyboards.size()) - 1;
}

int InputManager::AddMouse()
{
    m_mice.push_back(std::make_unique<Mouse>());
    return static_cast<int>(m_mice.size()) - 1;
}

Keyboard* InputManager::FirstKeyboard()
{
    return m_keyboards.empty() ? nullptr : m_keyboards.front().get();
}

Mouse* InputManager::FirstMouse()
{
    return m_mice.empty() ? nullptr : m_mice.front().get();
}

void InputManager::Update()
{
    for (auto& keyboard : m_keyboards)
        keyboard->Update();
    for (auto& mouse : m_mice)
        mouse->Update();
}

} // namespace vorn
