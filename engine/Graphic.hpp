#ifndef VORN_GRAPHIC_HPP
#define VORN_GRAPHIC_HPP

namespace vorn
{

/// A drawable that advances its own state (animation, steering, scrolling). Sprites, entities and
/// backgrounds call Update from their draw hook, so they advance when, and only when, drawn.
class Graphic
{
public:
    virtual ~Graphic() = default;

    /// Advances the drawable by SFMLManager's frame delta.
    virtual void Update() = 0;
};

} // namespace vorn

#endif
