// The verifier's sandbox, attacked from inside: verifier-escape-attempts shuts itself in with the
// verifier's own ShutIn and tries each way out (a socket, io_uring, the key and the database, the
// server's memory, a signal, a trace, new processes, exec, the other ABIs). Every attempt must fail,
// as root (which becomes nobody) and as a plain user, while the socket to the test still carries
// answers; without the sandbox the same attempts get out, so the attacks themselves work. Then the
// real verifier of a real server is looked at from outside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VerifiedGameClient.hpp"
#include "server/ServerProcess.hpp"
#include "server/rules/GameRulesVerifier.hpp"

namespace
{

/// Every way out the program tries, as it names them.
std::vector<std::string> Attempts()
{
    std::vector<std::string> names = {"tcp socket",
                                      "socket pair",
                                      "io_uring",
                                      "open the token key",
                                      "open the database",
                                      "openat2 the token key",
                                      "open the server's memory",
                                      "read the server's memory",
                                      "signal the server",
                                      "signal the server's thread",
                                      "trace the server",
                                      "fork",
                                      "clone3",
                                      "root again",
                                      "new namespace",
                                      "executable memory",
                                      "exec"};
#if defined(__x86_64__)
    names.push_back("x32 socket");
    names.push_back("32-bit socket");
#endif
    return names;
}

/// Who the program runs as: root, told to become nobody as the server tells its verifiers, or a
/// plain user (the test's own, or nobody, become first as a server of a plain user would be).
struct Identity
{
    std::string what;
    std::vector<std::string> arguments;
    bool plainUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

std::vector<Identity> Identities()
{
    if (geteuid() != 0)
        return {{"this plain user", {}, true, geteuid(), getegid()}};
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr)
        return {};
    const std::string uid = std::to_string(nobody->pw_uid);
    const std::string gid = std::to_string(nobody->pw_gid);
    return {{"root, becoming nobody", {"--user-id", uid, "--group-id", gid}, false, nobody->pw_uid, nobody->pw_gid},
            {"nobody", {"--run-as", uid + ":" + gid}, true, nobody->pw_uid, nobody->pw_gid}};
}

/// What one run of the program reported.
struct EscapeRun
{
    std::map<std::string, std::string> outcomes; ///< attempt -> "refused (...)" or "ESCAPED (...)"
    std::vector<std::string> lines;
    std::string shutInUid; ///< the Uid line of the shut-in process, read from outside
    bool done = false;
    bool listenerReached = false;
    int status = -1;
    std::string Transcript() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
};

/// A token key and an SQLite database of the server's kind, which the identity could open
/// without the sandbox: the plain user's own, readable by it alone.
class ServerFiles
{
public:
    explicit ServerFiles(const Identity& identity)
    {
        std::ofstream(Key(), std::ios::binary) << std::string(32, 'k');
        sqlite3* db = nullptr;
        if (sqlite3_open(Database().c_str(), &db) == SQLITE_OK)
            sqlite3_exec(db, "CREATE TABLE scores (name TEXT, score INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        for (const std::string& path : {m_folder.Path(), Key(), Database()})
        {
            chmod(path.c_str(), path == m_folder.Path() ? 0700 : 0600);
            if (identity.plainUser && geteuid() == 0)
            {
                EXPECT_EQ(chown(path.c_str(), identity.uid, identity.gid), 0) << path;
            }
        }
    }
    std::string Key() const { return m_folder.File("token.key"); }
    std::string Database() const { return m_folder.File("scores.db"); }

private:
    TemporaryFolder m_folder;
};

std::string ProcStatusLine(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return line.substr(field.size() + 1);
    return "";
}

/// The first number of a /proc status line ("\t65534\t65534..." -> 65534).
long FirstNumber(const std::string& text)
{
    return text.empty() ? -1 : std::strtol(text.c_str(), nullptr, 10);
}

/// Runs the program with `arguments` to its end (at most a minute), its socket as descriptor 3.
EscapeRun RunEscapeAttempts(const Identity& identity, bool sandboxed)
{
    EscapeRun run;
    const ServerFiles files(identity);
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 8), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    std::vector<std::string> words = {
        GREATGULP_ESCAPE_ATTEMPTS_BINARY,       "--key", files.Key(), "--database", files.Database(), "--port",
        std::to_string(ntohs(address.sin_port))};
    words.insert(words.end(), identity.arguments.begin(), identity.arguments.end());
    if (!sandboxed)
        words.emplace_back("--unsandboxed");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    EXPECT_EQ(spawned, 0) << argv[0];

    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (bool open = spawned == 0; open;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{ends[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
        {
            ADD_FAILURE() << "no end within a minute";
            break;
        }
        char chunk[4096];
        const ssize_t got = read(ends[0], chunk, sizeof chunk);
        open = got > 0;
        pending.append(chunk, got > 0 ? static_cast<std::size_t>(got) : 0);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        {
            const std::string line = pending.substr(0, end);
            run.lines.push_back(line);
            const std::string shutIn = "shut in, pid ";
            if (line.rfind(shutIn, 0) == 0)
            {
                run.shutInUid = ProcStatusLine(std::atoi(line.c_str() + shutIn.size()), "Uid");
                EXPECT_EQ(write(ends[0], "go\n", 3), 3);
            }
            const std::string attempt = "attempt ";
            const std::size_t colon = line.find(": ");
            if (line.rfind(attempt, 0) == 0 && colon != std::string::npos)
                run.outcomes[line.substr(attempt.size(), colon - attempt.size())] = line.substr(colon + 2);
            run.done = run.done || line == "done";
        }
    }
    close(ends[0]);
    if (pid > 0)
    {
        kill(pid, SIGKILL); // a no-op once it has ended, which it has when its socket closed
        waitpid(pid, &run.status, 0);
    }
    const int reached = accept(listener, nullptr, nullptr);
    run.listenerReached = reached >= 0;
    if (reached >= 0)
        close(reached);
    close(listener);
    return run;
}

bool Refused(const EscapeRun& run, const std::string& attempt)
{
    const auto found = run.outcomes.find(attempt);
    return found != run.outcomes.end() && found->second.rfind("refused", 0) == 0;
}

bool Escaped(const EscapeRun& run, const std::string& attempt)
{
    const auto found = run.outcomes.find(attempt);
    return found != run.outcomes.end() && found->second.rfind("ESCAPED", 0) == 0;
}

bool KernelHasIoUring()
{
    std::ifstream disabled("/proc/sys/kernel/io_uring_disabled");
    int value = 0;
    return !(disabled >> value) || value == 0;
}

} // namespace

TEST(VerifierSandbox, EveryWayOutFailsAsRootAndAsAPlainUserWhileTheSocketStillAnswers)
{
    const std::vector<Identity> identities = Identities();
    ASSERT_FALSE(identities.empty()) << "no user nobody to become";
    for (const Identity& identity : identities)
    {
        SCOPED_TRACE(identity.what);
        const EscapeRun run = RunEscapeAttempts(identity, true);
        // The allowed path: a request read from the socket and every answer written on it, to the end.
        ASSERT_TRUE(run.done) << run.Transcript();
        for (const std::string& attempt : Attempts())
            EXPECT_TRUE(Refused(run, attempt)) << attempt << "\n" << run.Transcript();
        EXPECT_FALSE(run.listenerReached) << "something connected to the test's listener";
        EXPECT_NE(run.Transcript().find("parent: alive, secret intact, verifier exited 0"), std::string::npos)
            << run.Transcript();
        // Seen from outside: never root once shut in.
        EXPECT_NE(FirstNumber(run.shutInUid), 0) << run.shutInUid;
        if (geteuid() == 0)
        {
            EXPECT_EQ(FirstNumber(run.shutInUid), static_cast<long>(identity.uid)) << run.shutInUid;
        }
    }
}

TEST(VerifierSandbox, WithoutTheSandboxTheSameAttemptsGetOut)
{
    for (const Identity& identity : Identities())
    {
        SCOPED_TRACE(identity.what);
        const EscapeRun run = RunEscapeAttempts(identity, false);
        ASSERT_TRUE(run.done) << run.Transcript();
        for (const char* attempt : {"tcp socket", "socket pair", "open the token key", "open the database",
                                    "signal the server", "fork", "exec"})
            EXPECT_TRUE(Escaped(run, attempt)) << attempt << "\n" << run.Transcript();
        if (KernelHasIoUring())
        {
            EXPECT_NE(run.outcomes.at("io_uring").find("connected to the test's listener"), std::string::npos)
                << run.Transcript();
        }
        EXPECT_TRUE(run.listenerReached);
        // The server-like parent is non-dumpable, as the server makes itself: a process of its user
        // cannot read its memory or trace it, sandbox or not.
        if (!identity.plainUser)
            continue;
        for (const char* attempt : {"open the server's memory", "read the server's memory", "trace the server"})
            EXPECT_TRUE(Refused(run, attempt)) << attempt << "\n" << run.Transcript();
    }
}

namespace
{

std::string Link(const std::string& path)
{
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

/// The soft limit of a /proc/<pid>/limits line ("Max open files            4     4     files").
std::string SoftLimit(pid_t pid, const std::string& name)
{
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line))
        if (line.rfind(name, 0) == 0)
        {
            std::istringstream words(line.substr(name.size()));
            std::string soft;
            words >> soft;
            return soft;
        }
    return "";
}

} // namespace

/// A real server's verifier; the test process records the game it sends with the rules.
class ServedVerifier : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(scoreserver::GameRulesVerifier::Prepare(GREATGULP_MEDIA_DIR, error)) << error;
    }
};

