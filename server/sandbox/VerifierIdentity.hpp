#ifndef SCORESERVER_VERIFIERIDENTITY_HPP
#define SCORESERVER_VERIFIERIDENTITY_HPP

#include <sys/types.h>

#include <string>

namespace scoreserver
{
namespace verifiersandbox
{

/// Enters new mount, network and PID namespaces, and a new user namespace when not root, whose
/// root is an empty read-only file system: no file, no device, no /proc of the machine's, no
/// network but a loopback of its own that is down. Only what the process read before stays with
/// it, in its memory. False with a reason where the kernel refuses (the process then goes on in
/// the namespaces it had; the rest of the sandbox does not depend on these).
bool EnterEmptyNamespaces(std::string& reason);

/// Becomes `uid` and `gid` for good, with no supplementary group: a process started as root
/// gives root up before it reads a byte from outside. Checks that root cannot be had back (setuid
/// and setgid to 0 fail). `uid` 0 is refused. False with a reason.
bool BecomeUser(uid_t uid, gid_t gid, std::string& error);

/// Gives up every capability, those a new user namespace grants its first process included.
bool DropCapabilities(std::string& error);

/// Limits the process to the descriptors it holds (`highestFd` and below), no new process, no
/// file written (unless standard output or error is a regular file: the log), and no core dump.
/// False with a reason.
bool LowerLimits(int highestFd, std::string& error);

} // namespace verifiersandbox
} // namespace scoreserver

#endif // SCORESERVER_VERIFIERIDENTITY_HPP
