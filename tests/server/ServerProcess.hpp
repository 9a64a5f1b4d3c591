#ifndef GREATGULP_TESTS_SERVER_SERVERPROCESS_HPP
#define GREATGULP_TESTS_SERVER_SERVERPROCESS_HPP

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// The real greatgulp-server, started for one test on a free loopback port, with one verifier
/// unless the test passes --verifiers. Its standard output and error are collected so that tests
/// can look at the log. The destructor always stops it, and ends its process group (its
/// verifiers); a test that is killed takes the server with it (a parent-death signal).
class ServerProcess
{
public:
    /// `bareScores`: the server also ranks bare scores (message 5), as the tests of the table do;
    /// false for a server that ranks only the games it played again, as a default one does.
    ServerProcess(std::string databasePath, std::vector<std::string> extraArgs = {}, bool bareScores = true);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts the binary and waits until it listens and, with `waitForVerifiers`, until its
    /// verifiers have read the rules; false if it exits or takes too long.
    bool Start(bool waitForVerifiers = true);
    /// Runs the binary to its end (for a server that is expected to refuse to start).
    int RunToExit();
    /// SIGTERM, then SIGKILL if it has not stopped after a few seconds. Returns the exit status.
    int Stop();
    /// SIGKILL at once: the crash of the process.
    void Kill();

    std::uint16_t Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    /// The processes the server started (its verifiers), as /proc lists them.
    std::vector<pid_t> Children() const;
    std::string Log() const;
    /// Number of log lines that contain `text`.
    int CountLogLines(const std::string& text) const;
    /// Waits until at least `count` log lines contain `text`.
    bool WaitForLogLines(const std::string& text, int count,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;

private:
    bool Spawn();
    void ReadLog(int fd);
    int Reap(bool block);

    std::string m_databasePath;
    std::vector<std::string> m_extraArgs;
    bool m_bareScores = true;
    pid_t m_pid = -1;
    pid_t m_group = -1; ///< the server's process group, ended with the fixture
    std::uint16_t m_port = 0;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_logChanged;
    std::string m_log;
    bool m_logClosed = false;
};

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// Runs `greatgulp-server admin --db DB ARGS...` to its end; its standard output and error go to
/// `output` (through a file in `folder`). Returns its exit status.
int RunAdmin(const TemporaryFolder& folder, const std::string& db, const std::string& args, std::string& output);

#endif // GREATGULP_TESTS_SERVER_SERVERPROCESS_HPP
