// greatgulp-server: The Great Gulp's world score table over TCP.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include "server/Log.hpp"
#include "server/ScoreDatabase.hpp"
#include "server/ScoreServer.hpp"
#include "server/ScoreTable.hpp"
#include "server/ServerConfig.hpp"
#include "server/StorageWriter.hpp"

using namespace scoreserver;

namespace
{

bool LoadTable(ScoreDatabase& database, ScoreTable& table)
{
    const auto start = std::chrono::steady_clock::now();
    std::int64_t skipped = 0;
    std::string error;
    std::vector<ScoreRecord> stored;
    const bool loaded = database.LoadAll(
        [&stored](std::int32_t score, const std::string& name) {
            stored.push_back(ScoreRecord{score, MakeNameField(name)});
        },
        skipped, error);
    if (!loaded)
    {
        LogLine("cannot read the scores: " + error);
        return false;
    }
    table.AddAll(stored);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    LogLine("loaded " + std::to_string(table.Count()) + " scores in " + std::to_string(elapsed.count()) + " ms");
    if (skipped > 0)
        LogLine("skipped " + std::to_string(skipped) + " stored rows with a negative score or a bad name");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--version")
    {
        std::printf("greatgulp-server %s\n", GREATGULP_VERSION);
        return 0;
    }
    ServerConfig config;
    std::string error;
    switch (ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), config, error))
    {
    case ParseOutcome::ShowHelp:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case ParseOutcome::Error:
        std::fprintf(stderr, "greatgulp-server: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    case ParseOutcome::Run:
        break;
    }
    std::signal(SIGPIPE, SIG_IGN);

    ScoreDatabase database;
    if (!database.Open(config.databasePath, error))
    {
        LogLine("cannot open the scores database: " + error);
        return 1;
    }
    ScoreTable table;
    if (!LoadTable(database, table))
        return 1;

    asio::io_context io;
    StorageWriter writer(database, io);
    ScoreServer server(io, config, table, writer);
    if (!server.Listen(error))
    {
        LogLine(error);
        return 1;
    }

    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait(
        [&](const asio::error_code& signalError, int)
        {
            if (signalError)
                return;
            LogLine("stopping");
            server.Shutdown();
            // Commits what is queued; those clients are already gone and get no answer.
            writer.Stop();
        });
    io.run();
    writer.Stop();
    LogLine("stopped with " + std::to_string(table.Count()) + " scores");
    return 0;
}
