#ifndef VORN_ANIMATIONFRAME_HPP
#define VORN_ANIMATIONFRAME_HPP

#include "engine/Image.hpp"

#include <memory>
#include <string>

namespace vorn
{

/// One frame of an animation folder, as read from its infoAnim line, with its picture. Owned by its
/// Animation; what play knows of it (time, size, mask) is the animation's timing.
struct AnimationFrame
{
    /// Folder path, the directory separator and the image file name, as named by the game (a media
    /// name is read through MediaRoot).
    std::string path;
    /// The colour made transparent, each component -1 when there is none.
    int red = -1;
    int green = -1;
    int blue = -1;
    /// The frame's picture; nullptr when it failed to load.
    std::unique_ptr<Image> image;
};

} // namespace vorn

#endif
