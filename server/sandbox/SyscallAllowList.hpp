#ifndef SCORESERVER_SYSCALLALLOWLIST_HPP
#define SCORESERVER_SYSCALLALLOWLIST_HPP

#include <string>

namespace scoreserver
{
namespace verifiersandbox
{

/// Installs the verifier's seccomp allow list (built with libseccomp) and sets no_new_privs: from
/// here on the process may read and write the descriptors it holds, allocate and free memory (never
/// executable), run its CPU-limit timer, signal itself and exit. Every other call fails with EPERM,
/// and so does every call of another ABI (32-bit x86, x32). False with a reason.
bool InstallSyscallAllowList(std::string& error);

} // namespace verifiersandbox
} // namespace scoreserver

#endif // SCORESERVER_SYSCALLALLOWLIST_HPP
