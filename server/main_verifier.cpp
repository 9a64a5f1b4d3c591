// greatgulp-verifier: plays the games a score server sends it again with the game's own rules, one
// at a time, and answers each with what it found. The server starts it; it is no tool for people.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/Log.hpp"
#include "server/VerifierWire.hpp"
#include "server/WholeTransfers.hpp"
#include "server/rules/GameRulesVerifier.hpp"
#include "server/sandbox/VerifierSandbox.hpp"

using namespace scoreserver;

namespace
{

/// The socket to the server, as the server hands it over.
constexpr int kChannelFd = 3;

struct Options
{
    std::string media;
    double cpuSeconds = 10.0;
    unsigned long memoryMegabytes = 512;
    /// The user to become when started as root (both or neither).
    long userId = -1;
    long groupId = -1;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        char* end = nullptr;
        if (option == "--media")
            options.media = value;
        else if (option == "--cpu-limit")
            options.cpuSeconds = std::strtod(value.c_str(), &end);
        else if (option == "--memory-limit")
            options.memoryMegabytes = std::strtoul(value.c_str(), &end, 10);
        else if (option == "--user-id" || option == "--group-id")
            (option == "--user-id" ? options.userId : options.groupId) = std::strtol(value.c_str(), &end, 10);
        else
            return false;
        if (end != nullptr && (*end != '\0' || value.empty()))
            return false;
    }
    const bool bothOrNeither = (options.userId < 0) == (options.groupId < 0);
    return argc % 2 == 1 && options.cpuSeconds > 0 && options.memoryMegabytes > 0 && bothOrNeither
           && options.userId <= 0xfffffffeL && options.groupId <= 0xfffffffeL;
}

bool WriteFrame(const std::vector<std::uint8_t>& frame)
{
    return WriteAll(kChannelFd, frame.data(), frame.size());
}

/// The next job from the server; false when it hung up (or sent what it cannot have meant).
bool ReadJob(VerifyJob& job)
{
    std::uint8_t prefix[4];
    if (!ReadAll(kChannelFd, prefix, sizeof prefix))
        return false;
    const std::uint32_t length = verifierwire::GetLength(prefix);
    if (length > verifierwire::kMaxBody)
        return false;
    std::vector<std::uint8_t> body(length);
    return ReadAll(kChannelFd, body.data(), body.size()) && verifierwire::DecodeJob(body, job);
}

ReplayVerdict Play(const VerifyJob& job, double cpuSeconds)
{
    verifiersandbox::LimitCpuOfGame(cpuSeconds);
    ReplayVerdict verdict = GameRulesVerifier::Verify(job.replay);
    verifiersandbox::EndCpuLimit();
    return verdict;
}

} // namespace

int main(int argc, char** argv)
{
    // Standard output belongs to nobody here: whatever the rules print goes to the server's log.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    signal(SIGPIPE, SIG_IGN);
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fputs("Usage: greatgulp-verifier [--media DIR] [--cpu-limit SECONDS] [--memory-limit MB]\n"
                   "                         [--user-id UID --group-id GID]\n"
                   "Started by greatgulp-server, which hands it a socket as descriptor 3.\n",
                   stderr);
        return 2;
    }
    // Everything is read first, as whoever started it (root can read a build tree that the
    // verifier's own user may not); then it shuts itself in before the first byte of a game.
    std::string error;
    const bool ready = GameRulesVerifier::Prepare(options.media, error);
    if (!ready)
        LogLine("verifier: cannot play games again: " + error);
    verifiersandbox::SandboxSettings sandbox;
    sandbox.channelFd = kChannelFd;
    sandbox.memoryMegabytes = options.memoryMegabytes;
    sandbox.haveUser = options.userId >= 0;
    sandbox.uid = static_cast<uid_t>(sandbox.haveUser ? options.userId : 0);
    sandbox.gid = static_cast<gid_t>(sandbox.haveUser ? options.groupId : 0);
    std::vector<std::string> notes;
    std::string sandboxError;
    const bool shutIn = verifiersandbox::ShutIn(sandbox, notes, sandboxError);
    for (const std::string& note : notes)
        LogLine("verifier: " + note);
    if (!shutIn)
    {
        // A verifier that cannot shut itself in plays nothing: the server answers "unavailable".
        LogLine("verifier: " + sandboxError);
        return 1;
    }
    VerifierHello hello;
    hello.ready = ready;
    hello.rulesVersion = GameRulesVerifier::RulesVersion();
    hello.rulesFingerprint = ready ? GameRulesVerifier::RulesFingerprint() : 0;
    hello.error = error;
    if (!WriteFrame(verifierwire::EncodeHello(hello)))
        return 1;
    VerifyJob job;
    while (ReadJob(job))
    {
        ReplayVerdict verdict;
        if (ready)
            verdict = Play(job, options.cpuSeconds);
        else
        {
            verdict.unavailable = true;
            verdict.error = error;
        }
        if (!WriteFrame(verifierwire::EncodeVerdict(verdict)))
            break;
    }
    return 0;
}
