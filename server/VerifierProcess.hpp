#ifndef SCORESERVER_VERIFIERPROCESS_HPP
#define SCORESERVER_VERIFIERPROCESS_HPP

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "server/VerifierWire.hpp"

namespace scoreserver
{

/// How a verifier process is started and what one game may cost it.
struct VerifierSettings
{
    std::string program;                ///< the greatgulp-verifier executable
    std::vector<std::string> arguments; ///< passed on (the media tree, the limits)
    double cpuSecondsPerGame = 10.0;    ///< the verifier ends itself past this much CPU time in one game
    double wallSecondsPerGame = 40.0;   ///< the server kills a verifier that has not answered in this time
    /// ... or that has not said in this time that it has read the rules (a busy machine, a slow disk
    /// or a sanitizer build may take many seconds; no game is played meanwhile).
    double secondsToStart = 60.0;
};

/// One verifier process: the game's rules in a process of their own, which plays the games it is
/// sent one at a time over a socket pair (descriptor 3 on its side) and answers each with a
/// ReplayVerdict. The process that faces the internet never plays a replay itself.
///
/// A verifier that dies, overruns its time or answers nonsense is killed and started again for
/// the next game. A game whose verifier ended in mid-game (killed from outside, say) is played once
/// more by the fresh one; only a game that ends two verifiers, that overruns its CPU time or that
/// is answered with nonsense is answered as damaged (a replay that crashes or hangs the rules is
/// none a player can have made). Used by one thread at a time.
class VerifierProcess
{
public:
    explicit VerifierProcess(VerifierSettings settings);
    ~VerifierProcess();
    VerifierProcess(const VerifierProcess&) = delete;
    VerifierProcess& operator=(const VerifierProcess&) = delete;

    /// Starts the process now, so that it reads the rules before its first game.
    bool Start(std::string& error) { return m_pid > 0 || Spawn(error); }

    /// Waits for the process (started first when none runs) to say that it has read the rules,
    /// and what they are (Hello). False with a one-line reason, the process stopped.
    bool Greet(std::string& error);
    /// What the process said when it had read the rules; a default hello before Greet.
    const VerifierHello& Hello() const { return m_hello; }

    /// Plays one game, starting the process first when none runs.
    ReplayVerdict Verify(const VerifyJob& job);

    /// The running process, or -1.
    pid_t Pid() const { return m_pid; }

    /// Stops the process (it exits when its end of the socket closes).
    void Stop();

    /// Whether `program` can be run: false with a one-line reason.
    static bool CanRun(const std::string& program, std::string& error);

private:
    bool Spawn(std::string& error);
    /// How one play of a game ended.
    enum class Ending
    {
        Answered, ///< the verifier answered (`verdict` holds its answer)
        CpuLimit, ///< the verifier ended itself at the game's CPU limit
        Ended     ///< the verifier hung up, died or overran its wall-clock time
    };
    /// Sends the game to the greeted process and reads its answer; the process is started again
    /// when it did not answer.
    Ending PlayOnce(const VerifyJob& job, ReplayVerdict& verdict);
    /// Kills the process and says why in one line, for the log and the verdict; `cpuLimit`, when
    /// given, says whether it had ended itself at its CPU limit.
    std::string Kill(const std::string& why, bool* cpuLimit = nullptr);
    using Clock = std::chrono::steady_clock;
    static Clock::time_point DeadlineIn(double seconds);
    bool SendFrame(const std::vector<std::uint8_t>& frame, Clock::time_point deadline, std::string& error);
    /// `late` is the error when the deadline passes first.
    bool ReceiveFrame(std::vector<std::uint8_t>& body, Clock::time_point deadline, const char* late,
                      std::string& error);

    VerifierSettings m_settings;
    pid_t m_pid = -1;
    int m_socket = -1;
    bool m_greeted = false;
    VerifierHello m_hello;
};

} // namespace scoreserver

#endif // SCORESERVER_VERIFIERPROCESS_HPP
