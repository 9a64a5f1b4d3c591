#ifndef SCORESERVER_VERIFIERSANDBOX_HPP
#define SCORESERVER_VERIFIERSANDBOX_HPP

#include <string>

namespace scoreserver
{

/// What a verifier process gives up before it plays its first game: it reads attacker-made
/// replays, so it keeps nothing it could use if the rules ever let a replay take it over.
namespace verifiersandbox
{

/// Closes every descriptor but standard input, output and error and `keep`.
void CloseOtherDescriptors(int keep);

/// Caps the address space at what is mapped now plus `megabytes`: a replay that makes the rules
/// allocate without end ends the process instead of the machine's memory. Skipped in a sanitizer
/// build, whose shadow memory takes terabytes of address space. False with a reason.
bool LimitAddressSpace(unsigned long megabytes, std::string& error);

/// No network from here on: the calls that make or use a new socket fail (a seccomp filter), and
/// the process can gain no privilege. False with a reason.
bool ForbidNetwork(std::string& error);

/// Ends the process (SIGPROF) once the game being played has used `seconds` of CPU time.
void LimitCpuOfGame(double seconds);
/// The game is over: its limit no longer runs.
void EndCpuLimit();

} // namespace verifiersandbox

} // namespace scoreserver

#endif // SCORESERVER_VERIFIERSANDBOX_HPP
