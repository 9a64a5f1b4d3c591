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
        break;
    case sf::Event::MouseButtonReleased:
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
        if (state == Pressed)
            state = Held;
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
