#ifndef SCORESERVER_SERVERCONFIG_HPP
#define SCORESERVER_SERVERCONFIG_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace scoreserver
{

/// Settings of one server run, from the command line.
struct ServerConfig
{
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 4567; ///< 0 picks a free port (the log line "listening on" names it)
    std::string databasePath = "scores.db";
    std::size_t maxConnections = 512;
    double idleTimeoutSeconds = 30.0;
};

/// Outcome of reading the command line.
enum class ParseOutcome
{
    Run,
    ShowHelp,
    Error
};

/// Reads `--bind`, `--port`, `--db`, `--max-connections`, `--idle-timeout`, `--help`.
/// On Error, `error` holds a one-line message.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args, ServerConfig& config, std::string& error);

/// The text printed for --help.
std::string UsageText();

} // namespace scoreserver

#endif // SCORESERVER_SERVERCONFIG_HPP
