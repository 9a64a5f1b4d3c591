/*
 * Draws shapes described by signed distance: for pixels near a shape, the distance to its edge
 * becomes a coverage that the canvas blends in. Fill, Outlined and Shadow share Raster and differ
 * in how they turn distance into coverage. Distances are compared in canvas pixels while paints
 * are asked for colours in local coordinates, so edges keep their sharpness and shading scales
 * with the drawing.
 */
#include "tools/mediagen/Painter.hpp"

#include <algorithm>
#include <cmath>

namespace mediagen
{

Paint Solid(Color c)
{
    return [c](Vec2) { return c; };
}

Paint Gradient(Color from, Color to, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a;
    // The floor avoids dividing by zero when a and b coincide; t is then 0 and the paint is `from`
    // everywhere.
    const float l2 = std::max(1e-6f, ab.x * ab.x + ab.y * ab.y);
    return [=](Vec2 p)
    {
        const float t = Clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / l2);
        return Mix(from, to, t);
    };
}

Paint Shaded(Color base, Vec2 centre, float radius)
{
    const Color light = Lighten(base, 0.28f), dark = Darken(base, 0.32f);
    const Vec2 spot = centre + Vec2{-0.38f * radius, -0.45f * radius};
    return [=](Vec2 p)
    {
        const float dx = p.x - spot.x, dy = p.y - spot.y;
        // The spot lies about 0.59 radii from the centre, so the far rim is at 1.59 / 1.7, about
        // 0.93, just short of full dark at 1.05.
        const float t = std::sqrt(dx * dx + dy * dy) / (1.7f * radius);
        if (t < 0.45f)
            return Mix(light, base, SmoothStep(0.f, 0.45f, t));
        return Mix(base, dark, SmoothStep(0.55f, 1.05f, t));
    };
}

Painter::Painter(Canvas& canvas)
    : m_canvas(canvas)
    , m_stack{Affine{}}
{
}

void Painter::Push(const Affine& map)
{
    m_stack.push_back(map.Then(m_stack.back()));
}

void Painter::Pop()
{
    // The bottom transform is never removed, because Current() needs an entry to return.
    if (m_stack.size() > 1)
        m_stack.pop_back();
}

template <typename Cover>
void Painter::Raster(const Shape& local, float reach, Cover cover)
{
    const Shape shape = Transformed(local, Current());
    const Box b = shape.bounds.Expanded(reach + 2.f);
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    const int x1 = std::min(m_canvas.Width(), static_cast<int>(std::ceil(b.x1)));
    const int y1 = std::min(m_canvas.Height(), static_cast<int>(std::ceil(b.y1)));
    const Affine toLocal = Current().Inverse();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const Vec2 p{x + 0.5f, y + 0.5f};
            cover(x, y, shape.distance(p), toLocal.Apply(p));
        }
}

void Painter::Fill(const Shape& shape, const Paint& paint)
{
    Raster(shape, 0.f,
           [&](int x, int y, float d, Vec2 local)
           {
               // An edge through the pixel centre (d = 0) covers half; coverage is full from half
               // a pixel inside and gone half a pixel outside.
               const float c = Clamp01(0.5f - d);
               if (c > 0.f)
                   m_canvas.Blend(x, y, paint(local), c);
           });
}

void Painter::Outlined(const Shape& shape, const Paint& paint, float width, Color ink)
{
    // Scaled because d is in canvas pixels: a width of 2.5 under a scale of 0.5 becomes 1.25.
    const float w = width * Current().MinScale();
    Raster(shape, w,
           [&](int x, int y, float d, Vec2 local)
           {
               const float outer = Clamp01(0.5f - (d - w));
               if (outer <= 0.f)
                   return;
               // Mixing ink and fill before blending keeps a translucent fill from showing the ink through.
               const float inner = Clamp01(0.5f - d);
               m_canvas.Blend(x, y, inner > 0.f ? Mix(ink, paint(local), inner) : ink, outer);
           });
}

void Painter::Shadow(const Shape& shape, Color c, float softness)
{
    // The fade runs from s inside the edge to s outside, half strength on the edge itself; the
    // minimum keeps those two ends apart.
    const float s = std::max(0.5f, softness * Current().MinScale());
    Raster(shape, s,
           [&](int x, int y, float d, Vec2)
           {
               const float cover = SmoothStep(s, -s, d);
               if (cover > 0.f)
                   m_canvas.Blend(x, y, c, cover);
           });
}

} // namespace mediagen
