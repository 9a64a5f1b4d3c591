/*
 * Tracks mouse buttons and the pointer from events, and ages the button states once per Update().
 * OnEvent() records presses and releases, while Update() moves each entry one step on towards
 * removal. A release that arrives while its press is still fresh is parked in a set, which
 * Update() empties as it ages that press.
 */
#include "engine/Mouse.hpp"

#include "engine/EventManager.hpp"

namespace vorn
{

Mouse::Mouse()
{
    EventManager* hub = EventManager::Instance();
    hub->RegisterObserver(sf::Event::MouseButtonPressed, this);
    hub->RegisterObserver(sf::Event::MouseButtonReleased, this);
    hub->RegisterObserver(sf::Event::MouseMoved, this);
}

void Mouse::OnEvent(const sf::Event& event)
{
    switch (event.type)
    {
    case sf::Event::MouseButtonPressed:
        m_buttonStates[event.mouseButton.button] = Pressed;
        // A new press cancels a waiting release: press, release, press before one Update() ends as
        // Held.
        m_deferredReleases.erase(event.mouseButton.button);
        break;
    case sf::Event::MouseButtonReleased:
        // A press not yet seen by a frame keeps its 1; the release waits for the next frame.
        if (ButtonState(event.mouseButton.button) == Pressed)
            m_deferredReleases.insert(event.mouseButton.button);
        else
            m_buttonStates[event.mouseButton.button] = Released;
        break;
    case sf::Event::MouseMoved:
        m_previousX = m_x;
        m_previousY = m_y;
        m_x = static_cast<float>(event.mouseMove.x);
        m_y = static_cast<float>(event.mouseMove.y);
        break;
    default:
        break;
    }
}

void Mouse::Update()
{
    for (auto entry = m_buttonStates.begin(); entry != m_buttonStates.end();)
    {
        int& state = entry->second;
        if (state == Up)
        {
            entry = m_buttonStates.erase(entry);
            continue;
        }
        // For a quick click, erase() returns 1 and the state goes from Pressed straight to
        // Released, then to Up on the next call.
        if (state == Pressed)
            state = m_deferredReleases.erase(entry->first) > 0 ? Released : Held;
        else if (state == Released)
            state = Up;
        ++entry;
    }
}

int Mouse::ButtonState(int button) const
{
    const auto found = m_buttonStates.find(button);
    return found == m_buttonStates.end() ? Up : found->second;
}

} // namespace vorn
