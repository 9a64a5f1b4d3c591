#ifndef MEDIAGEN_NOISE_HPP
#define MEDIAGEN_NOISE_HPP

#include <cstdint>

namespace mediagen
{

/// Deterministic procedural noise: every picture is the same on every run and every machine.
class Noise
{
public:
    explicit Noise(std::uint32_t seed)
        : m_seed(seed)
    {
    }

    /// A hash of integer coordinates to 0..1.
    float Hash(int x, int y) const;
    /// Smooth value noise, about 0..1, one feature per unit.
    float Value(float x, float y) const;
    /// Fractal sum of octaves of value noise, about 0..1.
    float Fbm(float x, float y, int octaves, float lacunarity = 2.f, float gain = 0.5f) const;
    /// Cellular noise: distance to the nearest and second-nearest feature point (units of cells).
    void Cells(float x, float y, float& nearest, float& second) const;

private:
    std::uint32_t m_seed;
};

/// A small seeded generator for scattering decorations and composing melodies.
class Rng
{
public:
    explicit Rng(std::uint32_t seed)
        : m_state(seed * 2654435761u + 1u)
    {
    }
    std::uint32_t Next();
    /// Uniform in [lo, hi).
    float Range(float lo, float hi);
    /// Uniform integer in [0, n).
    int Below(int n);

private:
    std::uint32_t m_state;
};

} // namespace mediagen

#endif
