/*
 * Turns the text of a setting into a host and a port, starting from the defaults and replacing
 * only the parts the text supplies. Parse trims the text, splits it at its last colon, then trims
 * and reads each half; FromEnvironment feeds it the environment variable. A bad port leaves the
 * host already read in place.
 */
#include "net/ScoreServerAddress.hpp"

#include <cstdlib>
#include <iostream>

namespace
{

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// A port in 1..65535 written in decimal digits only; 0 when the text is anything else.
unsigned short ParsePort(const std::string& text)
{
    // Five digits keep the sum at 99999 or less, so it cannot overflow; "70000" passes here and
    // fails the range check below.
    if (text.empty() || text.size() > 5)
        return 0;
    unsigned long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= 65535 ? static_cast<unsigned short>(value) : 0;
}

} // namespace

ScoreServerAddress ScoreServerAddress::Parse(const char* setting, std::ostream& messages)
{
    ScoreServerAddress address;
    const std::string value = Trim(setting != nullptr ? setting : "");
    if (value.empty())
        return address;

    const std::size_t colon = value.rfind(':');
    // Without a colon the count is npos, which takes the whole text.
    const std::string host = Trim(value.substr(0, colon));
    if (!host.empty())
        address.host = host;
    if (colon == std::string::npos)
        return address;

    const std::string portText = Trim(value.substr(colon + 1));
    const unsigned short port = ParsePort(portText);
    if (port != 0)
        address.port = port;
    else
        messages << "Invalid port \"" << portText << "\" in " << VARIABLE << ", using port " << DEFAULT_PORT
                 << std::endl;
    return address;
}

ScoreServerAddress ScoreServerAddress::FromEnvironment()
{
    return Parse(std::getenv(VARIABLE), std::cout);
}
