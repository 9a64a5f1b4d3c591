// greatgulp-server: The Great Gulp's world score table over TCP.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>

#include "server/AdminCommand.hpp"
#include "server/GameToken.hpp"
#include "server/DailyGame.hpp"
#include "server/LevelTables.hpp"
#include "server/Log.hpp"
#include "server/ScoreServer.hpp"
#include "server/ScoreStore.hpp"
#include "server/ServerConfig.hpp"
#include "server/StorageWriter.hpp"
#include "server/VerifiedGames.hpp"
#include "server/VerifierPool.hpp"
#include "server/VerifierProcess.hpp"
#include "game/RulesVersion.hpp"

using namespace scoreserver;

namespace
{

/// How long a stopping server waits for the answers of submissions in flight.
constexpr std::chrono::seconds kDrainLimit(10);

/// The replays the store still keeps of each level's and each kept day's best games.
bool LoadReplays(ScoreStore& store, LevelTables& tables, const std::vector<std::int32_t>& days)
{
    std::vector<std::int32_t> levels = {2, 3, 4};
    for (const std::int32_t day : days)
        if (tables.Daily(day) != nullptr)
            levels.push_back(DailyTableNumber(day));
    for (const std::int32_t level : levels)
    {
        std::vector<StoredReplay> replays;
        std::string error;
        if (!store.ReadReplays(std::as_const(tables).Table(level).TopIds(kReplaysKept), replays, error))
        {
            LogLine("cannot read the replays: " + error);
            return false;
        }
        for (StoredReplay& replay : replays)
            tables.KeepReplay(level, replay.id,
                              std::make_shared<const std::vector<std::uint8_t>>(std::move(replay.bytes)));
    }
    return true;
}

bool LoadTables(ScoreStore& store, LevelTables& tables)
{
    const auto start = std::chrono::steady_clock::now();
    std::int64_t skipped = 0;
    std::string error;
    std::vector<StoredScore> byLevel[5];
    std::vector<StoredScore> dailyRows;
    std::vector<StoredScore> chunk;
    std::int64_t after = 0;
    do
    {
        if (!store.ReadAfter(after, 100000, chunk, skipped, error))
        {
            LogLine("cannot read the scores: " + error);
            return false;
        }
        for (const StoredScore& row : chunk)
            if (IsDailyTable(row.level))
                dailyRows.push_back(row);
            else if (LevelTables::IsKept(row.level))
                byLevel[row.level].push_back(row);
        if (!chunk.empty())
            after = chunk.back().id;
    } while (!chunk.empty());
    for (const std::int32_t level : {0, 2, 3, 4})
        tables.Table(level).AddAll(std::move(byLevel[level]));
    // A day's table holds a day's games: few enough to add one by one, each name's best shown.
    std::vector<std::int32_t> days;
    for (const StoredScore& row : dailyRows)
    {
        tables.Add(row);
        if (days.empty() || days.back() != DayOfTable(row.level))
            days.push_back(DayOfTable(row.level));
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (!LoadReplays(store, tables, days))
        return false;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    LogLine("loaded " + std::to_string(tables.Count()) + " scores from the " + store.Describe() + " in "
            + std::to_string(elapsed.count()) + " ms");
    if (skipped > 0)
        LogLine("skipped " + std::to_string(skipped) + " stored rows with a negative score or a bad name");
    return true;
}

/// Raises the limit of open files as far as allowed, and serves no more clients than it leaves
/// room for (beside the database, the log and the busy answers), so that accepting never fails.
void FitConnectionsToFileLimit(ServerConfig& config)
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return;
    if (files.rlim_cur < files.rlim_max)
    {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    constexpr rlim_t kReserved = 64 + ScoreServer::kMaxBusyAnswers;
    const rlim_t room = files.rlim_cur > kReserved + 16 ? files.rlim_cur - kReserved : 16;
    if (files.rlim_cur != RLIM_INFINITY && config.maxConnections > room)
    {
        LogLine("at most " + std::to_string(files.rlim_cur) + " files may be open: serving " + std::to_string(room)
                + " clients at once instead of " + std::to_string(config.maxConnections) + " (raise LimitNOFILE)");
        config.maxConnections = static_cast<std::size_t>(room);
    }
}

/// The verifier program: the one named, else the one beside the server (a build tree), else the
/// installed game's (<prefix>/games beside <prefix>/bin).
std::string FindVerifier(const ServerConfig& config)
{
    if (!config.verifierProgram.empty())
        return config.verifierProgram;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
    const std::filesystem::path beside = folder / "greatgulp-verifier";
    if (access(beside.c_str(), X_OK) == 0)
        return beside.string();
    return (folder / ".." / "games" / "greatgulp-verifier").lexically_normal().string();
}

/// What a verifier is told to become when the server runs as root: the ids of --verifier-user
/// (none otherwise: a verifier of another user gives up its namespaces instead). False with a
/// reason when that user does not exist or is root.
bool VerifierUserArguments(const ServerConfig& config, std::vector<std::string>& arguments, std::string& error)
{
    if (geteuid() != 0)
        return true;
    const passwd* user = getpwnam(config.verifierUser.c_str());
    if (user == nullptr)
    {
        error = "no user " + config.verifierUser + " for the verifiers to become (--verifier-user NAME)";
        return false;
    }
    if (user->pw_uid == 0 || user->pw_gid == 0)
    {
        error = "the verifiers must not play games as root (--verifier-user " + config.verifierUser + ")";
        return false;
    }
    arguments = {"--user-id", std::to_string(user->pw_uid), "--group-id", std::to_string(user->pw_gid)};
    return true;
}

/// The verifier processes' judges, one for each thread of the pool, and what readies each.
struct Verifiers
{
    std::vector<ReplayJudge> judges;
    std::vector<JudgeWarmup> warmups;
};

/// What the verifiers said on reading the rules, told in one line once the last has spoken.
struct VerifierRollCall
{
    std::mutex mutex;
    std::size_t spoken = 0;
    std::size_t ready = 0;
    std::uint64_t rulesFingerprint = 0;
};

/// Starts the verifier processes, all at once; each pool thread then waits for its own to have read
/// the rules, so that the server listens meanwhile (games are answered busy until one is ready).
Verifiers StartVerifiers(const ServerConfig& config, const std::string& program,
                         const std::vector<std::string>& userArguments)
{
    VerifierSettings settings;
    settings.program = program;
    settings.cpuSecondsPerGame = config.verifyCpuSeconds;
    // The CPU limit is the verifier's own; the wall-clock one covers a verifier that hangs without
    // using CPU time, or waits its turn on a busy machine.
    settings.wallSecondsPerGame = 4 * config.verifyCpuSeconds + 5;
    settings.arguments = {"--cpu-limit", std::to_string(config.verifyCpuSeconds), "--memory-limit",
                          std::to_string(config.verifyMemoryMegabytes)};
    if (!config.mediaFolder.empty())
    {
        settings.arguments.push_back("--media");
        settings.arguments.push_back(config.mediaFolder);
    }
    settings.arguments.insert(settings.arguments.end(), userArguments.begin(), userArguments.end());
    std::size_t count = config.verifiers;
    if (count == 0)
        count = std::max(1u, std::thread::hardware_concurrency());
    auto rollCall = std::make_shared<VerifierRollCall>();
    Verifiers verifiers;
    for (std::size_t i = 0; i < count; ++i)
    {
        auto process = std::make_shared<VerifierProcess>(settings);
        std::string error;
        if (!process->Start(error))
            LogLine(error + " (tried again with the first game)");
        verifiers.judges.push_back([process](const VerifyJob& job) { return process->Verify(job); });
        verifiers.warmups.push_back(
            [process, rollCall, count]() -> std::uint64_t
            {
                std::string greetError;
                std::uint64_t fingerprint = 0;
                if (!process->Greet(greetError))
                    LogLine("a verifier did not start: " + greetError + " (tried again with the first game)");
                else if (process->Hello().ready)
                    fingerprint = process->Hello().rulesFingerprint;
                else if (!process->Hello().error.empty())
                    LogLine("cannot play games again: " + process->Hello().error);
                const std::lock_guard<std::mutex> lock(rollCall->mutex);
                ++rollCall->spoken;
                if (fingerprint != 0)
                {
                    ++rollCall->ready;
                    if (rollCall->rulesFingerprint == 0)
                        rollCall->rulesFingerprint = fingerprint;
                }
                if (rollCall->spoken == count)
                {
                    char hex[17];
                    std::snprintf(hex, sizeof hex, "%016llx",
                                  static_cast<unsigned long long>(rollCall->rulesFingerprint));
                    LogLine(std::to_string(rollCall->ready) + " of " + std::to_string(count)
                            + " verifiers have read the rules (version " + std::to_string(::RulesVersion)
                            + ", media fingerprint " + hex + ")");
                }
                return fingerprint;
            });
    }
    return verifiers;
}

volatile std::sig_atomic_t g_stopBeforeStart = 0;

extern "C" void NoteStopBeforeStart(int)
{
    g_stopBeforeStart = 1;
}

/// Sleeps for `pause`, or less when SIGTERM or SIGINT arrives; false if one did.
bool PauseUnlessStopped(std::chrono::milliseconds pause)
{
    const auto until = std::chrono::steady_clock::now() + pause;
    while (g_stopBeforeStart == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return g_stopBeforeStart == 0;
}

enum class StartOutcome
{
    Ready,
    Failed,
    Stopped
};

/// Opens the store and loads its scores. A database server that cannot be reached yet (servers
/// started before it, or a database restarting) is tried again with a growing pause until it
/// answers or the server is told to stop; nothing listens meanwhile, so a load balancer sends the
/// players elsewhere. A database file that will not open is an error at once.
StartOutcome OpenAndLoad(ScoreStore& store, LevelTables& tables, std::int64_t& lastModeration,
                         std::vector<std::string>& banned)
{
    std::signal(SIGTERM, NoteStopBeforeStart);
    std::signal(SIGINT, NoteStopBeforeStart);
    std::chrono::milliseconds backoff = kFirstRetryPause;
    std::string error;
    bool opened = store.Open(error);
    for (;;)
    {
        // The moderation log's position is read before the rows: whatever is hidden meanwhile
        // is applied again once the server follows the log.
        if (!opened)
            LogLine("cannot open the scores database: " + error);
        else if (!store.ReadModerationState(lastModeration, banned, error))
            LogLine("cannot read the moderation log: " + error);
        else if (LoadTables(store, tables))
            return StartOutcome::Ready;
        if (!store.MayComeUpLater())
            return StartOutcome::Failed;
        LogLine("trying the " + store.Describe() + " again in " + std::to_string(backoff.count()) + " ms");
        if (!PauseUnlessStopped(backoff))
            return StartOutcome::Stopped;
        backoff = NextRetryPause(backoff);
        opened = store.Reconnect(error);
    }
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
    // The server holds the key that signs every token and the database's connection: no process
    // of its user (a verifier taken over by a replay, say) may read its memory or trace it, and
    // it leaves no core dump.
    prctl(PR_SET_DUMPABLE, 0);
    FitConnectionsToFileLimit(config);

    GameTokenSigner signer = GameTokenSigner::WithRandomKey();
    if (!config.tokenKeyPath.empty() && !GameTokenSigner::LoadKeyFile(config.tokenKeyPath, signer, error))
    {
        LogLine(error);
        return 1;
    }
    const std::string verifierProgram = FindVerifier(config);
    if (!VerifierProcess::CanRun(verifierProgram, error))
    {
        LogLine("cannot play games again: " + error + " (--verifier PROGRAM)");
        return 1;
    }
    std::vector<std::string> verifierUser;
    if (!VerifierUserArguments(config, verifierUser, error))
    {
        LogLine("cannot play games again: " + error);
        return 1;
    }

    const std::unique_ptr<ScoreStore> store = MakeScoreStore(config.databasePath);
    if (config.clockStartMs >= 0)
    {
        ServerClock::StartAt(config.clockStartMs);
        LogLine("the clock starts at " + FormatDay(DayOf(config.clockStartMs)) + " (--clock-start, a testing aid)");
    }
    LevelTables tables;
    tables.SetBound(config.maxScores, config.keepTop);
    tables.SetDailyDays(config.dailyDays);
    tables.SetToday(DayOf(ServerClock::NowMs()));
    std::int64_t lastModeration = 0;
    std::vector<std::string> banned;
    switch (OpenAndLoad(*store, tables, lastModeration, banned))
    {
    case StartOutcome::Ready:
        break;
    case StartOutcome::Failed:
        return 1;
    case StartOutcome::Stopped:
        LogLine("stopped before the scores database could be reached");
        return 0;
    }

    asio::io_context io;
    StorageWriter writer(*store, tables, io);
    ScoreServer server(io, config, tables, writer);
    server.SetBannedNames(banned);
    // The game's rules play one game at a time in a process, and play attacker-made replays:
    // they run in verifier processes of their own, one per core by default, each started before
    // its first game (it reads the rules' animations meanwhile, while the server already listens).
    Verifiers started = StartVerifiers(config, verifierProgram, verifierUser);
    VerifierPool verifiers(io, std::move(started.judges), config.maxVerifications, std::move(started.warmups));
    VerifiedGameSettings gameSettings;
    gameSettings.tokenLifetimeMs = static_cast<std::int64_t>(config.tokenLifetimeSeconds * 1000.0);
    gameSettings.perAddress = config.verificationsPerAddress;
    gameSettings.rulesVersion = ::RulesVersion;
    gameSettings.storageTimeoutSeconds = config.storageTimeoutSeconds;
    gameSettings.answerSeconds = config.answerSeconds;
    VerifiedGames games(io, tables, writer, verifiers, signer, server.Limits(), gameSettings,
                        [&server](const std::string& name) { return server.IsBanned(name); });
    server.ServeGames(&games);
    writer.FollowModeration(lastModeration,
                            [&server](const std::vector<ModerationEvent>& events) { server.ApplyModeration(events); });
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
    // A signal that came while the database was being opened is served like one that comes now.
    if (g_stopBeforeStart != 0)
        std::raise(SIGTERM);
    ServeUntilStopped(io, server);
    // Stores what is still queued (only after a forced stop); those clients get no answer.
    verifiers.Stop();
    writer.Stop();
    LogLine("stopped with " + std::to_string(tables.Count()) + " scores");
    return 0;
}

int main(int argc, char** argv)
{
    // Whatever escapes (memory exhausted, a library's own error) ends the server with one line,
    // never with an unexplained abort.
    try
    {
        if (argc > 1 && std::string(argv[1]) == "admin")
            return RunAdminCommand(std::vector<std::string>(argv + 2, argv + argc));
        return RunServer(argc, argv);
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "greatgulp-server: %s\n", exception.what());
        return 1;
    }
}
