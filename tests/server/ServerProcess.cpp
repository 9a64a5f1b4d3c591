/*
 * Runs the server binary as a child process and collects its output. Spawn forks it with a pipe as
 * its stdout and stderr, and a reader thread appends what arrives to the log under a mutex, waking
 * Start, which looks there for the chosen port. Stop, Kill and RunToExit all end in Reap, which
 * collects the exit status and clears the pid, and then join the reader, so the log is complete
 * when they return. A process has to be ended this way before the same object spawns another.
 * Helpers for a temporary folder and for admin commands complete the set.
 */
#include "ServerProcess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

ServerProcess::ServerProcess(std::string databasePath, std::vector<std::string> extraArgs, bool bareScores)
    : m_databasePath(std::move(databasePath))
    , m_extraArgs(std::move(extraArgs))
    , m_bareScores(bareScores)
{
}

ServerProcess::~ServerProcess()
{
    // Does nothing if the server was already reaped. The group id outlives the reaping, so the
    // kill below still reaches processes left in the group.
    Stop();
    // Whatever the server left (a verifier it could not stop) goes with the test.
    if (m_group > 0)
        kill(-m_group, SIGKILL);
}

bool ServerProcess::Spawn()
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile; the copies dup2
    // makes in the child lack the flag and survive execv.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    // Port 0 lets the kernel pick a free port, which Start then reads from the log.
    std::vector<std::string> args = {GREATGULP_SERVER_BINARY, "--bind", "127.0.0.1", "--port", "0", "--db",
                                     m_databasePath};
    if (m_bareScores)
        args.emplace_back("--accept-unverified");
    // One verifier unless the test says otherwise: one per core would make a machine of many cores
    // run as many servers' worth of verifiers as tests run at once.
    if (std::find(m_extraArgs.begin(), m_extraArgs.end(), "--verifiers") == m_extraArgs.end())
        args.insert(args.end(), {"--verifiers", "1"});
    args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
    // These pointers lead into the strings of `args`, which must not change from here until execv.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0)
    {
        // A process group of its own, which the fixture ends whole, and the server's end with the
        // test's, however the test ends (killed at its timeout too): nothing outlives the test.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test died before prctl took effect, no death signal would come; a changed parent
        // pid reveals that.
        if (getppid() != parent)
            _exit(127);
        dup2(pipeFds[1], STDERR_FILENO);
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The reader sees the end of the output only when no write end is open, so the parent must
    // give up its own.
    close(pipeFds[1]);
    if (m_pid < 0)
    {
        close(pipeFds[0]);
        m_pid = -1;
        return false;
    }
    // The child makes the same call; doing it on both sides means the group exists whichever runs
    // first.
    setpgid(m_pid, m_pid);
    m_group = m_pid;
    {
        // Cleared before the reader starts, so a restart neither finds the old port line nor loses
        // new output.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_log.clear();
        m_logClosed = false;
    }
    m_reader = std::thread([this, fd = pipeFds[0]] { ReadLog(fd); });
    return true;
}

bool ServerProcess::Start(bool waitForVerifiers)
{
    if (!Spawn())
        return false;
    const std::string marker = "listening on 127.0.0.1:";
    // A server listens before its verifiers have read the rules; it is ready for its tests once they
    // have (a sanitizer build on a busy machine may take many seconds), and their start no longer
    // competes with what the test times.
    const std::string verifiers = "verifiers have read the rules";
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait releases the mutex so that ReadLog can append. A closed log also ends it, so a
    // server that exits early fails at once instead of after 20 s.
    const bool listening = m_logChanged.wait_for(
        lock, std::chrono::seconds(20), [&] { return m_log.find(marker) != std::string::npos || m_logClosed; });
    const std::size_t at = m_log.find(marker);
    if (!listening || at == std::string::npos)
        return false;
    m_port = static_cast<std::uint16_t>(std::atoi(m_log.c_str() + at + marker.size()));
    if (waitForVerifiers)
        m_logChanged.wait_for(lock, std::chrono::seconds(60),
                              [&] { return m_log.find(verifiers) != std::string::npos || m_logClosed; });
    return m_port != 0 && (!waitForVerifiers || m_log.find(verifiers) != std::string::npos);
}

int ServerProcess::RunToExit()
{
    if (!Spawn())
        return -1;
    // The reader keeps draining the pipe during this wait, so a full pipe cannot block the server;
    // joining it afterwards completes the log.
    const int status = Reap(true);
    m_reader.join();
    return status;
}

int ServerProcess::Stop()
{
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = -1;
    // waitpid has no timeout, so the state is polled every 10 ms; -2 means still running.
    while ((status = Reap(false)) == -2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (status == -2)
    {
        // A server that had to be killed returns 128 + 9 = 137, which a test can tell from a clean
        // 0.
        kill(m_pid, SIGKILL);
        status = Reap(true);
    }
    if (m_reader.joinable())
        m_reader.join();
    return status;
}

void ServerProcess::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    Reap(true);
    if (m_reader.joinable())
        m_reader.join();
}

int ServerProcess::Reap(bool block)
{
    int status = 0;
    const pid_t result = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    if (result == 0)
        return -2; // still running
    // Once reaped, the pid may be reused by the kernel; clearing it keeps Stop and Kill from
    // signalling a stranger.
    m_pid = -1;
    if (result < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ServerProcess::ReadLog(int fd)
{
    char buffer[4096];
    ssize_t size;
    // The read blocks outside the lock, so tests can look at the log meanwhile.
    while ((size = read(fd, buffer, sizeof buffer)) > 0)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_log.append(buffer, static_cast<std::size_t>(size));
        m_logChanged.notify_all();
    }
    close(fd);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_logClosed = true;
    m_logChanged.notify_all();
}

std::string ServerProcess::Log() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

int ServerProcess::CountLogLines(const std::string& text) const
{
    // Log returns a copy, so the search holds no lock. A line counts once however often it
    // contains the text.
    std::istringstream lines(Log());
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

bool ServerProcess::WaitForLogLines(const std::string& text, int count, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (CountLogLines(text) < count)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp replaces the X's in place. If it fails, the path stays empty and the destructor
    // removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "greatgulp-server-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

int RunAdmin(const TemporaryFolder& folder, const std::string& db, const std::string& args, std::string& output)
{
    // The database path is quoted for the shell but `args` is not, so the shell splits it into
    // words and callers must quote within it.
    const std::string outputFile = folder.File("admin.out");
    const std::string command =
        std::string(GREATGULP_SERVER_BINARY) + " admin --db '" + db + "' " + args + " >'" + outputFile + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream file(outputFile);
    std::stringstream text;
    text << file.rdbuf();
    output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<pid_t> ServerProcess::Children() const
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (command) state ppid ...": the command may hold spaces, so read after its ')'.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The last ')' is the right one even for a command with brackets: "12 (a (b) c) S 7"
        // leaves "S 7", so the parent is 7. A process that vanished meanwhile gives an empty line
        // and is skipped.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == m_pid)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}
