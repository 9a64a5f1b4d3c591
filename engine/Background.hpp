#ifndef VORN_BACKGROUND_HPP
#define VORN_BACKGROUND_HPP

#include "engine/Graphic.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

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

    /// Pixels per second.
    sf::Vector2f scrollSpeed;
    bool wrapX = false;
    bool wrapY = false;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    /// Where the copies go on one axis: -size, +size or 0 for none.
    static float CopyOffset(float position, float size, float areaSize);
};

} // namespace vorn

#endif
