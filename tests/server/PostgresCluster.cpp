/*
 * Runs a private PostgreSQL server for the tests as a child process. The first Start finds the
 * binaries, picks a port and runs initdb; each Start then launches postgres through Run and polls
 * until it answers. Stop interrupts the server and reaps it. m_server holds the child's pid, or -1
 * when there is none, and m_initialized lets a Start after a Stop reuse the same data and port, so
 * that rows survive a restart. Failure messages carry the text of both log files.
 */
#include "PostgresCluster.hpp"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{

/// The newest Debian server package's binaries, or "" when none is installed.
std::string FindServerBinaries()
{
    std::string best;
    // Versions are compared as numbers: as text, "9" would sort after "15".
    int bestVersion = -1;
    // With an error code a missing folder gives an empty loop instead of an exception, and the
    // result is then "".
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
    {
        const std::string version = entry.path().filename().string();
        const std::string bin = entry.path().string() + "/bin";
        if (access((bin + "/postgres").c_str(), X_OK) == 0 && access((bin + "/initdb").c_str(), X_OK) == 0
            && std::atoi(version.c_str()) > bestVersion)
        {
            bestVersion = std::atoi(version.c_str());
            best = bin;
        }
    }
    return best;
}

// Binds to port 0, which makes the kernel choose a free port, and reads the choice back with
// getsockname. The socket is closed again so that postgres can bind the port itself. Returns 0 on
// failure.
std::uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    std::uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

} // namespace

PostgresCluster::~PostgresCluster()
{
    // This runs before the members are destroyed, so the server has exited by the time m_folder
    // goes.
    Stop();
}

// Starts a program with its output appended to logFile, as the user nobody when the caller is
// root. With wait, the result is true only for exit status 0, and pid is -1 again after the child
// is reaped. Without it, true means only that the fork worked: the caller owns pid and must reap
// it, and a failed exec shows up later as an exit of the child.
bool PostgresCluster::Run(const std::vector<std::string>& args, const std::string& logFile, bool wait, pid_t& pid)
{
    // Everything the child needs is prepared before fork: it only changes user and execs.
    std::vector<std::string> copy = args;
    // The pointers lead into the strings of copy, which must stay unchanged until the exec. execv
    // needs the null pointer as the end of the list.
    std::vector<char*> argv;
    for (std::string& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (geteuid() == 0 && nobody == nullptr)
        return false;
    const uid_t uid = nobody ? nobody->pw_uid : geteuid();
    const gid_t gid = nobody ? nobody->pw_gid : getegid();
    // Appending keeps the output of earlier starts. The descriptor itself closes on exec, but the
    // copies made by dup2 stay open in the program.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0)
        return false;
    const std::string folder = m_folder.Path();

    pid = fork();
    if (pid == 0)
    {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. _exit leaves without running the parent's exit handlers or flushing its copied
        // buffers.
        if (nobody != nullptr && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(126);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        // Reached only when execv fails.
        _exit(127);
    }
    close(log);
    if (pid < 0)
        return false;
    if (!wait)
        return true;
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PostgresCluster::Start(std::string& error)
{
    if (!m_initialized)
    {
        m_binaries = FindServerBinaries();
        if (m_binaries.empty())
        {
            error = "no PostgreSQL server under /usr/lib/postgresql/*/bin (scripts/install-deps.sh installs it)";
            return false;
        }
        if (m_folder.Path().empty())
        {
            error = "no temporary folder";
            return false;
        }
        // This comes before initdb, which runs as nobody and must create the data folder inside
        // this one.
        if (geteuid() == 0)
        {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || chown(m_folder.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            {
                error = "cannot hand the cluster's folder to the user nobody";
                return false;
            }
        }
        m_port = FreeLoopbackPort();
        pid_t ignored = -1;
        // "trust" lets clients in without a password, which is why ConnectionString has none.
        if (!Run({m_binaries + "/initdb", "-D", m_folder.File("data"), "-U", "greatgulp", "-A", "trust", "-E", "UTF8",
                  "--no-sync"},
                 m_folder.File("initdb.log"), true, ignored))
        {
            error = "initdb failed:\n" + Log();
            return false;
        }
        m_initialized = true;
    }
    // Durability of the database's own disk is not what these tests look at: fsync off keeps them fast.
    if (!Run({m_binaries + "/postgres", "-D", m_folder.File("data"), "-p", std::to_string(m_port), "-k",
              m_folder.Path(), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "shared_buffers=16MB", "-c",
              "max_connections=30"},
             m_folder.File("postgres.log"), false, m_server))
    {
        error = "cannot start postgres";
        return false;
    }
    const std::string ping = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=greatgulp dbname=postgres";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (PQping(ping.c_str()) == PQPING_OK)
            return true;
        int status = 0;
        // A server that exits early, for example because its port is taken, ends the wait at once
        // instead of after 30 seconds. It has been reaped here, so m_server is cleared to keep
        // Stop from signalling a stale pid. After a timeout m_server stays set, and Stop can still
        // end the process.
        if (waitpid(m_server, &status, WNOHANG) == m_server)
        {
            m_server = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "postgres did not start:\n" + Log();
    return false;
}

bool PostgresCluster::Stop()
{
    // Without this check, kill with a pid of -1 would signal every process the user may signal. It
    // also lets the destructor follow an explicit Stop.
    if (m_server <= 0)
        return false;
    // SIGINT asks postgres for a fast shutdown, which disconnects clients; SIGTERM would wait for
    // them to leave.
    kill(m_server, SIGINT);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(m_server, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // A server that has not exited after 30 seconds is killed. SIGKILL cannot be ignored,
            // so the wait that follows may block.
            kill(m_server, SIGKILL);
            waitpid(m_server, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_server = -1;
    return true;
}

std::string PostgresCluster::ConnectionString() const
{
    return "postgresql://greatgulp@127.0.0.1:" + std::to_string(m_port) + "/postgres";
}

// Appends to rows without clearing them. On failure rows is left as it was and error holds libpq's
// message.
bool PostgresCluster::ReadScores(std::vector<scoreserver::StoredScore>& rows, std::string& error) const
{
    PGconn* conn = PQconnectdb(ConnectionString().c_str());
    // A failed connection needs no check of its own: PQexec then returns null, whose status is an
    // error, so it takes the same path as a failed query.
    PGresult* result = PQexec(conn, "SELECT id, score, name FROM scores ORDER BY id");
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok)
        error = PQerrorMessage(conn);
    // Values arrive as text owned by the result, so they are converted before PQclear frees them.
    for (int row = 0; ok && row < PQntuples(result); ++row)
        rows.push_back(scoreserver::StoredScore{std::strtoll(PQgetvalue(result, row, 0), nullptr, 10),
                                                std::atoi(PQgetvalue(result, row, 1)),
                                                scoreserver::MakeNameField(PQgetvalue(result, row, 2))});
    PQclear(result);
    PQfinish(conn);
    return ok;
}

std::string PostgresCluster::Log() const
{
    std::string text;
    for (const char* name : {"initdb.log", "postgres.log"})
    {
        // A log that does not exist yet adds nothing.
        std::ifstream file(m_folder.File(name));
        text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return text;
}
