#include "server/sandbox/SyscallAllowList.hpp"

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "server/sandbox/SanitizerBuild.hpp"

namespace scoreserver
{
namespace verifiersandbox
{
namespace
{

/// A call allowed whatever its arguments, and why the verifier makes it.
struct Allowed
{
    int call;
    const char* why;
};

// What a verifier does once it is shut in: it reads a game from its socket, plays it (memory only:
// the rules and media were read before), answers on the socket and, now and then, writes a log
// line on standard error. The list holds what that takes, with the C++ runtime, the CPU-limit
// timer and the sanitizer runtimes of a test build, and nothing else.
const Allowed kAllowed[] = {
    {SCMP_SYS(read), "the games, from the socket to the server"},
    {SCMP_SYS(write), "the answers, on the socket; log lines on standard error"},
    {SCMP_SYS(brk), "memory: malloc's main heap"},
    {SCMP_SYS(munmap), "memory: freeing large blocks (mmap is allowed below, never executable)"},
    {SCMP_SYS(mremap), "memory: growing a large block in place (realloc)"},
    {SCMP_SYS(madvise), "memory: malloc and the sanitizers give pages back"},
    {SCMP_SYS(exit), "the end"},
    {SCMP_SYS(exit_group), "the end, and the end of a failed sanitizer check"},
    {SCMP_SYS(restart_syscall), "a blocking read that a stop and a continue interrupted"},
    {SCMP_SYS(rt_sigprocmask), "abort() and raise() mask signals while they signal the process itself"},
    {SCMP_SYS(rt_sigreturn), "the return from a signal handler (the sanitizers' own)"},
    {SCMP_SYS(getpid), "raise() and the C runtime's exit ask for the process's own id"},
    {SCMP_SYS(gettid), "raise() asks for the thread's own id"},
    {SCMP_SYS(clock_gettime), "the CPU time a game used; a log line's time stamp where the vDSO falls back"},
    {SCMP_SYS(gettimeofday), "the same, for the older clock"},
    {SCMP_SYS(sched_yield), "the sanitizer runtimes' spin locks"},
};

const Allowed kSanitizerAllowed[] = {
    {SCMP_SYS(pipe2), "the pipe a sanitizer runtime probes memory with"},
    {SCMP_SYS(close), "and closes again"},
    {SCMP_SYS(sigaltstack), "AddressSanitizer looks at the signal stack before every throw, exit or longjmp"},
};

/// Frees the filter however the installation ends.
struct FilterRelease
{
    void operator()(void* filter) const { seccomp_release(filter); }
};
using Filter = std::unique_ptr<void, FilterRelease>;

bool Failed(int result, const char* what, std::string& error)
{
    if (result == 0)
        return false;
    error = std::string("cannot build the system call filter (") + what + "): " + std::strerror(-result);
    return true;
}

} // namespace

bool InstallSyscallAllowList(std::string& error)
{
    // Every call not allowed below fails with EPERM. The filter checks the architecture first and
    // gives a call of another ABI the same answer: 32-bit x86 (int 0x80) by its audit architecture,
    // x32 by the bit it sets in the call's number.
    const Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)));
    if (!filter)
    {
        error = "cannot build the system call filter";
        return false;
    }
    if (Failed(seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ERRNO(EPERM)), "other ABIs", error)
        || Failed(seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_NNP, 1), "no new privileges", error))
        return false;
    for (const Allowed& allowed : kAllowed)
        if (Failed(seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, allowed.call, 0), allowed.why, error))
            return false;
    // A test build's runtimes: UndefinedBehaviorSanitizer checks that memory can be read before it
    // reads a dynamic type, by writing it into a pipe of its own (a local one: it reaches nothing),
    // and AddressSanitizer unpoisons the stacks before anything that does not return.
    if (kSanitizerBuild)
        for (const Allowed& allowed : kSanitizerAllowed)
            if (Failed(seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, allowed.call, 0), allowed.why, error))
                return false;

    const auto self = static_cast<scmp_datum_t>(getpid());
    // Memory, as malloc and the sanitizers map it; never executable, so that code a replay might
    // smuggle in has nowhere to run.
    const scmp_arg_cmp notExecutable = SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0);
    if (Failed(seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1, notExecutable), "mmap", error)
        || Failed(seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, notExecutable), "mprotect",
                  error)
        // The CPU time of one game: the profiling timer, whose signal ends the process.
        || Failed(seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(setitimer), 1,
                                   SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(ITIMER_PROF))),
                  "setitimer", error)
        // abort() and raise() signal this process, and no other.
        || Failed(seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, self)),
                  "tgkill", error))
        return false;

    const int loaded = seccomp_load(filter.get());
    if (loaded != 0)
    {
        error = std::string("cannot install the system call filter: ") + std::strerror(-loaded);
        return false;
    }
    return true;
}

} // namespace verifiersandbox
} // namespace scoreserver
