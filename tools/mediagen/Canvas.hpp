#ifndef MEDIAGEN_CANVAS_HPP
#define MEDIAGEN_CANVAS_HPP

#include "tools/mediagen/Color.hpp"

#include <SFML/Graphics/Image.hpp>

#include <vector>

namespace mediagen
{

/// A picture being painted: premultiplied floating-point RGBA, so that many translucent layers
/// blend without banding before the result is quantised once into an sf::Image.
class Canvas
{
public:
    Canvas(int width, int height, Color fill = Color{0.f, 0.f, 0.f, 0.f});

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    /// Source-over blend of a straight colour at the given coverage (0 to 1).
    void Blend(int x, int y, const Color& c, float coverage);
    /// Overwrites a pixel with a straight colour.
    void Set(int x, int y, const Color& c);
    /// The straight colour of a pixel (transparent black outside).
    Color Get(int x, int y) const;

    /// Source-over of another canvas whose top-left lands at (x, y), scaled by alpha.
    void Draw(const Canvas& source, int x, int y, float alpha = 1.f);
    /// Source-over of another canvas scaled to fit the rectangle (bilinear).
    void DrawScaled(const Canvas& source, float x, float y, float width, float height);

    Canvas Mirrored() const;
    /// Box blur, run three times (close to a Gaussian of that radius).
    void Blur(int radius);
    /// Multiplies every pixel's alpha.
    void FadeAlpha(float factor);
    /// Lays a rim of `colour`, `width` pixels wide, under the picture around its solid parts
    /// (alpha of one half or more; soft shadows get none), so that it stands out on any ground.
    void AddHalo(float width, const Color& colour);

    sf::Image ToImage() const;

private:
    struct Pixel
    {
        float r, g, b, a;
    };
    Pixel* At(int x, int y) { return &m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    const Pixel* At(int x, int y) const { return &m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    void BlurPass(bool horizontal, int radius);

    int m_width;
    int m_height;
    std::vector<Pixel> m_pixels;
};

} // namespace mediagen

#endif
