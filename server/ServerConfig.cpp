#include "server/ServerConfig.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace scoreserver
{
namespace
{

bool ParseUnsigned(const std::string& text, unsigned long long max, unsigned long long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && value <= max;
}

bool ParseSeconds(const std::string& text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && *end == '\0' && std::isfinite(value) && value > 0 && value <= 86400;
}

} // namespace

std::string UsageText()
{
    return "Usage: greatgulp-server [options]\n"
           "The Great Gulp's score server: keeps the world's scores in an SQLite file.\n"
           "\n"
           "  --bind ADDRESS          address to listen on (default 127.0.0.1)\n"
           "  --port N                TCP port, 0 for any free one (default 4567)\n"
           "  --db FILE               scores database (default scores.db)\n"
           "  --max-connections N     clients served at once; more are closed at once (default 512)\n"
           "  --idle-timeout SECONDS  close a client that sends no whole request for this long (default 30)\n"
           "  --help                  show this text\n";
}

ParseOutcome ParseCommandLine(const std::vector<std::string>& args, ServerConfig& config, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h")
            return ParseOutcome::ShowHelp;
        if (i + 1 >= args.size())
        {
            error = "unknown option or missing value: " + option;
            return ParseOutcome::Error;
        }
        const std::string& value = args[++i];
        unsigned long long number = 0;
        if (option == "--bind")
        {
            config.bindAddress = value;
        }
        else if (option == "--port")
        {
            if (!ParseUnsigned(value, 65535, number))
            {
                error = "--port needs a number from 0 to 65535";
                return ParseOutcome::Error;
            }
            config.port = static_cast<std::uint16_t>(number);
        }
        else if (option == "--db")
        {
            if (value.empty())
            {
                error = "--db needs a file name";
                return ParseOutcome::Error;
            }
            config.databasePath = value;
        }
        else if (option == "--max-connections")
        {
            if (!ParseUnsigned(value, 1000000, number) || number == 0)
            {
                error = "--max-connections needs a number from 1 to 1000000";
                return ParseOutcome::Error;
            }
            config.maxConnections = static_cast<std::size_t>(number);
        }
        else if (option == "--idle-timeout")
        {
            if (!ParseSeconds(value, config.idleTimeoutSeconds))
            {
                error = "--idle-timeout needs a number of seconds above 0 (at most 86400)";
                return ParseOutcome::Error;
            }
        }
        else
        {
            error = "unknown option: " + option;
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

} // namespace scoreserver
