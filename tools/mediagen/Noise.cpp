/*
 * Supplies repeatable randomness of two kinds. Noise is a pure function of coordinates and seed,
 * so its calls can come in any order, while Rng carries a state that its draws move on, so their
 * order matters. Value blends Hash at the four corners of a cell, Fbm layers Value at several
 * scales, and Cells uses Hash to place one point in each cell.
 */
#include "tools/mediagen/Noise.hpp"

#include <algorithm>
#include <cmath>

namespace mediagen
{
namespace
{
std::uint32_t Mix32(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Flat at both 0 and 1, so neighbouring cells join without a crease; Fade(0.5) is 0.5.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.f - 15.f) + 10.f);
}
} // namespace

float Noise::Hash(int x, int y) const
{
    const std::uint32_t h = Mix32(static_cast<std::uint32_t>(x) * 0x8da6b343U
                                  ^ static_cast<std::uint32_t>(y) * 0xd8163841U ^ m_seed * 0xcb1ab31fU);
    return (h & 0xFFFFFF) / 16777215.f;
}

float Noise::Value(float x, float y) const
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Noise::Fbm(float x, float y, int octaves, float lacunarity, float gain) const
{
    float sum = 0.f, amplitude = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i)
    {
        // Offsetting each octave hides the grid alignment of value noise.
        sum += amplitude * Value(x + i * 17.31f, y - i * 11.77f);
        norm += amplitude;
        x *= lacunarity;
        y *= lacunarity;
        amplitude *= gain;
    }
    // Three octaves at gain 0.5 weigh 0.5, 0.25 and 0.125, or 0.875 together, and the division
    // restores the full range. It needs at least one octave, or norm is 0.
    return sum / norm;
}

void Noise::Cells(float x, float y, float& nearest, float& second) const
{
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    nearest = second = 9.f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
        {
            // The swapped and offset arguments give the point a y offset that does not follow its
            // x offset.
            const float px = ix + i + Hash(ix + i, iy + j), py = iy + j + Hash(iy + j + 991, ix + i - 313);
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < nearest)
            {
                second = nearest;
                nearest = d;
            }
            else if (d < second)
                second = d;
        }
}

std::uint32_t Rng::Next()
{
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

float Rng::Range(float lo, float hi)
{
    return lo + (hi - lo) * ((Next() >> 8) / 16777216.f);
}

int Rng::Below(int n)
{
    // A count of zero or less returns 0 without advancing the state.
    return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint32_t>(n));
}

} // namespace mediagen
