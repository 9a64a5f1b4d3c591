/*
 * Checks that jobs posted to a ScoreRequestWorker run away from the posting thread, one after
 * another, and can be given up. Each test creates the ScriptedServer, then the SessionClient, then
 * the worker, so that the worker is destroyed first and never outlives the client it uses. Jobs
 * report through atomics and shared results, which the test thread polls with WaitFor(). A plain
 * result is read only once an atomic or IsBusy() shows that the job is past writing it.
 */
#include "ScriptedServer.hpp"

#include "net/ScoreRequestWorker.hpp"
#include "net/SessionClient.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace
{

/// Waits (briefly sleeping) until `done` holds or `limit` has passed; true when it holds.
template <typename Predicate>
bool WaitFor(Predicate done, sf::Time limit = sf::seconds(5))
{
    const sf::Clock clock;
    // The condition is tested before the limit, so one that already holds costs no sleep, and one
    // that comes true during the last sleep still counts.
    while (!done())
    {
        if (clock.getElapsedTime() > limit)
            return false;
        sf::sleep(sf::milliseconds(2));
    }
    return true;
}

} // namespace

TEST(ScoreRequestWorker, RequestsGoOutOnTheWorkerByteForByte)
{
    ScriptedServer server({{Answer(PACKET_RANK_ANSWER, {3})}, {Answer(PACKET_PAGE_ANSWER, {0})}});
    SessionClient client(server.Address());
    ScoreRequestWorker worker(client);
    auto rank = std::make_shared<std::optional<sf::Int32>>();
    std::atomic<bool> done{false};
    worker.Post(
        [rank, &done](SessionClient& c)
        {
            *rank = c.SubmitScore(c.Connect(), 1520, "Player1").rank;
            c.RequestScorePage(2);
            // Set last: the atomic store makes the earlier write to *rank visible to the test
            // thread, which reads it after seeing true.
            done = true;
        });
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_EQ(*rank, 3);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The length of 8 takes in the literal's closing zero byte, which the client sends after the
    // name.
    EXPECT_EQ(requests[0], WireMessage(Int32Bytes(PACKET_SUBMIT_SCORE) + Int32Bytes(1520) + std::string("Player1", 8)));
    // Page 2 is asked for as places 11 to 20, ten to a page.
    EXPECT_EQ(requests[1], WireMessage(Int32Bytes(PACKET_PAGE_REQUEST) + Int32Bytes(11) + Int32Bytes(20)));
    // The flag is set inside the job, so the worker may still be finishing it; hence a wait and
    // not a plain check.
    EXPECT_TRUE(WaitFor([&] { return !worker.IsBusy(); }));
}

TEST(ScoreRequestWorker, ASilentServerHoldsOnlyTheWorkerAndAbandoningEndsTheWait)
{
    // The server accepts and never answers; the client's own bound is the default 5 s.
    ScriptedServer server({{"", ScriptStep::Stall}, {Answer(PACKET_COUNT_ANSWER, {8})}});
    SessionClient client(server.Address());
    ScoreRequestWorker worker(client);
    std::atomic<int> finished{0};
    auto count = std::make_shared<std::optional<sf::Int32>>();

    const sf::Clock posting;
    worker.Post(
        [&finished, count](SessionClient& c)
        {
            c.Connect();
            *count = c.RequestScoreCount();
            ++finished;
        });
    EXPECT_LT(posting.getElapsedTime(), sf::milliseconds(100)) << "posting never waits for the server";
    // Once the server has recorded the request, the worker is known to have sent it and to be
    // waiting for the answer.
    ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 1; }));
    sf::sleep(sf::milliseconds(200));
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_EQ(finished, 0);

    const sf::Clock abandoning;
    worker.Abandon();
    ASSERT_TRUE(WaitFor([&] { return !worker.IsBusy(); }, sf::seconds(1)));
    EXPECT_LT(abandoning.getElapsedTime(), sf::milliseconds(500)) << "an abandoned wait ends at once";
    // Abandoning does not cut the job off: RequestScoreCount() returns without a value and the job
    // runs on to its end.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(count->has_value());
    EXPECT_FALSE(client.IsConnected()) << "the stream may hold the rest of an answer";
    EXPECT_TRUE(server.ClientEndedStalls(1));

    // The next request is not abandoned: it opens a fresh connection and gets its answer.
    worker.Post(
        [&finished, count](SessionClient& c)
        {
            c.Connect();
            *count = c.RequestScoreCount();
            ++finished;
        });
    ASSERT_TRUE(WaitFor([&] { return finished == 2; }));
    EXPECT_EQ(*count, 8);
    EXPECT_EQ(server.Connections(), 2);
}

TEST(ScoreRequestWorker, AbandoningDropsTheQueuedJobsAndTheDestructorEndsAWait)
{
    ScriptedServer server({{"", ScriptStep::Stall}, {"", ScriptStep::Stall}});
    SessionClient client(server.Address());
    // A job that waits on the server adds 1 and the queued one adds 10, so the sum tells which of
    // them ran: 1 if the queue was dropped, 11 if it was not.
    std::atomic<int> ran{0};
    sf::Clock destroying;
    {
        ScoreRequestWorker worker(client);
        worker.Post(
            [&ran](SessionClient& c)
            {
                c.Connect();
                c.RequestScoreCount();
                ++ran;
            });
        worker.Post([&ran](SessionClient&) { ran += 10; });
        ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 1; }));
        worker.Abandon();
        ASSERT_TRUE(WaitFor([&] { return !worker.IsBusy(); }, sf::seconds(1)));
        EXPECT_EQ(ran, 1) << "the queued job was dropped";

        worker.Post(
            [&ran](SessionClient& c)
            {
                c.Connect();
                c.RequestScoreCount();
                ++ran;
            });
        ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 2; }));
        // Restarted as the last statement of the scope, so the clock measures just the worker's
        // destructor.
        destroying.restart();
    }
    EXPECT_LT(destroying.getElapsedTime(), sf::milliseconds(500)) << "a worker going away does not sit out the wait";
    // The interrupted job has to reach its end before the destructor returns; otherwise the sum
    // would still be 1 here.
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(server.ClientEndedStalls(2));
}
