// Spawning, the game's difficulty curve, played on a frozen clock: frames of exactly 0.25 s, so
// every spawn time is exact, and an anger clock that does not move, so no warrior ends the game.

#include "PlayHarness.hpp"

#include "engine/SFMLManager.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"

#include <SFML/System/Vector2.hpp>

#include <cmath>
#include <set>
#include <vector>

using namespace PlayHarness;

namespace
{

constexpr float Step = 0.25f;
constexpr float PlayedSeconds = 95.f;

/// What one level's curve looks like on a 0.25 s grid.
struct CurveCase
{
    int level;
    unsigned int seed;
    /// Time between single warriors before the first wave, and after each of the three waves:
    /// the first multiple of 0.25 above 30 / spawnStrength.
    float singleGaps[4];
    /// Warriors of each wave: spawnStrength / 2 with the strength of that moment.
    int waveSizes[3];
    /// spawnStrength after each wave.
    int strengthAfter[3];
};

std::ostream& operator<<(std::ostream& out, const CurveCase& c)
{
    return out << "level " << c.level << " seed " << c.seed;
}

/// The creatures that appeared in one frame, as they were at the end of it.
struct Arrivals
{
    float time = 0.f;
    int strength = 0;
    std::vector<sf::Vector2f> warriors;
    std::vector<sf::Vector2f> agas;
    std::vector<sf::Vector2f> agaVelocities;
};

class SpawningTest : public PlayTest, public ::testing::WithParamInterface<CurveCase>
{
protected:
    /// The clock the games are played on, set forward or back to it before each.
    static constexpr float HeldClock = 20000.f;