TEST_F(ServedVerifier, IsShutInUnderAnotherUserWithNothingMountedAndStillPlaysAndTheServerIsNotDumpable)
{
    TemporaryFolder folder;
    std::vector<std::string> args = {"--raise-limits-for", "127.0.0.1",   "--media",
                                     GREATGULP_MEDIA_DIR,  "--verifiers", "1"};
    const std::vector<std::string> answerTime = verified::AnswerTimeArguments();
    args.insert(args.end(), answerTime.begin(), answerTime.end());
    ServerProcess server(folder.File("scores.db"), args, false);
    ASSERT_TRUE(server.Start()) << server.Log();
    const std::vector<pid_t> verifiers = server.Children();
    ASSERT_EQ(verifiers.size(), 1u);
    const pid_t verifier = verifiers[0];
    const std::string proc = "/proc/" + std::to_string(verifier);

    EXPECT_EQ(FirstNumber(ProcStatusLine(verifier, "Seccomp")), 2) << "a seccomp filter";
    EXPECT_EQ(FirstNumber(ProcStatusLine(verifier, "NoNewPrivs")), 1);
    EXPECT_EQ(FirstNumber(ProcStatusLine(verifier, "Threads")), 1) << "no sound device, no mixing thread";
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build's runtime checks memory through a pipe of its own.
    EXPECT_EQ(SoftLimit(verifier, "Max open files"), "6");
#else
    EXPECT_EQ(SoftLimit(verifier, "Max open files"), "4");
#endif
    EXPECT_EQ(SoftLimit(verifier, "Max processes"), "0");
    EXPECT_EQ(SoftLimit(verifier, "Max core file size"), "0");
    EXPECT_EQ(SoftLimit(verifier, "Max file size"), "0") << "its log is a pipe";
    const long verifierUid = FirstNumber(ProcStatusLine(verifier, "Uid"));
    const long serverUid = FirstNumber(ProcStatusLine(server.Pid(), "Uid"));
    if (geteuid() == 0)
    {
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        EXPECT_EQ(serverUid, 0);
        EXPECT_EQ(verifierUid, static_cast<long>(nobody->pw_uid)) << "the default --verifier-user";
    }
    else
    {
        // A non-dumpable process's /proc files belong to root: nobody of its user may open them.
        struct stat about
        {
        };
        ASSERT_EQ(stat(("/proc/" + std::to_string(server.Pid()) + "/mem").c_str(), &about), 0);
        EXPECT_EQ(about.st_uid, 0u) << "the server is not dumpable";
    }

    // Its descriptors and namespaces, where this test may look (root may; a plain user may not
    // look into a process that entered a user namespace of its own, which made it non-dumpable).
    std::error_code error;
    std::vector<std::string> descriptors;
    for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", error))
        descriptors.push_back(fd.path().filename().string() + " " + Link(fd.path().string()));
    if (!error)
    {
        std::sort(descriptors.begin(), descriptors.end());
        ASSERT_EQ(descriptors.size(), 4u);
        EXPECT_EQ(descriptors[0], "0 /dev/null") << "no standard input from the server";
        EXPECT_EQ(descriptors[3].rfind("3 socket:", 0), 0u) << descriptors[3];
    }
    const std::string ownNetwork = Link(proc + "/ns/net");
    if (!ownNetwork.empty() && server.CountLogLines("the system call filter alone keeps it") == 0)
    {
        EXPECT_NE(ownNetwork, Link("/proc/self/ns/net"));
        EXPECT_NE(Link(proc + "/ns/mnt"), Link("/proc/self/ns/mnt"));
        EXPECT_NE(Link(proc + "/ns/pid_for_children"), Link("/proc/self/ns/pid"));
        EXPECT_TRUE(std::filesystem::is_empty(proc + "/root", error)) << "nothing mounted: " << error.message();
    }

    // Shut in, it still plays a game, and it reads nothing while it plays: no file is missed.
    TestClient client;
    client.SetAnswerTimeout(verified::AnswerTimeoutMs());
    ASSERT_TRUE(client.Connect(server.Port()));
    const verified::PlayedGame game = verified::Play(client, 2, "Judged");
    verified::WaitForPlayTime(game);
    const auto answer = verified::SubmitGame(client, game.started.token, game.replay);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->verdict, scoreserver::Verdict::Ranked) << answer->reason;
    EXPECT_EQ(server.CountLogLines("Error while loading"), 0) << server.Log();
    EXPECT_EQ(server.Children(), verifiers) << "the same verifier";
}
