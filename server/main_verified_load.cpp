// greatgulp-verified-load: measures how many verified games a local score server takes a second,
// and how its page requests fare meanwhile.
//
// Each game is real: the tool asks the server for a token, plays a game from the token's seed
// with the game's own rules (a player who does nothing, until the angry warriors end it), and
// submits its replay once the wall clock allows a game that long. All games are prepared first;
// then, for each number of connections, the clients submit as fast as the answers come, while one
// more client, in a process of its own, asks for the first page of a level table and times each
// answer. A "busy" verdict is
// retried after 0.1 s. Loopback only.
//
//   greatgulp-verified-load --port N [--connections 1,16,256] [--games N] [--media DIR]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/PlayState.hpp"
#include "game/HeadlessRecording.hpp"
#include "game/Replay.hpp"
#include "server/GameMessages.hpp"
#include "server/LoadGenerator.hpp"
#include "server/WholeTransfers.hpp"
#include "server/rules/GameRulesVerifier.hpp"

using namespace scoreserver;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace
{

/// A blocking loopback connection that sends whole frames and reads whole answers.
class Link
{
public:
    ~Link()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    bool Connect(std::uint16_t port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    /// The payload of the answer to `request` when it has type `answerId`.
    std::optional<Bytes> Exchange(const Bytes& request, GameMessageId answerId)
    {
        if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return std::nullopt;
        std::uint8_t prefix[4];
        if (!Read(prefix, 4))
            return std::nullopt;
        const std::uint32_t length =
            static_cast<std::uint32_t>(prefix[0]) << 24 | prefix[1] << 16 | prefix[2] << 8 | prefix[3];
        Bytes body(length);
        if (length < 4 || !Read(body.data(), length) || ReadInt32LE(body.data()) != static_cast<std::int32_t>(answerId))
            return std::nullopt;
        return Bytes(body.begin() + 4, body.end());
    }

private:
    bool Read(std::uint8_t* data, std::size_t size)
    {
        while (size > 0)
        {
            pollfd waiting{m_fd, POLLIN, 0};
            if (poll(&waiting, 1, 30000) <= 0)
                return false;
            const ssize_t got = recv(m_fd, data, size, 0);
            if (got <= 0)
                return false;
            data += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    int m_fd = -1;
};

/// How long a client told "busy" waits before it submits again.
constexpr std::chrono::milliseconds kBusyPause(100);

struct PreparedGame
{
    Bytes token;
    Bytes replay;
    Clock::time_point submittable;
};

/// A game at `level` from `seed` in which the player never moves: the angry warriors end it.
Bytes PlayIdleGame(int level, std::uint64_t seed, double& playSeconds)
{
    const std::shared_ptr<const Replay> replay = RecordHeadlessGame(
        GameRulesVerifier::Media(), level, seed, "Load", [](HeadlessGame& game) { game.Step(PlayInput()); },
        Replay::MaxSteps);
    if (!replay)
        return {};
    playSeconds = replay->result.steps * static_cast<double>(PlayState::StepSeconds);
    const std::string bytes = replay->Encode();
    return Bytes(bytes.begin(), bytes.end());
}

bool PrepareGames(std::uint16_t port, int count, std::vector<PreparedGame>& games, double& longest)
{
    Link link;
    if (!link.Connect(port))
        return false;
    for (int i = 0; i < count; ++i)
    {
        const std::int32_t level = 2 + i % 3;
        const auto answer = link.Exchange(EncodeStartRequest(level), GameMessageId::StartAnswer);
        if (!answer || answer->size() != 12 + kGameTokenSize || ReadInt32LE(answer->data()) != 0)
            return false;
        const Clock::time_point issued = Clock::now();
        std::uint64_t seed = 0;
        for (int b = 7; b >= 0; --b)
            seed = seed << 8 | (*answer)[4 + static_cast<std::size_t>(b)];
        double seconds = 0;
        PreparedGame game;
        game.token.assign(answer->begin() + 12, answer->end());
        game.replay = PlayIdleGame(level, seed, seconds);
        game.submittable = issued + std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 100);
        longest = std::max(longest, seconds);
        if (game.replay.empty())
            return false;
        games.push_back(std::move(game));
    }
    return true;
}

struct PhaseResult
{
    std::size_t ranked = 0;
    std::size_t busy = 0;
    std::size_t refused = 0;
    double seconds = 0;
    std::vector<double> pageMicros;
};

/// Times requests for the first page of the hard table from a process of its own: in the tool's
/// process the probe would wait for a core behind hundreds of submitting threads, and measure the
/// tool rather than the server. Made before the tool starts any thread (it forks).
class PageProbe
{
public:
    bool Start(std::uint16_t port)
    {
        int commands[2];
        int results[2];
        if (pipe(commands) != 0 || pipe(results) != 0)
            return false;
        m_pid = fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0)
        {
            close(commands[1]);
            close(results[0]);
            Serve(port, commands[0], results[1]);
        }
        close(commands[0]);
        close(results[1]);
        m_commands = commands[1];
        m_results = results[0];
        return true;
    }

    ~PageProbe()
    {
        if (m_pid <= 0)
            return;
        close(m_commands);
        close(m_results);
        waitpid(m_pid, nullptr, 0);
    }

    /// Starts timing answers, one request every 2 ms.
    void Begin() { WriteAll(m_commands, "g", 1); }

    /// Stops, and hands over the times of the answers since Begin, in microseconds.
    std::vector<double> End()
    {
        std::uint32_t count = 0;
        std::vector<double> micros;
        if (!WriteAll(m_commands, "s", 1) || !ReadAll(m_results, &count, sizeof count))
            return micros;
        micros.resize(count);
        if (!ReadAll(m_results, micros.data(), count * sizeof(double)))
            micros.clear();
        return micros;
    }

private:
    [[noreturn]] static void Serve(std::uint16_t port, int commands, int results)
    {
        char command = 0;
        while (ReadAll(commands, &command, 1))
        {
            std::vector<double> micros;
            Link link;
            const Bytes request = EncodeLevelPageRequest(4, 1, 10);
            bool linked = link.Connect(port);
            for (;;)
            {
                pollfd stop{commands, POLLIN, 0};
                if (!linked || poll(&stop, 1, 2) != 0)
                    break;
                const auto start = Clock::now();
                linked = link.Exchange(request, GameMessageId::LevelPageAnswer).has_value();
                if (linked)
                    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
            const auto count = static_cast<std::uint32_t>(micros.size());
            if (!ReadAll(commands, &command, 1) || !WriteAll(results, &count, sizeof count)
                || !WriteAll(results, micros.data(), count * sizeof(double)))
                break;
        }
        _exit(0);
    }

    pid_t m_pid = -1;
    int m_commands = -1;
    int m_results = -1;
};

PhaseResult SubmitAll(std::uint16_t port, int connections, std::vector<PreparedGame> games, PageProbe& probe)
{
    PhaseResult result;
    std::atomic<std::size_t> next{0};
    std::mutex counting;
    probe.Begin();
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    clients.reserve(static_cast<std::size_t>(connections));
    for (int c = 0; c < connections; ++c)
        clients.emplace_back(
            [&]
            {
                Link link;
                if (!link.Connect(port))
                    return;
                for (std::size_t i = next++; i < games.size(); i = next++)
                {
                    std::this_thread::sleep_until(games[i].submittable);
                    for (;;)
                    {
                        const auto answer =
                            link.Exchange(EncodeSubmitGame(games[i].token, games[i].replay), GameMessageId::Verdict);
                        const auto verdict = answer && answer->size() >= 13
                                                 ? static_cast<Verdict>(ReadInt32LE(answer->data() + 4))
                                                 : Verdict::Unavailable;
                        {
                            const std::lock_guard<std::mutex> lock(counting);
                            ++(verdict == Verdict::Busy     ? result.busy
                               : verdict == Verdict::Ranked ? result.ranked
                                                            : result.refused);
                        }
                        if (verdict != Verdict::Busy)
                            break;
                        // As the game would: try again a little later, not at once.
                        std::this_thread::sleep_for(kBusyPause);
                    }
                }
            });
    for (std::thread& client : clients)
        client.join();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.pageMicros = probe.End();
    return result;
}

std::vector<int> ParseList(const std::string& text)
{
    std::vector<int> values;
    for (std::size_t at = 0; at <= text.size();)
    {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        values.push_back(std::atoi(text.substr(at, comma - at).c_str()));
        at = comma + 1;
    }
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    std::uint16_t port = 0;
    std::vector<int> connections = {1, 16, 256};
    int games = 300;
    std::string media;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--port")
            port = static_cast<std::uint16_t>(std::atoi(value.c_str()));
        else if (option == "--connections")
            connections = ParseList(value);
        else if (option == "--games")
            games = std::atoi(value.c_str());
        else if (option == "--media")
            media = value;
    }
    if (port == 0 || games < 1)
    {
        std::fprintf(stderr, "usage: greatgulp-verified-load --port N [--connections 1,16,256] [--games N] "
                             "[--media DIR]\n");
        return 2;
    }
    PageProbe probe;
    if (!probe.Start(port))
    {
        std::perror("greatgulp-verified-load: cannot start the page probe");
        return 2;
    }
    std::string error;
    if (!GameRulesVerifier::Prepare(media, error))
    {
        std::fprintf(stderr, "greatgulp-verified-load: %s\n", error.c_str());
        return 2;
    }

    // Page latency with nothing else going on, for comparison.
    probe.Begin();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::vector<double> quiet = probe.End();
    std::vector<std::vector<PreparedGame>> rounds(connections.size());
    double longest = 0;
    const auto preparing = Clock::now();
    for (auto& round : rounds)
        if (!PrepareGames(port, games, round, longest))
        {
            std::fprintf(stderr, "greatgulp-verified-load: no token or no game (is the server up, with its limits "
                                 "raised for 127.0.0.1?)\n");
            return 1;
        }
    std::printf("prepared %zu x %d games in %.1f s (longest %.1f s of play); page p50 %.0f us, p99 %.0f us "
                "without verification load (%zu requests)\n",
                rounds.size(), games, std::chrono::duration<double>(Clock::now() - preparing).count(), longest,
                Percentile(quiet, 50), Percentile(quiet, 99), quiet.size());
    std::printf("| connections | verified games/s | busy answers | refused | page p50 (us) | page p99 (us) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    int failures = 0;
    for (std::size_t r = 0; r < rounds.size(); ++r)
    {
        // Every game of the round may be submitted from the start: the rate is the server's.
        for (const PreparedGame& game : rounds[r])
            std::this_thread::sleep_until(game.submittable);
        PhaseResult result = SubmitAll(port, connections[r], std::move(rounds[r]), probe);
        std::printf("| %d | %.1f | %zu | %zu | %.0f | %.0f |\n", connections[r],
                    static_cast<double>(result.ranked) / result.seconds, result.busy, result.refused,
                    Percentile(result.pageMicros, 50), Percentile(result.pageMicros, 99));
        std::fflush(stdout);
        failures += result.refused > 0 ? 1 : 0;
    }
    return failures == 0 ? 0 : 1;
}
