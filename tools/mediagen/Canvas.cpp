/*
 * Paints into a grid of premultiplied floating-point pixels and turns the result into 8-bit
 * channels at the end. Straight colours are multiplied by their alpha on entry; layering,
 * mirroring, blurring and fading work on the stored values, and Get divides the alpha out again
 * for ToImage. Blend, Set, Get and the two canvas draws skip coordinates outside the picture. At
 * makes no such check, so its callers must test first.
 */
#include "tools/mediagen/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace mediagen
{

Canvas::Canvas(int width, int height, Color fill)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<std::size_t>(width) * height,
               Pixel{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a})
{
}

void Canvas::Blend(int x, int y, const Color& c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.f)
        return;
    // Clamping the product holds the weight to 1 even if coverage is higher. Two layers at 0.5
    // over an empty pixel give alpha 0.5, then 0.75.
    const float a = Clamp01(c.a * coverage);
    Pixel* p = At(x, y);
    const float keep = 1.f - a;
    p->r = c.r * a + p->r * keep;
    p->g = c.g * a + p->g * keep;
    p->b = c.b * a + p->b * keep;
    p->a = a + p->a * keep;
}

void Canvas::Set(int x, int y, const Color& c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    *At(x, y) = Pixel{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

Color Canvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Color{0.f, 0.f, 0.f, 0.f};
    const Pixel* p = At(x, y);
    // Dividing by an alpha this close to zero would blow up the colour, so such pixels read as
    // empty.
    if (p->a <= 1e-6f)
        return Color{0.f, 0.f, 0.f, 0.f};
    return Color{p->r / p->a, p->g / p->a, p->b / p->a, p->a};
}

void Canvas::Draw(const Canvas& source, int x, int y, float alpha)
{
    for (int sy = 0; sy < source.m_height; ++sy)
    {
        const int ty = y + sy;
        if (ty < 0 || ty >= m_height)
            continue;
        for (int sx = 0; sx < source.m_width; ++sx)
        {
            const int tx = x + sx;
            if (tx < 0 || tx >= m_width)
                continue;
            const Pixel& s = *source.At(sx, sy);
            Pixel* d = At(tx, ty);
            // The source is already premultiplied, so its colour is scaled by alpha alone;
            // multiplying by s.a again would darken translucent edges.
            const float keep = 1.f - s.a * alpha;
            d->r = s.r * alpha + d->r * keep;
            d->g = s.g * alpha + d->g * keep;
            d->b = s.b * alpha + d->b * keep;
            d->a = s.a * alpha + d->a * keep;
        }
    }
}

void Canvas::DrawScaled(const Canvas& source, float x, float y, float width, float height)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y)));
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(x + width)));
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(y + height)));
    const float fx = source.m_width / width;
    const float fy = source.m_height / height;
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx)
        {
            // Area-averaging when shrinking keeps thin outlines from flickering away.
            const float sx0 = (tx - x) * fx, sy0 = (ty - y) * fy;
            // Takes n by n samples per destination pixel. Fitting 100 source pixels into 40 gives
            // fx = 2.5 and n = 3, so the first pixel of a rectangle at x = 0 reads source columns
            // 0, 1 and 2. When enlarging, n is 1 and a single source pixel is taken.
            const int n = std::max(1, static_cast<int>(std::ceil(std::max(fx, fy))));
            Pixel acc{0.f, 0.f, 0.f, 0.f};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                {
                    const int sx = static_cast<int>(sx0 + (i + 0.5f) * fx / n);
                    const int sy = static_cast<int>(sy0 + (j + 0.5f) * fy / n);
                    if (sx < 0 || sy < 0 || sx >= source.m_width || sy >= source.m_height)
                        continue;
                    const Pixel& s = *source.At(sx, sy);
                    acc.r += s.r;
                    acc.g += s.g;
                    acc.b += s.b;
                    acc.a += s.a;
                }
            // Samples skipped outside the source still count in n * n, so they act as transparent
            // ones.
            const float inv = 1.f / (n * n);
            Pixel* d = At(tx, ty);
            const float keep = 1.f - acc.a * inv;
            d->r = acc.r * inv + d->r * keep;
            d->g = acc.g * inv + d->g * keep;
            d->b = acc.b * inv + d->b * keep;
            d->a = acc.a * inv + d->a * keep;
        }
}

