#ifndef VORN_ANIMATIONFRAME_HPP
#define VORN_ANIMATIONFRAME_HPP

#include "engine/Image.hpp"
#include "engine/OpacityMask.hpp"

#include <memory>
#include <string>

namespace vorn
{

/// One frame of an animation folder, as read from its infoAnim line. Owned by its Animation.
struct AnimationFrame
{
    /// Folder path, the directory separator and the image file name, as named by the game (a media
    /// name is read through MediaRoot).
    std::string path;
    /// How long the frame shows, in milliseconds.
    int displayTime = 100;
    /// The colour made transparent, each component -1 when there is none.
    int red = -1;
    int green = -1;
    int blue = -1;
    /// The frame's picture; nullptr when it failed to load.
    std::unique_ptr<Image> image;
    /// Which of the picture's pixels are drawn (after the transparent colour is taken out); empty
    /// without a picture.
    OpacityMask opaque;
};

} // namespace vorn

#endif
