#ifndef MEDIAGEN_COLOR_HPP
#define MEDIAGEN_COLOR_HPP

#include <algorithm>
#include <cstdint>

namespace mediagen
{

/// A straight (not premultiplied) colour with components from 0 to 1.
struct Color
{
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 1.f;
};

inline float Clamp01(float v)
{
    return std::min(1.f, std::max(0.f, v));
}

/// 0xRRGGBB with an optional alpha.
inline Color Hex(std::uint32_t rgb, float alpha = 1.f)
{
    return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha};
}

inline Color Mix(const Color& a, const Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline Color Lighten(const Color& c, float t)
{
    return Mix(c, Color{1.f, 1.f, 1.f, c.a}, t);
}
inline Color Darken(const Color& c, float t)
{
    return Mix(c, Color{0.f, 0.f, 0.f, c.a}, t);
}
inline Color WithAlpha(Color c, float a)
{
    c.a = a;
    return c;
}
/// Multiplies the colour (not the alpha) by a factor, keeping it in range.
inline Color Scaled(const Color& c, float f)
{
    return {Clamp01(c.r * f), Clamp01(c.g * f), Clamp01(c.b * f), c.a};
}

/// The dark ink of every outline in the game.
inline Color Ink()
{
    return Hex(0x1E1526);
}

inline float SmoothStep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

} // namespace mediagen

#endif
