#ifndef GREATGULP_SCORESERVERADDRESS_HPP
#define GREATGULP_SCORESERVERADDRESS_HPP

#include <ostream>
#include <string>

/// Where the score server listens. Set from the environment variable GREATGULP_SERVER:
/// "host", "host:port", "1.2.3.4" or "1.2.3.4:port".
struct ScoreServerAddress
{
    static constexpr unsigned short DEFAULT_PORT = 4567;
    static constexpr const char* DEFAULT_HOST = "127.0.0.1";
    static constexpr const char* VARIABLE = "GREATGULP_SERVER";

    std::string host = DEFAULT_HOST;
    unsigned short port = DEFAULT_PORT;

    /// Parses a setting value; null or blank gives the defaults. A port that is not a number from
    /// 1 to 65535 is reported as one line on `messages` and replaced by the default port.
    static ScoreServerAddress Parse(const char* setting, std::ostream& messages);

    /// The address from GREATGULP_SERVER, messages on standard output.
    static ScoreServerAddress FromEnvironment();
};

#endif
