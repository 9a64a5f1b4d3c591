#ifndef VORN_RANDOM_HPP
#define VORN_RANDOM_HPP

namespace vorn
{

/// The process-wide pseudo-random generator that every random choice of the game draws from.
/// Values run from 0 to Random::Max (32767) whatever the platform's rand() range is, so that
/// a game seeded the same way plays the same everywhere.
class Random
{
public:
    static constexpr int Max = 32767;

    /// Restarts the sequence; the same seed always gives the same values.
    static void Seed(unsigned int seed);

    /// The next value of the sequence, from 0 to Max inclusive.
    static int Next();

private:
    static unsigned int s_state;
};

} // namespace vorn

#endif
