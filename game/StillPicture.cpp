/*
 * Keep copies the window's pixels into a texture, and Draw puts them back for as long as m_kept is
 * set and the sizes agree. When Draw returns false, the caller has to draw the layers itself and
 * may then call Keep.
 */
#include "game/StillPicture.hpp"

#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

StillPicture::StillPicture() = default;

StillPicture::~StillPicture() = default;

bool StillPicture::Draw(sf::RenderWindow& window) const
{
    if (!m_kept || !m_picture || m_picture->getSize() != window.getSize() || DrawnText::IsRecording())
        return false;
    // Window pixels, one for one, whatever the view: the copy holds the letterbox bars too.
    const sf::View design = window.getView();
    window.setView(window.getDefaultView());
    // BlendNone overwrites the target's pixels, alpha included, instead of mixing with them.
    window.draw(sf::Sprite(*m_picture), sf::RenderStates(sf::BlendNone));
    window.setView(design);
    return true;
}

void StillPicture::Keep(sf::RenderWindow& window)
{
    if (!m_picture)
        m_picture = std::make_unique<sf::Texture>();
    const sf::Vector2u size = window.getSize();
    // The texture is reused while the size holds; if creating one fails, m_kept stays false and
    // Draw declines.
    m_kept = (m_picture->getSize() == size || m_picture->create(size.x, size.y));
    if (m_kept)
        m_picture->update(window);
}

void StillPicture::Rehearse(sf::RenderWindow& window)
{
    Keep(window);
    Draw(window);
    Forget();
}

void StillPicture::Forget()
{
    m_kept = false;
    m_picture.reset();
}
