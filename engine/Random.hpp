#ifndef VORN_RANDOM_HPP
#define VORN_RANDOM_HPP

#include <cstdint>

namespace vorn
{

/// A pcg32 generator (PCG-XSH-RR, 64-bit state, 32-bit output): small, fast, and the same numbers
/// on every platform and compiler, unlike the standard library's distributions. Plain arithmetic
/// on unsigned integers only.
class Pcg32
{
public:
    /// Seeded as pcg32_srandom(seed, sequence) of the reference implementation.
    explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t sequence = 0xda3e39cb94b95bdbULL);

    void Seed(std::uint64_t seed, std::uint64_t sequence = 0xda3e39cb94b95bdbULL);
    std::uint32_t NextU32();
    /// The whole state, for hashing a game's state (two generators with equal state draw alike).
    std::uint64_t State() const { return m_state; }

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_increment = 0;
};

/// A generator of play: every random choice of a game's rules (spawns, colours, anger, wander,
/// pushes) draws from the game's own one, and nothing else does. It is seeded once when the game
/// starts, so a game's seed and inputs give the same game again. Values run from 0 to Random::Max
/// (32767). Each game state holds its own: two games never share one.
///
/// Randomness outside play (the seed of a new game) comes from elsewhere (see NewGameSeed).
class Random
{
public:
    static constexpr int Max = 32767;

    /// The reference generator's default sequence, until Seed.
    Random() = default;

    /// Restarts the sequence; the same seed always gives the same values.
    void Seed(std::uint64_t seed);

    /// The next value of the sequence, from 0 to Max inclusive.
    int Next();

    /// The generator's state (part of a game's state hash).
    std::uint64_t State() const { return m_generator.State(); }

    /// A fresh seed for a new game, from the system's entropy source: never from play's generator.
    static std::uint64_t NewGameSeed();

private:
    Pcg32 m_generator;
};

} // namespace vorn

#endif
