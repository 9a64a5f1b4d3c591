#ifndef SCORESERVER_VERIFIERSANDBOX_HPP
#define SCORESERVER_VERIFIERSANDBOX_HPP

#include <sys/types.h>

#include <string>
#include <vector>

namespace scoreserver
{

/// What a verifier process gives up before it plays its first game: it reads attacker-made
/// replays, so it keeps nothing it could use if the rules ever let a replay take it over.
namespace verifiersandbox
{

/// What the sandbox of a verifier is made with.
struct SandboxSettings
{
    int channelFd = 3;                   ///< the socket to the server: the one descriptor kept
    unsigned long memoryMegabytes = 512; ///< address space allowed beyond what is mapped now
    /// The user to become when started as root (the server's --verifier-user). A process started
    /// as root without one refuses to shut itself in: it would play games as root.
    bool haveUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

/// Shuts the process in, once everything it will ever read is in memory. In this order: standard
/// input becomes /dev/null and every descriptor but standard output, standard error and the
/// channel is closed; the address space is capped; the sanitizer runtimes (in a test build) do
/// their leak check and read what they need; empty mount, network and PID namespaces are entered
/// (and a user namespace when not root); root becomes the settings' user; every capability goes;
/// the limits fall to the descriptors held, no process, no file and no core; and the system call
/// allow list is installed. The greatgulp-verifier and the tests that attack its sandbox call
/// this one function.
///
/// `notes` gets one line for each part the kernel refused that the rest makes up for (no
/// namespaces where they are not allowed). False with a reason when the process cannot be shut
/// in: it must then play nothing.
bool ShutIn(const SandboxSettings& settings, std::vector<std::string>& notes, std::string& error);

/// Ends the process (SIGPROF) once the game being played has used `seconds` of CPU time.
void LimitCpuOfGame(double seconds);
/// The game is over: its limit no longer runs. A game that used more than its limit all the same
/// (the timer only runs out on a tick of the scheduler) ends the process as the timer would.
void EndCpuLimit();

} // namespace verifiersandbox

} // namespace scoreserver

#endif // SCORESERVER_VERIFIERSANDBOX_HPP
