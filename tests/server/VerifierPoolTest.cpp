/*
 * Checks that the pool plays games on its own threads, answers through the io_context and limits
 * how many games it holds. A gated verifier makes the timing repeatable: games block until
 * released, so a test can fill the pool, look at its state and then let them finish. Verdicts
 * arrive only while the test thread runs the io_context, so their callbacks can write to plain
 * local variables without a lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <asio/executor_work_guard.hpp>

#include "server/VerifierPool.hpp"

using scoreserver::ReplayVerdict;
using scoreserver::VerifierPool;

namespace
{

/// Plays nothing: holds each game until released, then scores it by its first byte.
class GatedVerifier
{
public:
    ReplayVerdict operator()(const scoreserver::VerifyJob& job)
    {
        const std::vector<std::uint8_t>& replay = job.replay;
        // Counted before the wait, so a test that sees the number rise knows that a worker is
        // holding a game.
        m_started.fetch_add(1);
        // Once released the future stays ready, and later games pass straight through.
        m_release.wait();
        ReplayVerdict verdict;
        verdict.readable = true;
        verdict.matches = true;
        verdict.score = replay.empty() ? -1 : replay[0];
        return verdict;
    }
    // Can be called once per verifier: a second set_value on the same promise throws.
    void Release() { m_gate.set_value(); }
    int Started() const { return m_started.load(); }

private:
    std::promise<void> m_gate;
    // Initialised from m_gate, which therefore has to be declared first. It is shared because
    // several workers wait on the one promise.
    std::shared_future<void> m_release = m_gate.get_future().share();
    std::atomic<int> m_started{0};
};

} // namespace

TEST(VerifierPool, PlaysGamesOffTheCallingThreadAndSaysBusyWhenFull)
{
    asio::io_context io;
    // As on the server, the io_context has work to wait for even while no answer is queued.
    auto work = asio::make_work_guard(io);
    GatedVerifier gated;
    const auto judge = [&gated](const scoreserver::VerifyJob& job) { return gated(job); };
    // Two workers and room for three games, so two are played and one waits. The pool is declared
    // after `gated`, and so destroyed before it, because the workers call into it.
    VerifierPool pool(io, {judge, judge}, 3);

    std::vector<int> scores;
    const std::thread::id networkThread = std::this_thread::get_id();
    bool answeredOnNetworkThread = true;
    for (std::uint8_t score : {10, 20, 30})
        ASSERT_TRUE(pool.TrySubmit({0, 0, {score}},
                                   [&](ReplayVerdict verdict)
                                   {
                                       answeredOnNetworkThread &= std::this_thread::get_id() == networkThread;
                                       scores.push_back(verdict.score);
                                   }));
    EXPECT_FALSE(pool.TrySubmit({0, 0, {40}}, [](ReplayVerdict) { FAIL() << "a refused game must not be answered"; }));
    // Games being played take up places as well as the waiting one.
    EXPECT_EQ(pool.InFlight(), 3u);

    // While games are being played, the io_context (the network thread) is free.
    while (gated.Started() < 2)
        std::this_thread::yield();
    // Runs whatever is ready without blocking. Both started games are held at the gate, so no
    // verdict can be there yet.
    io.poll();
    EXPECT_TRUE(scores.empty());

    gated.Release();
    // Each pass runs at most one handler, or gives up after 5 s, so three verdicts need several
    // passes.
    while (scores.size() < 3)
        io.run_one_for(std::chrono::seconds(5));
    // Two workers can finish in either order.
    std::sort(scores.begin(), scores.end());
    EXPECT_EQ(scores, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(answeredOnNetworkThread);
    EXPECT_EQ(pool.InFlight(), 0u);
    // The answered games have given their places back, so a new one is accepted.
    EXPECT_TRUE(pool.TrySubmit({0, 0, {50}}, [](ReplayVerdict) {}));
}

TEST(VerifierPool, AReplayThatMakesTheRulesThrowIsUnreadable)
{
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    VerifierPool pool(
        io, {[](const scoreserver::VerifyJob&) -> ReplayVerdict { throw std::runtime_error("bad step"); }}, 1);
    ReplayVerdict got;
    // Starts as true, so that the false expected below can only come from the pool's verdict.
    got.readable = true;
    bool answered = false;
    ASSERT_TRUE(pool.TrySubmit({0, 0, {1}},
                               [&](ReplayVerdict verdict)
                               {
                                   got = std::move(verdict);
                                   answered = true;
                               }));
    while (!answered)
        io.run_one_for(std::chrono::seconds(5));
    EXPECT_FALSE(got.readable);
    // The text of the exception thrown on the worker reaches the caller in the verdict.
    EXPECT_EQ(got.error, "bad step");
}

TEST(VerifierPool, AFullQueueGivesTheNewestPlaceOfTheNetworkFurthestAheadToAnotherNetworksGame)
{
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    GatedVerifier gated;
    VerifierPool pool(io, {[&gated](const scoreserver::VerifyJob& job) { return gated(job); }}, 3);

    std::vector<int> scores;
    std::vector<int> pushedOut;
    // Returns 0 when the game is refused. The last callback runs if an accepted game loses its
    // place later, after this call has returned, so it keeps its own copy of `score`.
    const auto submit = [&](const char* network, std::uint8_t score)
    {
        return pool.TrySubmit(
            {0, 0, {score}}, {network}, 10, [&](ReplayVerdict verdict) { scores.push_back(verdict.score); },
            [&pushedOut, score] { pushedOut.push_back(score); });
    };
    // One network fills the pool: a game being played, two waiting.
    ASSERT_NE(submit("flood", 1), 0u);
    // Once game 1 has started it is no longer waiting, which leaves 2 and 3 in the queue with 3 as
    // the newest.
    while (gated.Started() < 1)
        std::this_thread::yield();
    ASSERT_NE(submit("flood", 2), 0u);
    ASSERT_NE(submit("flood", 3), 0u);
    EXPECT_EQ(submit("flood", 4), 0u) << "the flood cannot push out its own games";
    EXPECT_TRUE(pool.Refuses({"flood"}, 10));

    // Another network's game takes the flood's newest place; once they stand level, no more.
    EXPECT_FALSE(pool.Refuses({"honest"}, 10));
    // Game 100 replaces game 3, so the pool holds 1, 2 and 100 and the total stays at three.
    EXPECT_NE(submit("honest", 100), 0u);
    EXPECT_EQ(submit("honest", 101), 0u) << "the honest network is as far ahead as the flood now";
    EXPECT_EQ(submit("flood", 5), 0u);
    EXPECT_EQ(pool.InFlight(), 3u);

    gated.Release();
    while (scores.size() < 3)
        io.run_one_for(std::chrono::seconds(5));
    // Runs anything still queued, so that an extra verdict or a late push-out would show in the
    // checks below.
    io.poll();
    std::sort(scores.begin(), scores.end());
    // Games 4, 5 and 101 were refused on submission and game 3 lost its place, so none of them
    // gets a verdict.
    EXPECT_EQ(scores, (std::vector<int>{1, 2, 100}));
    EXPECT_EQ(pushedOut, (std::vector<int>{3}));
}