Canvas Canvas::Mirrored() const
{
    Canvas out(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            *out.At(m_width - 1 - x, y) = *At(x, y);
    return out;
}

// Slides a window of 2 * radius + 1 pixels along each row or column with a running sum, so a
// larger radius adds no work per step. With radius 1, the values 0, 3, 0 become 1, 1, 1.
void Canvas::BlurPass(bool horizontal, int radius)
{
    const int length = horizontal ? m_width : m_height;
    const int lines = horizontal ? m_height : m_width;
    std::vector<Pixel> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l)
    {
        // The line is copied because results overwrite the canvas while the window still needs the
        // old values behind it.
        for (int i = 0; i < length; ++i)
            line[i] = horizontal ? *At(i, l) : *At(l, i);
        Pixel sum{0.f, 0.f, 0.f, 0.f};
        // Outside the picture counts as transparent, so that glows fade out instead of smearing.
        const auto sample = [&](int i) { return (i < 0 || i >= length) ? Pixel{0.f, 0.f, 0.f, 0.f} : line[i]; };
        for (int i = -radius; i <= radius; ++i)
        {
            const Pixel s = sample(i);
            sum.r += s.r, sum.g += s.g, sum.b += s.b, sum.a += s.a;
        }
        const float inv = 1.f / (2 * radius + 1);
        for (int i = 0; i < length; ++i)
        {
            Pixel* d = horizontal ? At(i, l) : At(l, i);
            *d = Pixel{sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
            const Pixel in = sample(i + radius + 1), out = sample(i - radius);
            sum.r += in.r - out.r, sum.g += in.g - out.g, sum.b += in.b - out.b, sum.a += in.a - out.a;
        }
    }
}

// Three passes can spread a pixel by up to 3 * radius each way. Whatever spreads past the canvas
// edge is lost, so the picture needs that much margin.
void Canvas::Blur(int radius)
{
    if (radius <= 0)
        return;
    for (int pass = 0; pass < 3; ++pass)
    {
        BlurPass(true, radius);
        BlurPass(false, radius);
    }
}

// The colour channels are premultiplied, so they must shrink together with the alpha to keep the
// same straight colour.
void Canvas::FadeAlpha(float factor)
{
    for (Pixel& p : m_pixels)
        p = Pixel{p.r * factor, p.g * factor, p.b * factor, p.a * factor};
}

void Canvas::AddHalo(float width, const Color& colour)
{
    const int reach = static_cast<int>(std::ceil(width + 1.f));
    // The rim is collected apart from the picture; written straight in, fresh rim pixels could
    // count as solid and make the rim grow.
    std::vector<float> halo(m_pixels.size(), 0.f);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            // Coverage of the rim: how close the nearest solid pixel is, anti-aliased over a pixel.
            float best = 0.f;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                {
                    const int sx = x + dx, sy = y + dy;
                    // Alpha 0.4 separates solid from shadow both here and in the compositing
                    // below, so the two tests must change together.
                    if (sx < 0 || sy < 0 || sx >= m_width || sy >= m_height || At(sx, sy)->a < 0.4f)
                        continue;
                    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // For a width of 2, a pixel 1 away from the solid part gets 1, one 2 away gets
                    // 0.5 and one 3 away gets 0.
                    best = std::max(best, Clamp01(width + 0.5f - distance));
                }
            halo[static_cast<std::size_t>(y) * m_width + x] = best * colour.a;
        }
    for (std::size_t i = 0; i < m_pixels.size(); ++i)
    {
        // The rim goes under the solid picture (destination over), but over a soft shadow.
        Pixel& p = m_pixels[i];
        // h already contains the colour's alpha. On a solid pixel the rim shows only through the
        // remaining 1 - p.a, so an opaque pixel stays as it is.
        const float h = halo[i];
        if (p.a < 0.4f)
            p = Pixel{colour.r * h + p.r * (1.f - h), colour.g * h + p.g * (1.f - h), colour.b * h + p.b * (1.f - h),
                      h + p.a * (1.f - h)};
        else
            p = Pixel{p.r + colour.r * h * (1.f - p.a), p.g + colour.g * h * (1.f - p.a),
                      p.b + colour.b * h * (1.f - p.a), p.a + h * (1.f - p.a)};
    }
}

sf::Image Canvas::ToImage() const
{
    sf::Image image;
    image.create(static_cast<unsigned>(m_width), static_cast<unsigned>(m_height));
    const auto byte = [](float v) { return static_cast<sf::Uint8>(std::lround(Clamp01(v) * 255.f)); };
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            const Color c = Get(x, y);
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                           sf::Color(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
        }
    return image;
}

} // namespace mediagen
