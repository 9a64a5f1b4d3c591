#ifndef MEDIAGEN_PAINTER_HPP
#define MEDIAGEN_PAINTER_HPP

#include "tools/mediagen/Canvas.hpp"
#include "tools/mediagen/Shape.hpp"

#include <functional>
#include <vector>

namespace mediagen
{

/// The colour of a filled shape at a point of the drawing's own (local) coordinates.
using Paint = std::function<Color(Vec2)>;

Paint Solid(Color c);
/// A linear gradient from `from` at point a to `to` at point b.
Paint Gradient(Color from, Color to, Vec2 a, Vec2 b);
/// The soft cartoon shading of a rounded body lit from the upper left: a light core, the base colour,
/// a darker rim on the far side.
Paint Shaded(Color base, Vec2 centre, float radius);

/// Paints anti-aliased shapes onto a canvas through a stack of transforms, so that one drawing
/// routine serves a 60-pixel sprite frame and a 300-pixel menu illustration alike.
class Painter
{
public:
    explicit Painter(Canvas& canvas);

    Canvas& Target() { return m_canvas; }

    /// Later shapes are drawn through map, after the current transform.
    void Push(const Affine& map);
    void Pop();
    const Affine& Current() const { return m_stack.back(); }

    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Color c) { Fill(shape, Solid(c)); }
    /// The shape with a dark outline of the given local width around it.
    void Outlined(const Shape& shape, const Paint& paint, float width = 2.5f, Color ink = Ink());
    void Outlined(const Shape& shape, Color c, float width = 2.5f, Color ink = Ink())
    {
        Outlined(shape, Solid(c), width, ink);
    }
    /// A soft blurred silhouette (drop or contact shadow); softness in local pixels.
    void Shadow(const Shape& shape, Color c, float softness);

private:
    template <typename Cover>
    void Raster(const Shape& local, float reach, Cover cover);

    Canvas& m_canvas;
    std::vector<Affine> m_stack;
};

} // namespace mediagen

#endif
