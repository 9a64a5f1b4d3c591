// A game played by the rules alone: no window, no sound, no GameManager, only a PlayState stepped
// on PlayInputs with the media tree's timing tables. What a step reports is all the game flow ever
// learns of play.

#include "engine/MediaRoot.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/GameOverCause.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayState.hpp"
#include "game/RulesMedia.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Plays short games by stepping a PlayState directly and judges them by the events, score and
// state hash that come out. The timing tables are loaded once for the whole suite into a shared
// RulesMedia, and each test builds its own games from it with a level and a seed. At makes an
// input, Steps feeds it to the game and gathers the events, and Serve chains three such runs into
// one feeding. Find then picks an event out of the gathered list. The creatures the tests refer to
// belong to the game, so the game must outlive those references.
class PlayStateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vorn::MediaRoot::Set(GREATGULP_MEDIA_DIR);
        std::string error;
        ASSERT_TRUE(s_media.Load(ReadTimingTables, error)) << error;
    }

    static PlayInput At(sf::Vector2f where, std::uint8_t button)
    {
        PlayInput input;
        // The cast drops the fraction: a creature at 123.7 is pointed at as 123.
        input.x = static_cast<std::int16_t>(where.x);
        input.y = static_cast<std::int16_t>(where.y);
        input.button = button;
        return input;
    }

    /// Steps `count` times with `input`; what the steps reported.
    static PlayEvents Steps(PlayState& play, const PlayInput& input, int count = 1)
    {
        PlayEvents events;
        // Stops early once the game is over, so fewer than `count` steps may run, and none at all
        // on a finished game.
        for (int i = 0; i < count && !play.IsOver(); ++i)
            play.Step(input, events);
        return events;
    }

    // Gives the first event of that kind, or null when there is none. The pointer leads into
    // `events`, so the list must be kept in a variable and left unchanged while the pointer is in
    // use.
    static const PlayEvent* Find(const PlayEvents& events, PlayEvent::Kind kind)
    {
        const auto found =
            std::find_if(events.begin(), events.end(), [kind](const PlayEvent& event) { return event.kind == kind; });
        return found == events.end() ? nullptr : &*found;
    }

    /// Takes `warrior` at where it stands, carries it onto `eater`'s mouth and lets go there.
    static PlayEvents Serve(PlayState& play, const CLittle& warrior, const CBig& eater)
    {
        // The warrior is read only here, before it can be eaten; the later runs aim at the eater
        // alone.
        PlayEvents events = Steps(play, At(warrior.position, PlayInput::Down));
        for (const PlayEvent& event : Steps(play, At(eater.GetPosition(), PlayInput::Down), 30))
            events.push_back(event);
        // The first of these steps lets go, and the others give the eater time to swallow. Events
        // are appended in the order of play, so the take stands before the drop.
        for (const PlayEvent& event : Steps(play, At(eater.GetPosition(), PlayInput::Up), 60))
            events.push_back(event);
        return events;
    }

    static RulesMedia s_media;
};

RulesMedia PlayStateTest::s_media;

TEST_F(PlayStateTest, TheSameSeedAndInputsPlayTheSameGameAndAnotherSeedAnother)
{
    // One hash is kept for every 120 steps, up to 40 of them. Comparing the whole lists also
    // catches a game that ends sooner than its twin.
    std::vector<std::uint64_t> first;
    {
        PlayState play(s_media, 3, 4242);
        for (int second = 0; second < 40 && !play.IsOver(); ++second)
        {
            Steps(play, At({400.f, 300.f}, PlayInput::Up), 120);
            first.push_back(play.StateHash());
        }
    }
    std::vector<std::uint64_t> again;
    {
        PlayState play(s_media, 3, 4242);
        for (int second = 0; second < 40 && !play.IsOver(); ++second)
        {
            Steps(play, At({400.f, 300.f}, PlayInput::Up), 120);
            again.push_back(play.StateHash());
        }
    }
    EXPECT_EQ(first, again);
    PlayState other(s_media, 3, 4243);
    // The same level, input and number of steps as the first hash above, so the seed is the only
    // difference.
    Steps(other, At({400.f, 300.f}, PlayInput::Up), 120);
    EXPECT_NE(first.front(), other.StateHash());
}

TEST_F(PlayStateTest, ServingReportsTheTakeTheDropAndThePointsFromTheMouth)
{
    PlayState play(s_media, 2, 7);
    const CBig& eater = *play.GetBigEaters().front();
    const CLittle& warrior = *play.SpawnLittle(eater.GetColour(), 400.f, 300.f);
    // One step with the button up over the warrior, so that the press in Serve comes as a change.
    // Serve reads the position afresh, as the warrior may have moved.
    Steps(play, At(warrior.position, PlayInput::Up));

    const PlayEvents events = Serve(play, warrior, eater);
    const PlayEvent* taken = Find(events, PlayEvent::Taken);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->creature, AnimKind::Little);
    EXPECT_EQ(taken->colour, eater.GetColour());
    EXPECT_NE(Find(events, PlayEvent::Dropped), nullptr);
    const PlayEvent* swallowed = Find(events, PlayEvent::Swallowed);
    ASSERT_NE(swallowed, nullptr) << "served to its own colour, the warrior goes down";
    // The first warrior served scores a single point and starts the combo at 1, and the total
    // score must agree with the event.
    EXPECT_EQ(swallowed->points, 1);
    EXPECT_EQ(swallowed->combo, 1);
    EXPECT_EQ(swallowed->where, eater.GetPosition()) << "the points rise from the mouth";
    EXPECT_EQ(play.GetScore(), 1);
    EXPECT_EQ(Find(events, PlayEvent::GameOver), nullptr);
}

TEST_F(PlayStateTest, AWarriorFedToTheWrongEaterEndsTheGameWithItsCauseAndPlayStops)
{
    PlayState play(s_media, 2, 7);
    const CBig& eater = *play.GetBigEaters().front();
    // The test relies on the first and last eaters having different colours; with equal ones this
    // would be a correct serving.
    const int otherColour = play.GetBigEaters().back()->GetColour();
    const CLittle& warrior = *play.SpawnLittle(otherColour, 400.f, 300.f);
    Steps(play, At(warrior.position, PlayInput::Up));

    const PlayEvents events = Serve(play, warrior, eater);
    const PlayEvent* over = Find(events, PlayEvent::GameOver);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->cause.kind, GameOverCause::WarriorToWrongEater);
    EXPECT_EQ(over->cause.creatureColour, otherColour);
    EXPECT_EQ(over->cause.eaterColour, eater.GetColour());
    EXPECT_TRUE(play.IsOver());
    // Find would stop at the first such event; counting shows that the end is reported once only.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const PlayEvent& event) { return event.kind == PlayEvent::GameOver; }),
              1);

    const std::uint64_t ended = play.StateHash();
    const std::uint32_t steps = play.GetStepCount();
    PlayEvents after;
    // Step is called directly because Steps would skip a finished game, and the checks below would
    // then prove nothing.
    play.Step(At({400.f, 300.f}, PlayInput::Down), after);
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(play.StateHash(), ended) << "a game that is over does not move";
    EXPECT_EQ(play.GetStepCount(), steps);
}

} // namespace
