#include "engine/Random.hpp"

namespace vorn
{

unsigned int Random::s_state = 1;

void Random::Seed(unsigned int seed)
{
    s_state = seed;
}

int Random::Next()
{
    // A linear congruential step; the high bits are the well-mixed ones, so the result is
    // taken from bits 16 to 30.
    s_state = s_state * 1103515245u + 12345u;
    return static_cast<int>((s_state >> 16) & 0x7fffu);
}

} // namespace vorn
