#include "server/VerifierProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "server/Log.hpp"

namespace scoreserver
{
namespace
{

using Clock = std::chrono::steady_clock;

/// How much lower than the server's the verifiers' priority is.
constexpr int kVerifierNice = 10;

/// The verifier's end of the socket pair, on its side.
constexpr int kChannelFd = 3;

/// Closes every descriptor from `first` on, in a child between fork and exec (no allocation).
void CloseFrom(int first)
{
#ifdef SYS_close_range
    if (syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, 0U) == 0)
        return;
#endif
    rlimit files{};
    const long last = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                          ? static_cast<long>(files.rlim_cur)
                          : 65536L;
    for (long fd = first; fd < last; ++fd)
        close(static_cast<int>(fd));
}

const char* const kGone = "the verifier is gone";

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000000));
}

/// Waits until `fd` is ready for `events`; false at the deadline or on an error.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;)
    {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

VerifierProcess::VerifierProcess(VerifierSettings settings)
    : m_settings(std::move(settings))
{
}

VerifierProcess::~VerifierProcess()
{
    Stop();
}

bool VerifierProcess::CanRun(const std::string& program, std::string& error)
{
    if (access(program.c_str(), X_OK) != 0)
    {
        error = "cannot run the verifier " + program + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool VerifierProcess::Spawn(std::string& error)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    {
        error = std::string("cannot make a socket pair: ") + std::strerror(errno);
        return false;
    }
    // Everything the child needs is made before the fork: between fork and exec a child of a
    // threaded process may only make system calls.
    std::vector<std::string> words;
    words.push_back(m_settings.program);
    words.insert(words.end(), m_settings.arguments.begin(), m_settings.arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
    {
        error = std::string("cannot start a verifier: ") + std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0)
    {
        // The child keeps standard input (the verifier swaps it for /dev/null once it has read the
        // rules), output (pointed at standard error), error and its end of the pair; no client
        // socket, no database connection goes with it.
        if (dup2(ends[1], kChannelFd) < 0)
            _exit(127);
        // A verifier outlives no server, not even one killed, nor one stopped while it waits.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        CloseFrom(kChannelFd + 1);
        // Pages and counts come first: the verifier runs as a batch job at a lower priority. Not
        // in the idle class, which would starve games of any CPU time on a machine busy with
        // something else, however briefly the server's own thread needs it.
        const sched_param batch{};
        sched_setscheduler(0, SCHED_BATCH, &batch);
        setpriority(PRIO_PROCESS, 0, kVerifierNice);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    m_socket = ends[0];
    m_pid = pid;
    m_greeted = false;
    fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    return true;
}

void VerifierProcess::Stop()
{
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    if (m_pid > 0)
    {
        // A verifier exits once its socket closes; one still playing is not waited for.
        int status = 0;
        for (int attempt = 0; attempt < 50 && waitpid(m_pid, &status, WNOHANG) == 0; ++attempt)
            usleep(2000);
        if (waitpid(m_pid, &status, WNOHANG) == 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    m_pid = -1;
}

std::string VerifierProcess::Kill(const std::string& why, bool* cpuLimit)
{
    std::string reason = why;
    if (cpuLimit != nullptr)
        *cpuLimit = false;
    if (m_pid > 0)
    {
        int status = 0;
        pid_t ended = waitpid(m_pid, &status, WNOHANG);
        // A verifier that hung up is on its way out: its end says why (the CPU limit's signal).
        for (int attempt = 0; ended == 0 && attempt < 100 && why == kGone; ++attempt)
        {
            usleep(2000);
            ended = waitpid(m_pid, &status, WNOHANG);
        }
        if (ended == 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        else if (ended == m_pid && WIFSIGNALED(status))
        {
            const int signal = WTERMSIG(status);
            const bool overran = signal == SIGPROF || signal == SIGXCPU;
            if (cpuLimit != nullptr)
                *cpuLimit = overran;
            reason = overran ? "the verifier used more than its CPU time for one game"
                             : "the verifier ended with signal " + std::to_string(signal);
        }
        else if (ended == m_pid && WIFEXITED(status))
            reason = "the verifier exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    m_pid = -1;
    return reason;
}

Clock::time_point VerifierProcess::DeadlineIn(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

bool VerifierProcess::SendFrame(const std::vector<std::uint8_t>& frame, Clock::time_point deadline, std::string& error)
{
    std::size_t sent = 0;
    while (sent < frame.size())
    {
        const ssize_t wrote = send(m_socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0)
            sent += static_cast<std::size_t>(wrote);
        else if (wrote < 0 && errno == EAGAIN)
        {
            if (!WaitFor(m_socket, POLLOUT, deadline))
            {
                error = "the verifier took no game for too long";
                return false;
            }
        }
        else if (errno != EINTR)
        {
            error = kGone;
            return false;
        }
    }
    return true;
}

bool VerifierProcess::ReceiveFrame(std::vector<std::uint8_t>& body, Clock::time_point deadline, const char* late,
                                   std::string& error)
{
    std::uint8_t prefix[4];
    std::size_t got = 0;
    std::uint32_t length = 0;
    bool haveLength = false;
    for (;;)
    {
        std::uint8_t* into = haveLength ? body.data() + got : prefix + got;
        const std::size_t want = haveLength ? length - got : sizeof prefix - got;
        if (want == 0 && haveLength)
            return true;
        const ssize_t read = recv(m_socket, into, want, 0);
        if (read > 0)
        {
            got += static_cast<std::size_t>(read);
            if (!haveLength && got == sizeof prefix)
            {
                length = verifierwire::GetLength(prefix);
                if (length > verifierwire::kMaxBody)
                {
                    error = "the verifier answered with a frame too long";
                    return false;
                }
                body.assign(length, 0);
                haveLength = true;
                got = 0;
            }
            continue;
        }
        if (read == 0)
        {
            error = kGone;
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || !WaitFor(m_socket, POLLIN, deadline))
        {
            error = errno == EAGAIN ? late : kGone;
            return false;
        }
    }
}

bool VerifierProcess::Greet(std::string& error)
{
    if (m_pid <= 0 && !Spawn(error))
        return false;
    if (m_greeted)
        return true;
    std::vector<std::uint8_t> body;
    VerifierHello hello;
    if (!ReceiveFrame(body, DeadlineIn(m_settings.secondsToStart),
                      "the verifier did not say in time that it had read the rules", error))
    {
        error = Kill(error);
        return false;
    }
    if (!verifierwire::DecodeHello(body, hello))
    {
        error = Kill("the verifier began with a frame it cannot have meant");
        return false;
    }
    m_hello = std::move(hello);
    m_greeted = true;
    return true;
}

ReplayVerdict VerifierProcess::Verify(const VerifyJob& job)
{
    int status = 0;
    if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid)
    {
        // Ended between games (killed from outside, out of memory): no game was lost with it.
        LogLine("a verifier had ended between games: started again");
        close(m_socket);
        m_socket = -1;
        m_pid = -1;
    }
    ReplayVerdict verdict;
    for (int attempt = 1;; ++attempt)
    {
        std::string error;
        if (!Greet(error))
        {
            // Nothing was played: the game is answered as the server's fault, its token stays good.
            LogLine("no verifier is ready: " + error);
            verdict = ReplayVerdict{};
            verdict.unavailable = true;
            verdict.error = error;
            return verdict;
        }
        const Ending ending = PlayOnce(job, verdict);
        // A verifier that ends in mid-game may have been killed from outside, or run out of a
        // machine's memory: the game is played once more by a fresh one, and only a game that
        // ends two verifiers is damaged. One cut by its CPU limit has had its time.
        if (ending == Ending::Answered || ending == Ending::CpuLimit || attempt == 2)
            return verdict;
        LogLine("playing the game once more in a fresh verifier");
    }
}

VerifierProcess::Ending VerifierProcess::PlayOnce(const VerifyJob& job, ReplayVerdict& verdict)
{
    verdict = ReplayVerdict{};
    std::string error;
    const auto deadline = DeadlineIn(m_settings.wallSecondsPerGame);
    std::vector<std::uint8_t> answer;
    if (!SendFrame(verifierwire::EncodeJob(job), deadline, error)
        || !ReceiveFrame(answer, deadline, "the verifier took longer than its time for one game", error))
    {
        bool cpuLimit = false;
        error = Kill(error, &cpuLimit);
        LogLine("a verifier was stopped: " + error + " (started again for the next game)");
        verdict.error = error;
        // Started again at once: it reads the rules before the next game comes.
        std::string spawnError;
        if (!Spawn(spawnError))
            LogLine(spawnError + " (tried again with the next game)");
        return cpuLimit ? Ending::CpuLimit : Ending::Ended;
    }
    if (!verifierwire::DecodeVerdict(answer, verdict))
    {
        // Answered, with nonsense: a replay that takes the rules over is no game to play twice.
        error = Kill("the verifier answered with a frame it cannot have meant");
        LogLine("a verifier was stopped: " + error);
        verdict = ReplayVerdict{};
        verdict.error = error;
    }
    return Ending::Answered;
}

} // namespace scoreserver
