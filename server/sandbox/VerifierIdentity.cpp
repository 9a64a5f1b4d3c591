#include "server/sandbox/VerifierIdentity.hpp"

#include <grp.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace scoreserver
{
namespace verifiersandbox
{
namespace
{

/// Where the empty file system is mounted before it becomes the root: any folder every system
/// has will do, it is seen by this process alone and only for a moment.
constexpr const char* kMountPoint = "/tmp";

std::string Because(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

/// Makes an empty, read-only tmpfs the root of this mount namespace and lets go of the old root.
bool EmptyRoot(std::string& reason)
{
    // Nothing done in this namespace propagates to the machine's.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    {
        reason = Because("cannot make its mounts private");
        return false;
    }
    if (mount("greatgulp-verifier", kMountPoint, "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
              "size=4k,mode=0555")
        != 0)
    {
        reason = Because("cannot mount an empty file system");
        return false;
    }
    // pivot_root(".", ".") stacks the old root on the new one; detaching it leaves the new one.
    if (chdir(kMountPoint) != 0 || syscall(SYS_pivot_root, ".", ".") != 0 || umount2(".", MNT_DETACH) != 0
        || chdir("/") != 0)
    {
        reason = Because("cannot leave the machine's file system");
        return false;
    }
    return true;
}

} // namespace

bool EnterEmptyNamespaces(std::string& reason)
{
    // Root needs no user namespace to own the others, and keeps its own to become its user after.
    int flags = CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWPID;
    if (geteuid() != 0)
        flags |= CLONE_NEWUSER;
    if (unshare(flags) != 0)
    {
        reason = Because("the kernel gives it no namespaces of its own");
        return false;
    }
    return EmptyRoot(reason);
}

bool BecomeUser(uid_t uid, gid_t gid, std::string& error)
{
    if (uid == 0 || gid == 0)
    {
        error = "cannot play games as root: it needs a user of its own";
        return false;
    }
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
    {
        error = Because(("cannot become user " + std::to_string(uid)).c_str());
        return false;
    }
    uid_t real = 0, effective = 0, saved = 0;
    gid_t realGroup = 0, effectiveGroup = 0, savedGroup = 0;
    const bool settled = getresuid(&real, &effective, &saved) == 0 && real == uid && effective == uid && saved == uid
                         && getresgid(&realGroup, &effectiveGroup, &savedGroup) == 0 && realGroup == gid
                         && effectiveGroup == gid && savedGroup == gid && getgroups(0, nullptr) == 0;
    if (!settled || setuid(0) == 0 || setgid(0) == 0)
    {
        error = "became user " + std::to_string(uid) + " but could have root back";
        return false;
    }
    return true;
}

bool DropCapabilities(std::string& error)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, held) != 0)
    {
        error = Because("cannot tell its capabilities");
        return false;
    }
    bool any = false;
    for (const __user_cap_data_struct& word : held)
        any = any || word.effective != 0 || word.permitted != 0 || word.inheritable != 0;
    // A process with none has nothing to give up (and a service manager may forbid the call).
    const __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    if (any && syscall(SYS_capset, &header, none) != 0)
    {
        error = Because("cannot give up its capabilities");
        return false;
    }
    return true;
}

bool LowerLimits(int highestFd, std::string& error)
{
    // A log on standard output or error that an operator pointed at a file is written on;
    // a pipe (the tests) or the journal's socket need no file size at all.
    const auto isFile = [](int fd)
    {
        struct stat about
        {
        };
        return fstat(fd, &about) == 0 && S_ISREG(about.st_mode);
    };
    const bool writesAFile = isFile(STDOUT_FILENO) || isFile(STDERR_FILENO);
    const rlim_t descriptors = static_cast<rlim_t>(highestFd) + 1;
    const struct
    {
        int resource;
        rlim_t limit;
        const char* what;
    } limits[] = {
        {RLIMIT_NOFILE, descriptors, "cannot limit its descriptors"},
        {RLIMIT_NPROC, 0, "cannot forbid itself new processes"},
        {RLIMIT_CORE, 0, "cannot forbid itself core dumps"},
        {RLIMIT_FSIZE, writesAFile ? RLIM_INFINITY : 0, "cannot forbid itself files"},
    };
    for (const auto& each : limits)
    {
        rlimit now{};
        if (getrlimit(each.resource, &now) != 0)
        {
            error = Because(each.what);
            return false;
        }
        // A limit is only ever lowered: a file log keeps the file size it had.
        const rlim_t limit = each.limit == RLIM_INFINITY ? now.rlim_max : each.limit;
        const rlimit lowered{limit, limit};
        if (setrlimit(each.resource, &lowered) != 0)
        {
            error = Because(each.what);
            return false;
        }
    }
    return true;
}

} // namespace verifiersandbox
} // namespace scoreserver
