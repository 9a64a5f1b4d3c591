/*
 * Turns key events into a map of states, in which a missing key reads as Up. Events write Held or
 * Released, and Update() then drops the Released entries. Code that cares about releases has to
 * look between event delivery and Update().
 */
#include "engine/Keyboard.hpp"

#include "engine/EventManager.hpp"

namespace vorn
{

Keyboard::Keyboard()
{
    EventManager* hub = EventManager::Instance();
    hub->RegisterObserver(sf::Event::KeyPressed, this);
    hub->RegisterObserver(sf::Event::KeyReleased, this);
}

void Keyboard::OnEvent(const sf::Event& event)
{
    if (event.type == sf::Event::KeyPressed)
    {
        // Keys go straight to held: there is no "pressed this frame" state for them.
        m_keyStates[event.key.code] = Held;
        m_lastKey = event.key.code;
    }
    else if (event.type == sf::Event::KeyReleased)
    {
        m_keyStates[event.key.code] = Released;
    }
    else
    {
        // Leaves before the modifiers are read, because event.key holds valid data only for key
        // events.
        return;
    }
    m_shift = event.key.shift;
    m_alt = event.key.alt;
    m_control = event.key.control;
}

void Keyboard::Update()
{
    for (auto entry = m_keyStates.begin(); entry != m_keyStates.end();)
    {
        int& state = entry->second;
        if (state == Released)
        {
            // erase() returns the following entry, so the loop must not increment again here.
            entry = m_keyStates.erase(entry);
            continue;
        }
        if (state == Pressed)
            state = Held;
        else if (state == Up)
            state = Released;
        ++entry;
    }
}

int Keyboard::KeyState(int key) const
{
    const auto found = m_keyStates.find(key);
    return found == m_keyStates.end() ? Up : found->second;
}

} // namespace vorn
