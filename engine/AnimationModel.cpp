/*
 * Stores each animation under its own name, the first holder keeping it.
 */
#include "engine/AnimationModel.hpp"

namespace vorn
{

bool AnimationModel::AddAnimation(std::unique_ptr<Animation> animation)
{
    if (!animation)
        return false;
    // Copied first, because the pointer is moved away in the same call that needs the name.
    const std::string name = animation->GetName();
    if (!m_animations.emplace(name, std::move(animation)).second)
        return false;
    ++m_animationCount;
    m_loaded = true;
    return true;
}

const Animation* AnimationModel::GetAnimation(const std::string& name) const
{
    const auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : found->second.get();
}

} // namespace vorn
