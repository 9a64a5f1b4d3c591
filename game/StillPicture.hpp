#ifndef GREATGULP_STILLPICTURE_HPP
#define GREATGULP_STILLPICTURE_HPP

#include <memory>

namespace sf
{
class RenderWindow;
class Texture;
} // namespace sf

/// What an idle screen shows that does not change from frame to frame (the frozen field, its dark
/// filter, the score display, the screen's background), kept as one picture: drawn once into the
/// window, copied, then put back each frame in a single opaque copy instead of being drawn again
/// layer by layer. The window's whole area is kept, bars included, so any size works; a window of
/// another size draws the layers again.
class StillPicture
{
public:
    StillPicture();
    ~StillPicture();
    StillPicture(const StillPicture&) = delete;
    StillPicture& operator=(const StillPicture&) = delete;

    /// Puts the kept picture into the window; false (nothing drawn) when there is none for a window
    /// of this size, or while a layout test records the lines drawn: the layers are drawn then.
    bool Draw(sf::RenderWindow& window) const;
    /// Keeps what the window shows now (call once the still layers are drawn).
    void Keep(sf::RenderWindow& window);
    /// Keeps the window's picture and puts it back unchanged, then forgets it. Called while
    /// loading: a software graphics driver prepares the copy and the opaque draw the first time it
    /// meets them, which takes longer than a frame, and the first idle screen must not pay for it.
    void Rehearse(sf::RenderWindow& window);
    /// Forgets the picture and lets go of its texture: the next frame draws the layers again.
    /// Called when an idle screen is left, so that no texture outlives the window.
    void Forget();

private:
    /// Made at the first Keep: a texture needs the graphics library's context, which play without
    /// a window (the replay verifier) never opens.
    std::unique_ptr<sf::Texture> m_picture;
    bool m_kept = false;
};

#endif
