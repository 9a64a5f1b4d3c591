/*
 * Steps a 64-bit state by multiply and add, scrambling the old state into each output; play draws
 * 15-bit values from it, while new-game seeds come from the system.
 */
#include "engine/Random.hpp"

#include <random>

namespace vorn
{

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t sequence)
{
    Seed(seed, sequence);
}

void Pcg32::Seed(std::uint64_t seed, std::uint64_t sequence)
{
    m_state = 0u;
    // The increment must be odd for the full period; the shift drops the sequence's top bit.
    m_increment = (sequence << 1u) | 1u;
    NextU32();
    m_state += seed;
    NextU32();
}

std::uint32_t Pcg32::NextU32()
{
    const std::uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rotation is 0.
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

void Random::Seed(std::uint64_t seed)
{
    m_generator.Seed(seed);
}

int Random::Next()
{
    // The top 15 bits: the best-mixed ones.
    return static_cast<int>(m_generator.NextU32() >> 17u);
}

std::uint64_t Random::NewGameSeed()
{
    std::random_device entropy;
    const std::uint64_t high = entropy();
    return (high << 32u) | entropy();
}

} // namespace vorn
