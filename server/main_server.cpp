// greatgulp-server: The Great Gulp's world score table over TCP.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>

#include "server/Log.hpp"
#include "server/ScoreServer.hpp"
#include "server/ScoreStore.hpp"
#include "server/ScoreTable.hpp"
#include "server/ServerConfig.hpp"
#include "server/StorageWriter.hpp"

using namespace scoreserver;

namespace
{

/// How long a stopping server waits for the answers of submissions in flight.
constexpr std::chrono::seconds kDrainLimit(10);

bool LoadTable(ScoreStore& store, ScoreTable& table)
{
    const auto start = std::chrono::steady_clock::now();
    std::int64_t skipped = 0;
    std::string error;
    std::vector<StoredScore> all;
    std::vector<StoredScore> chunk;
    std::int64_t after = 0;
    do
    {
        if (!store.ReadAfter(after, 100000, chunk, skipped, error))
        {
            LogLine("cannot read the scores: " + error);
            return false;
        }
        all.insert(all.end(), chunk.begin(), chunk.end());
        if (!chunk.empty())
            after = chunk.back().id;
    } while (!chunk.empty());
    table.AddAll(std::move(all));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    LogLine("loaded " + std::to_string(table.Count()) + " scores from the " + store.Describe() + " in "
            + std::to_string(elapsed.count()) + " ms");
    if (skipped > 0)
        LogLine("skipped " + std::to_string(skipped) + " stored rows with a negative score or a bad name");
    return true;
}

/// Runs the io_context until it is stopped. While a submission waits for the disk, the loop
/// looks for its answer without sleeping, for at most a short while: the answer then goes out
/// without the wake-up of a sleeping thread, which a client submitting one score at a time
/// otherwise pays on every score. Once a wait has outlasted that while, the loop sleeps between
/// events until no submission is in flight any more: a slow store costs no spinning.
void ServeUntilStopped(asio::io_context& io, const ScoreServer& server)
{
    constexpr std::chrono::microseconds kStayAwake(2000);
    bool mayStayAwake = true;
    while (!io.stopped())
    {
        if (server.SubmissionsInFlight() == 0)
            mayStayAwake = true;
        else if (mayStayAwake)
        {
            const auto until = std::chrono::steady_clock::now() + kStayAwake;
            while (server.SubmissionsInFlight() > 0 && !io.stopped() && std::chrono::steady_clock::now() < until)
                if (io.poll() == 0)
                    std::this_thread::yield();
            mayStayAwake = server.SubmissionsInFlight() == 0;
            continue;
        }
        io.run_one();
    }
}

} // namespace

static int RunServer(int argc, char** argv)
{
    ServerConfig config;
    std::string error;
    switch (ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), config, error))
    {
    case ParseOutcome::ShowHelp:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case ParseOutcome::ShowVersion:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case ParseOutcome::Error:
        std::fprintf(stderr, "greatgulp-server: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    case ParseOutcome::Run:
        break;
    }
    std::signal(SIGPIPE, SIG_IGN);

    const std::unique_ptr<ScoreStore> store = MakeScoreStore(config.databasePath);
    if (!store->Open(error))
    {
        LogLine("cannot open the scores database: " + error);
        return 1;
    }
    ScoreTable table;
    if (!LoadTable(*store, table))
        return 1;

    asio::io_context io;
    StorageWriter writer(*store, table, io);
    ScoreServer server(io, config, table, writer);
    if (!server.Listen(error))
    {
        LogLine(error);
        return 1;
    }

    // The first signal stops accepting and lets what is in flight finish; a second one, or the
    // drain limit, closes everybody at once.
    asio::signal_set signals(io, SIGINT, SIGTERM);
    asio::steady_timer drainLimit(io);
    bool stopping = false;
    const auto stopNow = [&]
    {
        server.CloseAll();
        io.stop();
    };
    std::function<void(const asio::error_code&, int)> onSignal = [&](const asio::error_code& signalError, int)
    {
        if (signalError)
            return;
        if (stopping)
        {
            LogLine("stopping at once");
            stopNow();
            return;
        }
        stopping = true;
        LogLine("stopping: finishing the requests in flight");
        signals.async_wait(onSignal);
        drainLimit.expires_after(kDrainLimit);
        drainLimit.async_wait(
            [&](const asio::error_code& timerError)
            {
                if (timerError)
                    return;
                LogLine("requests still in flight after " + std::to_string(kDrainLimit.count()) + " s: closing");
                stopNow();
            });
        // Once every client is gone nothing is left to wait for, and io.run() returns.
        server.Shutdown(
            [&]
            {
                drainLimit.cancel();
                signals.cancel();
            });
    };
    signals.async_wait(onSignal);
    ServeUntilStopped(io, server);
    // Stores what is still queued (only after a forced stop); those clients get no answer.
    writer.Stop();
    LogLine("stopped with " + std::to_string(table.Count()) + " scores");
    return 0;
}

int main(int argc, char** argv)
{
    // Whatever escapes (memory exhausted, a library's own error) ends the server with one line,
    // never with an unexplained abort.
    try
    {
        return RunServer(argc, argv);
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "greatgulp-server: %s\n", exception.what());
        return 1;
    }
}
