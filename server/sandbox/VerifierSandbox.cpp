#include "server/sandbox/VerifierSandbox.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include "server/sandbox/SyscallAllowList.hpp"
#include "server/sandbox/VerifierIdentity.hpp"

#include "server/sandbox/SanitizerBuild.hpp"
#ifdef GREATGULP_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace scoreserver
{
namespace verifiersandbox
{
namespace
{

/// Descriptors a sanitizer runtime opens for a moment once shut in: the pipe through which it
/// checks that memory can be read (UndefinedBehaviorSanitizer's check of a dynamic type).
constexpr int kSanitizerDescriptors = kSanitizerBuild ? 2 : 0;

/// Bytes mapped by this process now (VmSize).
unsigned long long MappedBytes()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

/// Closes the descriptors from `first` to `last` (both included), in one call where the kernel has it.
void CloseRange(int first, int last)
{
    if (first > last)
        return;
#ifdef SYS_close_range
    if (syscall(SYS_close_range, static_cast<unsigned>(first), static_cast<unsigned>(last), 0U) == 0)
        return;
#endif
    rlimit files{};
    const long end = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                         ? static_cast<long>(files.rlim_cur)
                         : 65536L;
    for (long fd = first; fd <= last && fd < end; ++fd)
        close(static_cast<int>(fd));
}

/// Standard input from /dev/null (closed if that cannot be opened); every descriptor from 3 on
/// but `keep` closed.
void KeepOnlyChannel(int keep)
{
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0 && null != STDIN_FILENO)
    {
        dup2(null, STDIN_FILENO);
        close(null);
    }
    else if (null < 0)
        close(STDIN_FILENO);
    CloseRange(STDERR_FILENO + 1, keep - 1);
    CloseRange(keep + 1, ~0U >> 1);
}

/// Caps the address space at what is mapped now plus `megabytes`: a replay that makes the rules
/// allocate without end ends the process instead of the machine's memory. Skipped in a sanitizer
/// build, whose shadow memory takes terabytes of address space.
bool LimitAddressSpace(unsigned long megabytes, std::string& error)
{
    if (kSanitizerBuild)
        return true;
    const unsigned long long limit = MappedBytes() + static_cast<unsigned long long>(megabytes) * 1024 * 1024;
    const rlimit space{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_AS, &space) != 0)
    {
        error = std::string("cannot limit the address space: ") + std::strerror(errno);
        return false;
    }
    return true;
}

/// In a test build under AddressSanitizer: the leak check that would run at exit runs now (at
/// exit it would need a traced helper process, which the sandbox forbids; leaks in play itself are
/// the in-process tests' to find), and the runtime reads the memory map it reports with.
void PrepareSanitizers()
{
#ifdef GREATGULP_ADDRESS_SANITIZER
    __lsan_do_leak_check();
    __sanitizer_sandbox_on_notify(nullptr);
#endif
}

} // namespace

bool ShutIn(const SandboxSettings& settings, std::vector<std::string>& notes, std::string& error)
{
    const pid_t parent = getppid();
    int deathSignal = 0;
    prctl(PR_GET_PDEATHSIG, &deathSignal);
    KeepOnlyChannel(settings.channelFd);
    if (!LimitAddressSpace(settings.memoryMegabytes, error))
        return false;
    PrepareSanitizers();
    // The C library reads the time zone on its first time stamp (a log line's): now, not in play.
    tzset();

    // Namespaces first, while root may still make them; then root's user, chosen by the server.
    std::string refused;
    if (!EnterEmptyNamespaces(refused))
        notes.push_back(refused + " (the system call filter alone keeps it from files and the network)");
    if (geteuid() == 0)
    {
        if (!settings.haveUser)
        {
            error = "started as root with no user to become (--user-id, --group-id)";
            return false;
        }
        if (!BecomeUser(settings.uid, settings.gid, error))
            return false;
    }
    if (!DropCapabilities(error))
        return false;
    // A change of user clears the parent-death signal: the verifier still outlives no server.
    if (deathSignal != 0)
    {
        prctl(PR_SET_PDEATHSIG, deathSignal);
        if (getppid() != parent)
        {
            error = "its server ended while it shut itself in";
            return false;
        }
    }
    return LowerLimits(settings.channelFd + kSanitizerDescriptors, error) && InstallSyscallAllowList(error);
}

namespace
{

/// The CPU time of this process, to the nanosecond: its one thread's (the process's own clock is
/// only brought up to date on a tick while a CPU timer runs).
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The game being played: its CPU time at its start, and its limit.
double g_gameStarted = 0;
double g_gameLimit = 0;

} // namespace

void LimitCpuOfGame(double seconds)
{
    g_gameStarted = CpuSeconds();
    g_gameLimit = seconds;
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0)
        timer.it_value.tv_usec = 1;
    setitimer(ITIMER_PROF, &timer, nullptr);
}

void EndCpuLimit()
{
    const itimerval off{};
    setitimer(ITIMER_PROF, &off, nullptr);
    // The timer runs out on a tick of the scheduler: a game shorter than a tick may have used more
    // than its limit unseen. It ends the process all the same, as the timer would have.
    if (CpuSeconds() - g_gameStarted > g_gameLimit)
        raise(SIGPROF);
}

} // namespace verifiersandbox
} // namespace scoreserver
