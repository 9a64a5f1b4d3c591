#ifndef GREATGULP_STILLPICTURE_HPP
#define GREATGULP_STILLPICTURE_HPP

#include <SFML/Graphics/Texture.hpp>

namespace sf
{
class RenderWindow;
}

/// What an idle screen shows that does not change from frame to frame (the frozen field, its dark
/// filter, the score display, the screen's background), kept as one picture: drawn once into the
/// window, copied, then put back each frame in a single opaque copy instead of being drawn again
/// layer by layer. The window's whole area is kept, bars included, so any size works; a window of
/// another size draws the layers again.
class StillPicture
{
public:
    /// Puts the kept picture into the window; false (nothing drawn) when there is none for a window
    /// of this size, or while a layout test records the lines drawn: the layers are drawn then.
    bool Draw(sf::RenderWindow& window) const;
    /// Keeps what the window shows now (call once the still layers are drawn).
    void Keep(sf::RenderWindow& window);
    /// Forgets the picture: the next frame draws the layers again.
    void Forget() { m_kept = false; }

private:
    sf::Texture m_picture;
    bool m_kept = false;
};

#endif
