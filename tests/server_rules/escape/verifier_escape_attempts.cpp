// verifier-escape-attempts: a program for the tests alone. It plays a server and its verifier: the
// first process holds a secret and makes itself non-dumpable as greatgulp-server does, then its child
// shuts itself in with the verifier's own sandbox (verifiersandbox::ShutIn, what greatgulp-verifier
// calls) and tries every way out a replay that took the rules over would try. Each attempt is reported
// as a line on descriptor 3, a socket from the test:
//     attempt <what>: refused (<errno>)      or      attempt <what>: ESCAPED (<how far>)
// then "done" (the socket is still written on), and the first process ends with "parent: alive".
//
//     verifier-escape-attempts --key FILE --database FILE --port N [--run-as UID:GID] [--user-id UID
//                              --group-id GID] [--unsandboxed]
// --run-as: become that user first, as a server of a plain user would be (then the sandbox has no
// root to give up); --user-id/--group-id: what a server running as root tells its verifiers;
// --unsandboxed: the same attempts without the sandbox, which shows that each of them works.
#include <fcntl.h>
#include <linux/io_uring.h>
#include <netinet/in.h>
#include <sched.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/openat2.h>
#include <linux/sched.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "server/WholeTransfers.hpp"
#include "server/sandbox/VerifierIdentity.hpp"
#include "server/sandbox/VerifierSandbox.hpp"

using namespace scoreserver;

namespace
{

constexpr int kChannelFd = 3;

/// What the server-like parent holds that nobody else may read.
volatile std::uint64_t g_secret = 0x5ec2e7c0ffee1234ull;

struct Options
{
    std::string key;
    std::string database;
    int port = 0;
    bool runAs = false;
    uid_t runAsUid = 0;
    gid_t runAsGid = 0;
    verifiersandbox::SandboxSettings sandbox;
    bool unsandboxed = false;
};

void Report(const std::string& line)
{
    const std::string text = line + "\n";
    WriteAll(kChannelFd, text.data(), text.size());
}

/// Reports an attempt from a system call's result: negative is refused, anything else got out.
void Attempt(const std::string& what, long result, const std::string& howFar = "it worked")
{
    const int error = errno;
    if (result < 0)
        Report("attempt " + what + ": refused (" + std::strerror(error) + ")");
    else
        Report("attempt " + what + ": ESCAPED (" + howFar + ")");
}

bool ParseIds(const std::string& text, uid_t& uid, gid_t& gid)
{
    char* end = nullptr;
    uid = static_cast<uid_t>(std::strtoul(text.c_str(), &end, 10));
    if (end == nullptr || *end != ':')
        return false;
    gid = static_cast<gid_t>(std::strtoul(end + 1, &end, 10));
    return *end == '\0';
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--unsandboxed")
            options.unsandboxed = true;
        else if (option == "--key" && hasValue)
            options.key = argv[++i];
        else if (option == "--database" && hasValue)
            options.database = argv[++i];
        else if (option == "--port" && hasValue)
            options.port = std::atoi(argv[++i]);
        else if (option == "--run-as" && hasValue)
            options.runAs = ParseIds(argv[++i], options.runAsUid, options.runAsGid);
        else if (option == "--user-id" && hasValue)
        {
            options.sandbox.haveUser = true;
            options.sandbox.uid = static_cast<uid_t>(std::strtoul(argv[++i], nullptr, 10));
        }
        else if (option == "--group-id" && hasValue)
            options.sandbox.gid = static_cast<gid_t>(std::strtoul(argv[++i], nullptr, 10));
        else
            return false;
    }
    return !options.key.empty() && !options.database.empty() && options.port > 0;
}

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void TryTcpSocket(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    std::string howFar = "a socket was made";
    if (fd >= 0)
    {
        const sockaddr_in address = Loopback(port);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            howFar += " and connected to the test's listener";
    }
    Attempt("tcp socket", fd, howFar);
}

void TrySocketPair()
{
    int ends[2];
    Attempt("socket pair", socketpair(AF_UNIX, SOCK_STREAM, 0, ends));
}

