#ifndef VORN_BACKGROUND_HPP
#define VORN_BACKGROUND_HPP

#include "engine/Graphic.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>

namespace vorn
{

class Image;

/// A full-screen picture that can scroll and wrap around the 800x600 design area. Drawing it first
/// runs Update() (wrap, then scroll); on a wrapping axis copies of it fill the strip that it leaves
/// uncovered. The picture is not owned (DataManager's).
class Background : public sf::Sprite, public Graphic
{
public:
    /// Shows the picture (texture rectangle: the whole picture); no scrolling, no wrapping.
    explicit Background(const Image* image);
    /// A plain copy: same picture, placement and scale, without scrolling or wrapping.
    Background(const Background& other);
    Background& operator=(const Background&) = delete;

    /// Brings a wrapping background that has left the design area back, then moves it by
    /// scrollSpeed times the frame delta.
    void Update() override;

    /// Where the background is shown: its position plus the way that drawing has moved it since
    /// the last Update (drawing cannot move the library position of a background defined const).
    sf::Vector2f GetShownPosition() const;

    /// Pixels per second.
    sf::Vector2f scrollSpeed;
    bool wrapX = false;
    bool wrapY = false;

protected:
    /// Advances (wrap, then scroll), then draws the copies and the background.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    /// Wraps and scrolls the shown position; the offset it changes lives outside the object.
    void Advance() const;

    /// Where the copies go on one axis: -size, +size or 0 for none.
    static float CopyOffset(float position, float size, float areaSize);

    /// How far drawing has moved the background since the last Update.
    std::unique_ptr<sf::Vector2f> m_drawnDrift = std::make_unique<sf::Vector2f>();
};

} // namespace vorn

#endif
