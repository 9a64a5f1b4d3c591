#ifndef SCORESERVER_SERVERCONFIG_HPP
#define SCORESERVER_SERVERCONFIG_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "server/AddressLimits.hpp"

namespace scoreserver
{

/// Settings of one server run, from the command line.
struct ServerConfig
{
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 4567;              ///< 0 picks a free port (the log line "listening on" names it)
    std::string databasePath = "scores.db"; ///< an SQLite file, or a PostgreSQL connection string
    std::size_t maxConnections = 20000;     ///< lowered at start to what the file limit allows
    double idleTimeoutSeconds = 30.0;
    double lifetimeSeconds = 600.0;            ///< a connection's whole life, however busy
    double storageTimeoutSeconds = 5.0;        ///< a submission waiting longer for storage gets rank 0
    std::int64_t maxScores = 10000000;         ///< past this the oldest scores outside the top expire
    std::int64_t keepTop = 100000;             ///< the best this many never expire (>= maxScores: none do)
    double statsIntervalSeconds = 60.0;        ///< one statistics line this often
    std::size_t frameMemoryBytes = 128u << 20; ///< bytes all unfinished frames may hold together
    /// A submitted game not played by then is answered "busy" (the game waits 5 s for its verdict).
    double answerSeconds = 4.5;
    double frameTimeoutSeconds = 10.0; ///< a frame begun must be whole within this
    AddressLimitSettings addressLimits;
    /// Load balancers whose connections start with a PROXY v2 header naming the player's address.
    std::vector<AddressRange> proxyFrom;
    /// Whether a bare score (no game behind it) is stored; by default it is answered rank 0.
    bool acceptUnverified = false;
    std::string tokenKeyPath;             ///< the key the group's servers sign game tokens with; none: a random one
    double tokenLifetimeSeconds = 7200.0; ///< a game must be submitted within this of its start
    std::string mediaFolder;              ///< the game's media tree, for playing games again; empty: the installed one
    std::size_t verificationsPerAddress = 2; ///< games of one address played again at once
    std::size_t maxVerifications = 64;       ///< games queued or being played again, in all
    std::size_t verifiers = 0;               ///< verifier processes; 0: one per core
    std::string verifierProgram;             ///< greatgulp-verifier; empty: beside the server, or the game's
    std::string verifierUser = "nobody";     ///< the user a verifier becomes when the server runs as root
    double verifyCpuSeconds = 10.0;          ///< CPU time one game may take to play again
    std::size_t verifyMemoryMegabytes = 512; ///< address space a verifier may map beyond its rules
    std::int32_t dailyDays = 30;             ///< days of daily tables kept and served; 0: all
    /// A testing aid: the server's clock starts at this UTC time (ms since 1970) and runs on; -1: the real clock.
    std::int64_t clockStartMs = -1;
};

/// Outcome of reading the command line.
enum class ParseOutcome
{
    Run,
    ShowHelp,
    ShowVersion,
    Error
};

/// Reads the options of UsageText(). On Error, `error` holds a one-line message.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args, ServerConfig& config, std::string& error);

/// The text printed for --help.
std::string UsageText();

/// The text printed for --version: the server's version and those of its storage libraries.
std::string VersionText();

} // namespace scoreserver

#endif // SCORESERVER_SERVERCONFIG_HPP