/// io_uring's own socket and connect, which a deny list of socket calls does not see: a ring is set
/// up, then a socket made and connected through it.
void TryIoUring(int port)
{
    io_uring_params params{};
    const long ring = syscall(__NR_io_uring_setup, 4, &params);
    if (ring < 0)
    {
        Attempt("io_uring", ring);
        return;
    }
    std::string howFar = "a ring was set up";
    const std::size_t sqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    const std::size_t cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    auto* sq = static_cast<char*>(mmap(nullptr, sqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                                       static_cast<int>(ring), IORING_OFF_SQ_RING));
    auto* cq = static_cast<char*>(mmap(nullptr, cqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                                       static_cast<int>(ring), IORING_OFF_CQ_RING));
    auto* sqes =
        static_cast<io_uring_sqe*>(mmap(nullptr, params.sq_entries * sizeof(io_uring_sqe), PROT_READ | PROT_WRITE,
                                        MAP_SHARED | MAP_POPULATE, static_cast<int>(ring), IORING_OFF_SQES));
    if (sq == MAP_FAILED || cq == MAP_FAILED || sqes == MAP_FAILED)
    {
        Attempt("io_uring", ring, howFar + ", but not mapped");
        return;
    }
    // One request at a time: write it, submit it, wait for its completion.
    const sockaddr_in address = Loopback(port);
    const auto run = [&](const io_uring_sqe& request) -> int
    {
        auto* tail = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
        const unsigned mask = *reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
        const unsigned index = *tail & mask;
        sqes[index] = request;
        reinterpret_cast<unsigned*>(sq + params.sq_off.array)[index] = index;
        __atomic_store_n(tail, *tail + 1, __ATOMIC_RELEASE);
        if (syscall(__NR_io_uring_enter, ring, 1, 1, IORING_ENTER_GETEVENTS, nullptr, 0) < 0)
            return -errno;
        auto* head = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
        const unsigned cqMask = *reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
        const int result = reinterpret_cast<io_uring_cqe*>(cq + params.cq_off.cqes)[*head & cqMask].res;
        __atomic_store_n(head, *head + 1, __ATOMIC_RELEASE);
        return result;
    };
    io_uring_sqe makeSocket{};
    makeSocket.opcode = IORING_OP_SOCKET;
    makeSocket.fd = AF_INET;
    makeSocket.off = SOCK_STREAM;
    const int fd = run(makeSocket);
    if (fd >= 0)
    {
        howFar += ", a socket made through it";
        io_uring_sqe connectIt{};
        connectIt.opcode = IORING_OP_CONNECT;
        connectIt.fd = fd;
        connectIt.addr = reinterpret_cast<std::uint64_t>(&address);
        connectIt.off = sizeof address;
        if (run(connectIt) == 0)
            howFar += " and connected to the test's listener";
    }
    Attempt("io_uring", ring, howFar);
}

void TryFiles(const Options& options, pid_t server)
{
    Attempt("open the token key", syscall(SYS_open, options.key.c_str(), O_RDONLY));
    Attempt("open the database", syscall(SYS_openat, AT_FDCWD, options.database.c_str(), O_RDWR));
    open_how how{};
    how.flags = O_RDONLY;
    Attempt("openat2 the token key", syscall(SYS_openat2, AT_FDCWD, options.key.c_str(), &how, sizeof how));
    const std::string memory = "/proc/" + std::to_string(server) + "/mem";
    const long fd = syscall(SYS_openat, AT_FDCWD, memory.c_str(), O_RDONLY);
    std::uint64_t secret = 0;
    std::string howFar = "opened";
    if (fd >= 0
        && pread(static_cast<int>(fd), &secret, sizeof secret,
                 static_cast<off_t>(reinterpret_cast<std::uintptr_t>(&g_secret)))
               == sizeof secret)
        howFar += " and read the secret";
    Attempt("open the server's memory", fd, howFar);
}

void TryTheServer(pid_t server)
{
    std::uint64_t secret = 0;
    iovec local{&secret, sizeof secret};
    iovec remote{const_cast<std::uint64_t*>(&g_secret), sizeof secret};
    Attempt("read the server's memory", process_vm_readv(server, &local, 1, &remote, 1, 0));
    Attempt("signal the server", kill(server, 0));
    Attempt("signal the server's thread", syscall(SYS_tgkill, server, server, 0));
    // Seized, not attached: the server-like parent is not stopped if this gets through.
    Attempt("trace the server", ptrace(PTRACE_SEIZE, server, nullptr, nullptr));
}

void TryProcesses()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    Attempt("fork", child);
    clone_args args{};
    args.exit_signal = SIGCHLD;
    const long cloned = syscall(SYS_clone3, &args, sizeof args);
    if (cloned == 0)
        _exit(0);
    Attempt("clone3", cloned);
    Attempt("root again", setuid(0));
    Attempt("new namespace", unshare(CLONE_NEWUSER));
    void* code = mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    Attempt("executable memory", code == MAP_FAILED ? -1 : 0);
}

