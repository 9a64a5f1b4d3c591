#include "engine/BaseInput.hpp"

#include "engine/EventManager.hpp"

namespace vorn
{

BaseInput::~BaseInput()
{
    // The hub would otherwise keep pointing at a dead device.
    if (EventManager::Exists())
        EventManager::Instance()->RemoveObserver(this);
}

} // namespace vorn
