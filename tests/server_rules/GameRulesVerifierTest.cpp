/*
 * Plays recorded games again through the server's rules and checks the verdict: the score reached,
 * whether it matches the recorded one, and the measured movements of the player's hand. Bytes come
 * from the golden replay files, from edited copies of one of them, or from a game recorded on the
 * spot, and go to GameRulesVerifier::Verify. The hand statistics in its verdict are then held
 * against HandEnvelope::People(), which answers with an empty string or a reason. The verifier is
 * prepared with the media folder once, before the first test that calls Verify. The last test
 * needs no replay and feeds the envelope made-up statistics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VerifiedGameClient.hpp"
#include "game/Replay.hpp"
#include "game/RulesVersion.hpp"
#include "server/HandEnvelope.hpp"
#include "server/rules/GameRulesVerifier.hpp"

using scoreserver::GameRulesVerifier;
using scoreserver::HandEnvelope;
using scoreserver::HandStatistics;
using scoreserver::ReplayVerdict;

namespace
{

// A file that can't be opened gives an empty vector rather than an error, so the failure only
// shows where the bytes are decoded or verified.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The streambuf iterators take every byte as it is; istream_iterator would skip those that
    // look like white space.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Brings the string that Replay::Encode makes into the byte vector that Verify takes.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class GameRulesVerifierTest : public testing::Test
{
protected:
    // Runs once for the whole suite, so the tests share one prepared verifier. New tests that call
    // Verify belong on this fixture.
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(GameRulesVerifier::Prepare(GREATGULP_MEDIA_DIR, error)) << error;
    }

    /// A golden replay of a hard game whose warrior was fed to the wrong eater.
    static std::vector<std::uint8_t> Golden()
    {
        return ReadBytes(std::filesystem::path(GREATGULP_GOLDEN_REPLAYS_DIR) / "hard-warrior-to-wrong-eater.ggr");
    }
};

} // namespace

TEST_F(GameRulesVerifierTest, EveryGoldenReplayPlaysToItsRecordedScore)
{
    // Counted because an empty folder would otherwise pass without checking anything.
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GREATGULP_GOLDEN_REPLAYS_DIR))
    {
        const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
        Replay recorded;
        std::string error;
        // Decoded here apart from Verify, to have the recorded values to compare the verdict with.
        ASSERT_TRUE(Replay::Decode(std::string(bytes.begin(), bytes.end()), recorded, error)) << error;

        const ReplayVerdict verdict = GameRulesVerifier::Verify(bytes);
        EXPECT_TRUE(verdict.readable) << entry.path();
        EXPECT_TRUE(verdict.matches) << entry.path();
        EXPECT_EQ(verdict.score, recorded.result.finalScore) << entry.path();
        EXPECT_EQ(verdict.level, recorded.level) << entry.path();
        EXPECT_EQ(verdict.seed, recorded.seed) << entry.path();
        // Ties the golden files to the current rules: when RulesVersion changes, files recorded
        // under the old number fail here.
        EXPECT_EQ(verdict.rulesVersion, RulesVersion) << entry.path();
        EXPECT_GT(verdict.playSeconds, 0.0) << entry.path();
        ++played;
    }
    EXPECT_GE(played, 9);
}

// Edited replays are encoded anew, so they are still well formed and readable; only playing them
// shows that the result is not theirs.
TEST_F(GameRulesVerifierTest, AnEditedScoreOrInputsDoNotMatchAndTheServerKeepsItsOwnScore)
{
    Replay replay;
    std::string error;
    const std::vector<std::uint8_t> golden = Golden();
    ASSERT_TRUE(Replay::Decode(std::string(golden.begin(), golden.end()), replay, error)) << error;
    const std::int32_t realScore = replay.result.finalScore;

    // Each edit is made on its own copy, so the second case doesn't carry the first one's score.
    Replay boasted = replay;
    boasted.result.finalScore = 2147483647;
    const ReplayVerdict forgedScore = GameRulesVerifier::Verify(Bytes(boasted.Encode()));
    EXPECT_TRUE(forgedScore.readable);
    EXPECT_FALSE(forgedScore.matches);
    // The verdict holds the score the inputs really reach, not the 2147483647 written in the
    // replay.
    EXPECT_EQ(forgedScore.score, realScore);

    Replay otherSeed = replay;
    // Flipping the lowest bit gives a different seed whatever the old one was. The same inputs
    // then meet another game and no longer lead to the recorded result.
    otherSeed.seed ^= 1;
    const ReplayVerdict reseeded = GameRulesVerifier::Verify(Bytes(otherSeed.Encode()));
    EXPECT_TRUE(reseeded.readable);
    EXPECT_FALSE(reseeded.matches);
}

// Two kinds of refusal are kept apart: bytes that can't be decoded are not readable, while a sound
// replay made under other rules is readable but flagged otherRules.
TEST_F(GameRulesVerifierTest, DamagedOrForeignBytesAndOtherRulesAreNotPlayed)
{
    const std::vector<std::uint8_t> golden = Golden();
    const std::vector<std::uint8_t> truncated(golden.begin(), golden.begin() + golden.size() / 2);
    const ReplayVerdict cut = GameRulesVerifier::Verify(truncated);
    EXPECT_FALSE(cut.readable);
    EXPECT_FALSE(cut.error.empty());

    const ReplayVerdict foreign = GameRulesVerifier::Verify(Bytes("GIF89a not a replay at all"));
    EXPECT_FALSE(foreign.readable);

    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::Decode(std::string(golden.begin(), golden.end()), replay, error)) << error;
    replay.rulesVersion = RulesVersion + 1;
    // The verdict reports the replay's own version, here one above the current, not the server's.
    const ReplayVerdict newer = GameRulesVerifier::Verify(Bytes(replay.Encode()));
    EXPECT_TRUE(newer.readable);
    EXPECT_FALSE(newer.matches);
    EXPECT_TRUE(newer.otherRules);
    EXPECT_EQ(newer.rulesVersion, RulesVersion + 1);

    // Recorded with other media (another fingerprint of what play reads from them): not played.
    replay.rulesVersion = RulesVersion;
    // The version has been put back, so the fingerprint is the only difference left. It must equal
    // the verifier's before the edit, or the refusal below would prove nothing about the flipped
    // bit.
    ASSERT_EQ(replay.rulesFingerprint, GameRulesVerifier::RulesFingerprint()) << "the golden replays record it";
    replay.rulesFingerprint ^= 1;
    const ReplayVerdict elsewhere = GameRulesVerifier::Verify(Bytes(replay.Encode()));
    EXPECT_TRUE(elsewhere.readable);
    EXPECT_TRUE(elsewhere.otherRules);
    EXPECT_NE(elsewhere.error.find("other media"), std::string::npos) << elsewhere.error;
    // A replay that was played would carry the score it reached, as the edited one does in the
    // test above.
    EXPECT_EQ(elsewhere.score, 0) << "not played";
}

TEST_F(GameRulesVerifierTest, TheHandIsMeasuredFromTheReplayAloneAndTheGoldenHandsArePeoples)
{
    for (const auto& entry : std::filesystem::directory_iterator(GREATGULP_GOLDEN_REPLAYS_DIR))
    {
        const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
        const HandStatistics hand = GameRulesVerifier::Verify(bytes).hand;
        // An empty string means inside the envelope; otherwise the text tells which limit was
        // passed, and the failure prints it.
        EXPECT_EQ(HandEnvelope::People().Outside(hand), "") << entry.path();
        EXPECT_GT(hand.presses, 0u) << entry.path();
        EXPECT_GT(hand.moves, hand.presses) << entry.path();
        // The scripted hands move at 1400 px/s, or 500 for the slow one whose eater is killed.
        const float speed = entry.path().filename().string().find("eater-killed") != std::string::npos ? 500.f : 1400.f;
        // A tolerance of 3 percent: 1358 to 1442 px/s for most hands, 485 to 515 for the slow one.
        // The file name picks the speed, so renaming that replay breaks this check.
        EXPECT_NEAR(hand.p99Speed, speed, speed * 0.03f) << entry.path();
        EXPECT_GE(hand.fastestReaction, 0.1f) << entry.path();
        EXPECT_EQ(hand.quickShare, 0.f) << entry.path();
        EXPECT_EQ(hand.firstStepShare, 0.f) << entry.path();
        // No clock: the same replay measures the same.
        const HandStatistics again = GameRulesVerifier::Verify(bytes).hand;
        // Exact equality of floats is meant here: the same bytes must lead through the same
        // calculation to the same result.
        EXPECT_EQ(again.peakSpeed, hand.peakSpeed);
        EXPECT_EQ(again.p99Speed, hand.p99Speed);
        EXPECT_EQ(again.fastestReaction, hand.fastestReaction);
        EXPECT_EQ(again.presses, hand.presses);
    }
}

// The counterpart of the golden hands: a game that follows the rules and matches its score, yet
// whose hand reacts faster than the envelope allows.
TEST_F(GameRulesVerifierTest, AHandThatTakesCreaturesAsTheyComeIsOutsideTheEnvelope)
{
    double playSeconds = 0;
    const std::vector<std::uint8_t> bytes =
        verified::RecordShortGame(4, 4321, "Machine", playSeconds, 12, verified::Hand{60000.f, 0});
    const ReplayVerdict verdict = GameRulesVerifier::Verify(bytes);
    // Fatal, because the hand of a replay that doesn't match would say nothing about this case.
    ASSERT_TRUE(verdict.matches);
    // Enough takes for reactions to be judged; the table in the next test shows 9 passing whatever
    // their shares.
    EXPECT_GE(verdict.hand.presses, 12u);
    EXPECT_GT(verdict.hand.quickShare, 0.4f);
    EXPECT_LT(verdict.hand.fastestReaction, 0.05f);
    EXPECT_NE(HandEnvelope::People().Outside(verdict.hand).find("takes within 0.1 s of takeable"), std::string::npos)
        << HandEnvelope::People().Outside(verdict.hand);
}

// Each case changes a few values of one plausible person and names a part of the expected reason.
// The cases come in pairs around a rule: the same speed with few and many moves, the same shares
// with few and many presses.
TEST(HandEnvelope, HoldsWhatNoHandDoesAndAsksForEnoughTakesBeforeJudgingReactions)
{
    HandStatistics person;
    person.peakSpeed = 5500.f;
    person.p99Speed = 3000.f;
    // Stays inside the envelope, so a single very quick press is not enough to be put outside; the
    // shares of quick takes are what count.
    person.fastestReaction = 0.008f; // one press that met a creature as it came
    person.firstStepShare = 0.05f;
    person.quickShare = 0.08f;
    person.presses = 200;
    person.moves = 5000;
    const struct
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(HandStatistics&);
        const char* reason; ///< in the reason given, or "" when inside
    } cases[] = {
        {"a quick person", [](HandStatistics&) {}, ""},
        {"a pointer across the field twice in 0.1 s", [](HandStatistics& h) { h.peakSpeed = 20000.f; },
         "peak pointer speed"},
        {"always faster than the field allows",
         [](HandStatistics& h)
         {
             // The peak is raised along with the percentile, since a 99th percentile can't lie
             // above the highest speed.
             h.peakSpeed = 14000.f;
             h.p99Speed = 12000.f;
         },
         "99th-percentile pointer speed"},
        {"a sparse hand whose few moves are all quick flicks",
         [](HandStatistics& h)
         {
             // One percent of 80 moves is less than one move, so the 99th percentile is little
             // more than the peak. 12000 passes here, though it is refused in the next case with
             // 200 moves.
             h.moves = 80;
             h.peakSpeed = 12000.f;
             h.p99Speed = 12000.f;
         },
         ""},
        {"enough moves for a 99th percentile, all too fast",
         [](HandStatistics& h)
         {
             h.moves = 200;
             h.peakSpeed = 14000.f;
             h.p99Speed = 12000.f;
         },
         "99th-percentile pointer speed"},
        {"a sparse hand across the field twice in 0.1 s",
         [](HandStatistics& h)
         {
             // Few moves excuse the percentile only: a peak of 20000 is refused with 80 moves as
             // it is with 5000.
             h.moves = 80;
             h.peakSpeed = 20000.f;
         },
         "peak pointer speed"},
        {"most takes within 0.1 s", [](HandStatistics& h) { h.quickShare = 0.5f; }, "takes within 0.1 s"},
        {"takes on the step a creature comes", [](HandStatistics& h) { h.firstStepShare = 0.5f; },
         "first takeable step"},
        {"too few takes to judge reactions",
         [](HandStatistics& h)
         {
             // Both shares are at their highest and still pass with 9 presses, while a share of
             // 0.5 is refused with the person's 200.
             h.presses = 9;
             h.quickShare = 1.f;
             h.firstStepShare = 1.f;
         },
         ""},
        {"not a number", [](HandStatistics& h) { h.p99Speed = std::nanf(""); }, "not numbers"},
    };
    for (const auto& each : cases)
    {
        // A fresh copy for each case, so that no change reaches the next one.
        HandStatistics hand = person;
        each.change(hand);
        const std::string outside = HandEnvelope::People().Outside(hand);
        // The empty reason needs its own branch: find("") succeeds at position 0 of any string, so
        // the search below would accept every answer.
        if (*each.reason == '\0')
            EXPECT_EQ(outside, "") << each.what;
        else
            EXPECT_NE(outside.find(each.reason), std::string::npos) << each.what << ": " << outside;
    }
}
