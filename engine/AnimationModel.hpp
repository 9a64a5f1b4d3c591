#ifndef VORN_ANIMATIONMODEL_HPP
#define VORN_ANIMATIONMODEL_HPP

#include "engine/Animation.hpp"

#include <map>
#include <memory>
#include <string>

namespace vorn
{

/// A named set of animations. Only the empty default model exists in the game; it is kept so that
/// the registry has a home for sets of animations.
class AnimationModel
{
public:
    /// The empty "DefaultAnimationModel".
    AnimationModel() = default;

    AnimationModel(const AnimationModel&) = delete;
    AnimationModel& operator=(const AnimationModel&) = delete;

    /// Takes ownership of the animation and files it under its name; false (and the animation is
    /// deleted) when the name is taken.
    bool AddAnimation(std::unique_ptr<Animation> animation);

    /// The animation of that name, or nullptr.
    const Animation* GetAnimation(const std::string& name) const;

    const std::string& GetName() const { return m_name; }
    unsigned int GetAnimationCount() const { return m_animationCount; }
    bool IsLoaded() const { return m_loaded; }

private:
    std::string m_name = "DefaultAnimationModel";
    std::map<std::string, std::unique_ptr<Animation>> m_animations;
    unsigned int m_animationCount = 0;
    bool m_loaded = false;
};

} // namespace vorn

#endif