    /// Plays the level and notes every frame in which creatures appeared.
    std::vector<Arrivals> Play(const CurveCase& c)
    {
        StartGame(c.level, c.seed);
        // The held clock seeds the wander, and through it the draws of the arrivals: the game plays
        // on the same clock whatever ran before it, so it plays the same alone or in the whole run.
        AdvanceClock(HeldClock - vorn::SFMLManager::Instance()->GetElapsedTime());
        HoldClock(true);
        std::set<const CLittle*> knownWarriors;
        std::set<const CAga*> knownAgas;
        std::vector<Arrivals> timeline;
        for (int frame = 1; frame * Step <= PlayedSeconds; ++frame)
        {
            Frame(Step);
            EXPECT_EQ(GameManager::Play, game.GetState());
            Arrivals arrivals;
            arrivals.time = game.GetElapsedTime();
            arrivals.strength = game.GetSpawnStrength();
            std::set<const CLittle*> warriors;
            for (const auto& warrior : game.GetLittles())
            {
                warriors.insert(warrior.get());
                if (knownWarriors.count(warrior.get()) == 0)
                    arrivals.warriors.push_back(warrior->position);
            }
            std::set<const CAga*> agas;
            for (const auto& aga : game.GetAgas())
            {
                agas.insert(aga.get());
                if (knownAgas.count(aga.get()) == 0)
                {
                    arrivals.agas.push_back(aga->position);
                    arrivals.agaVelocities.push_back(aga->velocity);
                }
            }
            knownWarriors.swap(warriors);
            knownAgas.swap(agas);
            if (!arrivals.warriors.empty() || !arrivals.agas.empty())
                timeline.push_back(arrivals);
        }
        return timeline;
    }
};

/// Warriors come singly and in waves that grow with the level.
void CheckWarriors(const CurveCase& c, const std::vector<Arrivals>& timeline)
{
    // Waves at 30.25, 60.5 and 90.75 s (more than 30 s after the last one); singles in between.
    const float waveTimes[3] = {30.25f, 60.5f, 90.75f};
    std::vector<float> expectedSingles;
    float last = 0.f;
    for (int period = 0; period < 4; ++period)
    {
        const float end = period < 3 ? waveTimes[period] : PlayedSeconds + Step;
        for (float t = last + c.singleGaps[period]; t < end; t += c.singleGaps[period])
            expectedSingles.push_back(t);
        if (period < 3)
            last = waveTimes[period];
    }

    std::vector<float> singles;
    int wave = 0;
    for (const Arrivals& arrivals : timeline)
    {
        if (arrivals.warriors.empty())
            continue;
        if (wave < 3 && arrivals.time == waveTimes[wave])
        {
            EXPECT_EQ(c.waveSizes[wave], static_cast<int>(arrivals.warriors.size())) << "wave " << wave + 1;
            EXPECT_EQ(c.strengthAfter[wave], arrivals.strength) << "wave " << wave + 1;
            ++wave;
            continue;
        }
        EXPECT_EQ(1u, arrivals.warriors.size()) << "at " << arrivals.time;
        singles.push_back(arrivals.time);
    }
    EXPECT_EQ(3, wave);
    EXPECT_EQ(expectedSingles, singles);
}

/// Agas come every 8 to 16 seconds, and in waves every 40 to 60.
void CheckAgas(const std::vector<Arrivals>& timeline)
{
    float lastSingle = 0.f;
    float lastWave = 0.f;
    int singles = 0;
    int waves = 0;
    for (const Arrivals& arrivals : timeline)
    {
        const int arrived = static_cast<int>(arrivals.agas.size());
        if (arrived == 0)
            continue;
        // A wave brings spawnStrength / 2 Agas; a single one may come in the same frame.
        const int waveSize = arrivals.strength / 2;
        const bool isWave = arrived >= waveSize && waveSize > 1;
        if (isWave)
        {
            const float gap = arrivals.time - lastWave;
            EXPECT_TRUE(gap >= 40.25f && gap <= 60.25f && std::fmod(gap, 1.f) == 0.25f) << "wave gap " << gap;
            lastWave = arrivals.time;
            ++waves;
        }
        if (!isWave || arrived == waveSize + 1)
        {
            const float gap = arrivals.time - lastSingle;
            EXPECT_TRUE(gap >= 8.25f && gap <= 16.25f && std::fmod(gap, 1.f) == 0.25f) << "single gap " << gap;
            lastSingle = arrivals.time;
            ++singles;
        }
        if (isWave)
        {
            EXPECT_TRUE(arrived == waveSize || arrived == waveSize + 1) << arrived << " Agas at " << arrivals.time;
        }
    }
    EXPECT_GE(waves, 1);
    EXPECT_GE(singles, static_cast<int>(PlayedSeconds / 16.25f));
}

/// Creatures enter on the bottom edge at a whole x between 200 and 600, or on the top edge beside
/// the score plate, between 200 and 252 or 548 and 600.
void CheckEdges(const std::vector<Arrivals>& timeline)
{
    std::set<float> edges;
    const auto onEdge = [&edges](sf::Vector2f at)
    {
        edges.insert(at.y);
        if (at.y == 600.f)
            return at.x >= 200.f && at.x <= 600.f && at.x == std::floor(at.x);
        return at.y == 0.f && ((at.x >= 200.f && at.x <= 252.f) || (at.x >= 548.f && at.x <= 600.f));
    };
    for (const Arrivals& arrivals : timeline)
    {
        for (const sf::Vector2f& warrior : arrivals.warriors)
            EXPECT_TRUE(onEdge(warrior)) << warrior.x << ", " << warrior.y;
        for (std::size_t i = 0; i < arrivals.agas.size(); ++i)
        {
            const sf::Vector2f at = arrivals.agas[i];
            EXPECT_TRUE(onEdge(at)) << at.x << ", " << at.y;
            // Towards a point from 200 to 600 on the opposite edge, at 25 units per second sped
            // up once by its first update (x 1.25).
            const sf::Vector2f v = arrivals.agaVelocities[i];
            EXPECT_NEAR(31.25f, std::hypot(v.x, v.y), 1e-3f);
            EXPECT_EQ(at.y == 0.f, v.y > 0.f);
            EXPECT_LE(std::fabs(v.x), std::fabs(v.y) * 400.f / 600.f + 1e-3f);
        }
    }
    EXPECT_EQ((std::set<float>{0.f, 600.f}), edges);
}

TEST_P(SpawningTest, FollowsTheDifficultyCurveOfTheLevel)
{
    const std::vector<Arrivals> timeline = Play(GetParam());
    CheckWarriors(GetParam(), timeline);
    CheckAgas(timeline);
    CheckEdges(timeline);
}

// Single-warrior gaps: 30 / spawnStrength rounded up to the next 0.25 s frame (strictly above).
INSTANTIATE_TEST_SUITE_P(Levels, SpawningTest,
                         ::testing::Values(CurveCase{2, 1234, {7.75f, 5.25f, 4.f, 3.25f}, {2, 3, 4}, {6, 8, 10}},
                                           CurveCase{2, 77, {7.75f, 5.25f, 4.f, 3.25f}, {2, 3, 4}, {6, 8, 10}},
                                           CurveCase{3, 1234, {5.25f, 3.5f, 2.75f, 2.25f}, {3, 4, 6}, {9, 12, 15}},
                                           CurveCase{4, 1234, {4.f, 2.75f, 2.f, 1.75f}, {4, 6, 8}, {12, 16, 20}}));

} // namespace