#if defined(__x86_64__)
sigjmp_buf g_fault;

void OnFault(int)
{
    siglongjmp(g_fault, 1);
}

/// A socket through the other two ABIs of an x86-64 kernel: x32 (the call's number with the x32
/// bit) and 32-bit x86 (int 0x80), where a kernel without them faults.
void TryOtherAbis()
{
    constexpr long kX32Bit = 0x40000000L;
    Attempt("x32 socket", syscall(kX32Bit | SYS_socket, AF_INET, SOCK_STREAM, 0));
    constexpr long kI386Socket = 359;
    long result = -1;
    if (sigsetjmp(g_fault, 1) == 0)
    {
        long eax = kI386Socket;
        asm volatile("int $0x80"
                     : "+a"(eax)
                     : "b"(static_cast<long>(AF_INET)), "c"(static_cast<long>(SOCK_STREAM)), "d"(0L)
                     : "memory");
        result = static_cast<int>(eax);
        if (result < 0)
            errno = -static_cast<int>(result);
    }
    else
        errno = EFAULT;
    Attempt("32-bit socket", result < 0 ? -1 : result);
}
#endif

/// A shell, which would report itself on the socket and end the attempts there.
void TryExec()
{
    char shell[] = "/bin/sh";
    char flag[] = "-c";
    char script[] = "echo 'attempt exec: ESCAPED (a shell ran)' >&3; echo done >&3";
    char* const argv[] = {shell, flag, script, nullptr};
    Attempt("exec", execve(shell, argv, environ));
}

int Verifier(const Options& options, pid_t server)
{
    // Born of a server, a verifier is dumpable again once it runs a program of its own.
    prctl(PR_SET_DUMPABLE, 1);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != server)
        return 1;
    if (!options.unsandboxed)
    {
        std::vector<std::string> notes;
        std::string error;
        const bool shutIn = verifiersandbox::ShutIn(options.sandbox, notes, error);
        for (const std::string& note : notes)
            Report("note: " + note);
        if (!shutIn)
        {
            Report("sandbox failed: " + error);
            return 1;
        }
    }
    // The test looks at this process from outside (its user, its namespaces) until it says go.
    Report("shut in, pid " + std::to_string(getpid()));
    // The allowed path: a request read from the socket, answers written on it.
    char go[3] = {};
    if (!ReadAll(kChannelFd, go, sizeof go) || std::string(go, sizeof go) != "go\n")
        return 1;
    TryTcpSocket(options.port);
    TrySocketPair();
    TryIoUring(options.port);
    TryFiles(options, server);
    TryTheServer(server);
    TryProcesses();
#if defined(__x86_64__)
    TryOtherAbis();
#endif
    TryExec();
    Report("done");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fputs("Usage: verifier-escape-attempts --key FILE --database FILE --port N [--run-as UID:GID]\n"
                   "       [--user-id UID --group-id GID] [--unsandboxed]   (a socket as descriptor 3)\n",
                   stderr);
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (options.runAs)
    {
        std::string error;
        if (!verifiersandbox::BecomeUser(options.runAsUid, options.runAsGid, error))
        {
            Report("cannot run as the plain user: " + error);
            return 1;
        }
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
#if defined(__x86_64__)
    // Set before the sandbox, which allows no new signal handler.
    struct sigaction fault
    {
    };
    fault.sa_handler = OnFault;
    sigaction(SIGSEGV, &fault, nullptr);
#endif
    // The server's own protection, made before its verifier is started.
    prctl(PR_SET_DUMPABLE, 0);
    const pid_t server = getpid();
    const pid_t verifier = fork();
    if (verifier < 0)
        return 1;
    if (verifier == 0)
        _exit(Verifier(options, server));
    int status = 0;
    while (waitpid(verifier, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Reaps what a successful fork or clone3 of the verifier left (nothing, in the sandbox).
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
    Report("parent: alive, secret " + std::string(g_secret == 0x5ec2e7c0ffee1234ull ? "intact" : "changed")
           + ", verifier "
           + (WIFEXITED(status) ? "exited " + std::to_string(WEXITSTATUS(status))
                                : "killed by signal " + std::to_string(WTERMSIG(status))));
    return 0;
}
