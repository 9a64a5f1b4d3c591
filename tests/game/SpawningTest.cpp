// Spawning, the game's difficulty curve, played step by step with an anger clock that does not
// move, so no warrior ends the game. Spawns happen at whole steps of play (1/120 s); the times
// below are counted in steps, with one step of slack for the rounding of the play clock.

#include "PlayHarness.hpp"

#include "engine/SFMLManager.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"

#include <SFML/System/Vector2.hpp>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

using namespace PlayHarness;

namespace
{

constexpr int StepsPerSecond = 120;
constexpr int PlayedSteps = 95 * StepsPerSecond;

/// What one level's curve looks like.
struct CurveCase
{
    int level;
    unsigned int seed;
    /// Steps between single warriors before the first wave, and after each of the three waves:
    /// the first whole step above 30 / spawnStrength seconds.
    int singleGaps[4];
    /// Warriors of each wave: spawnStrength / 2 with the strength of that moment.
    int waveSizes[3];
    /// spawnStrength after each wave.
    int strengthAfter[3];
};

std::ostream& operator<<(std::ostream& out, const CurveCase& c)
{
    return out << "level " << c.level << " seed " << c.seed;
}

/// The creatures that appeared in one step, as they were at the end of it.
struct Arrivals
{
    int step = 0;
    int strength = 0;
    std::vector<sf::Vector2f> warriors;
    std::vector<sf::Vector2f> agas;
    std::vector<sf::Vector2f> agaVelocities;
};

/// Within one step of `expected` steps.
bool Near(int steps, int expected)
{
    return std::abs(steps - expected) <= 1;
}

class SpawningTest : public PlayTest, public ::testing::WithParamInterface<CurveCase>
{
protected:
    /// Plays the level step by step and notes every step in which creatures appeared.
    std::vector<Arrivals> Play(const CurveCase& c)
    {
        StartGame(c.level, c.seed);
        std::set<const CLittle*> knownWarriors;
        std::set<const CAga*> knownAgas;
        std::vector<Arrivals> timeline;
        for (int step = 1; step <= PlayedSteps; ++step)
        {
            game.RunPlayStep(PlayInput());
            // The anger clock stands still: no warrior ever ends the game.
            game.GetPlay()->AdvanceClock(-GameManager::PlayStep);
            EXPECT_EQ(GameManager::Play, game.GetState());
            Arrivals arrivals;
            arrivals.step = step;
            arrivals.strength = game.GetPlay()->GetSpawnStrength();
            std::set<const CLittle*> warriors;
            for (const auto& warrior : game.GetPlay()->GetLittles())
            {
                warriors.insert(warrior.get());
                if (knownWarriors.count(warrior.get()) == 0)
                    arrivals.warriors.push_back(warrior->position);
            }
            std::set<const CAga*> agas;
            for (const auto& aga : game.GetPlay()->GetAgas())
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
    // A wave more than 30 s after the last one; singles in between, each a gap after the last
    // single or wave.
    constexpr int WaveGap = 30 * StepsPerSecond + 1;
    int wave = 0;
    int lastWave = 0;
    int lastSingle = 0;
    int singles = 0;
    for (const Arrivals& arrivals : timeline)
    {
        if (arrivals.warriors.empty())
            continue;
        if (wave < 3 && arrivals.warriors.size() > 1u)
        {
            EXPECT_TRUE(Near(arrivals.step - lastWave, WaveGap)) << "wave " << wave + 1 << " at " << arrivals.step;
            EXPECT_EQ(c.waveSizes[wave], static_cast<int>(arrivals.warriors.size())) << "wave " << wave + 1;
            EXPECT_EQ(c.strengthAfter[wave], arrivals.strength) << "wave " << wave + 1;
            lastWave = arrivals.step;
            lastSingle = arrivals.step;
            ++wave;
            continue;
        }
        EXPECT_EQ(1u, arrivals.warriors.size()) << "at " << arrivals.step;
        EXPECT_TRUE(Near(arrivals.step - lastSingle, c.singleGaps[wave]))
            << "single after " << arrivals.step - lastSingle << " steps, period " << wave;
        lastSingle = arrivals.step;
        ++singles;
    }
    EXPECT_EQ(3, wave);
    EXPECT_GE(singles, PlayedSteps / c.singleGaps[0] / 2);
}

/// Agas come every 8 to 16 seconds, and in waves every 40 to 60.
void CheckAgas(const std::vector<Arrivals>& timeline)
{
    int lastSingle = 0;
    int lastWave = 0;
    int singles = 0;
    int waves = 0;
    // A whole number of seconds from `low` to `high`, and a step more.
    const auto wholeSecondsAndAStep = [](int gap, int low, int high)
    {
        const int seconds = (gap - 1 + StepsPerSecond / 2) / StepsPerSecond;
        return seconds >= low && seconds <= high && Near(gap, seconds * StepsPerSecond + 1);
    };
    for (const Arrivals& arrivals : timeline)
    {
        const int arrived = static_cast<int>(arrivals.agas.size());
        if (arrived == 0)
            continue;
        // A wave brings spawnStrength / 2 Agas; a single one may come in the same step.
        const int waveSize = arrivals.strength / 2;
        const bool isWave = arrived >= waveSize && waveSize > 1;
        if (isWave)
        {
            const int gap = arrivals.step - lastWave;
            EXPECT_TRUE(wholeSecondsAndAStep(gap, 40, 60)) << "wave gap " << gap;
            lastWave = arrivals.step;
            ++waves;
        }
        if (!isWave || arrived == waveSize + 1)
        {
            const int gap = arrivals.step - lastSingle;
            EXPECT_TRUE(wholeSecondsAndAStep(gap, 8, 16)) << "single gap " << gap;
            lastSingle = arrivals.step;
            ++singles;
        }
        if (isWave)
        {
            EXPECT_TRUE(arrived == waveSize || arrived == waveSize + 1) << arrived << " Agas at " << arrivals.step;
        }
    }
    EXPECT_GE(waves, 1);
    EXPECT_GE(singles, PlayedSteps / (16 * StepsPerSecond + 1));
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
            // up once by its first update (x (1 + 1/120)).
            const sf::Vector2f v = arrivals.agaVelocities[i];
            EXPECT_NEAR(25.f * (1.f + GameManager::PlayStep), std::hypot(v.x, v.y), 1e-3f);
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

// Single-warrior gaps: 30 / spawnStrength seconds rounded up to the next step (strictly above).
INSTANTIATE_TEST_SUITE_P(Levels, SpawningTest,
                         ::testing::Values(CurveCase{2, 1234, {901, 601, 451, 361}, {2, 3, 4}, {6, 8, 10}},
                                           CurveCase{2, 77, {901, 601, 451, 361}, {2, 3, 4}, {6, 8, 10}},
                                           CurveCase{3, 1234, {601, 401, 301, 241}, {3, 4, 6}, {9, 12, 15}},
                                           CurveCase{4, 1234, {451, 301, 226, 181}, {4, 6, 8}, {12, 16, 20}}));

} // namespace
