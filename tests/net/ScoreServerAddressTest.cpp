#include "net/ScoreServerAddress.hpp"

#include <gtest/gtest.h>

#include <sstream>

TEST(ScoreServerAddress, ParsesTheSetting)
{
    struct Case
    {
        const char* setting;
        const char* host;
        unsigned short port;
        bool complains;
    };
    // 65535 is the highest port accepted and 0 is refused. Signs and trailing letters are refused
    // too, not skipped.
    const Case cases[] = {
        {nullptr, "127.0.0.1", 4567, false},
        {"", "127.0.0.1", 4567, false},
        {"   ", "127.0.0.1", 4567, false},
        {"scores.example.org", "scores.example.org", 4567, false},
        {"10.0.0.7:5000", "10.0.0.7", 5000, false},
        {" 10.0.0.7 : 5000 ", "10.0.0.7", 5000, false},
        {":6000", "127.0.0.1", 6000, false},
        {"host:65535", "host", 65535, false},
        {"host:", "host", 4567, true},
        {"host:0", "host", 4567, true},
        {"host:65536", "host", 4567, true},
        {"host:99999999999", "host", 4567, true},
        {"host:12ab", "host", 4567, true},
        {"host:-1", "host", 4567, true},
        {"host:+80", "host", 4567, true},
    };
    for (const Case& c : cases)
    {
        std::ostringstream messages;
        const ScoreServerAddress address = ScoreServerAddress::Parse(c.setting, messages);
        const std::string label = c.setting ? c.setting : "(unset)";
        EXPECT_EQ(address.host, c.host) << label;
        EXPECT_EQ(address.port, c.port) << label;
        EXPECT_EQ(!messages.str().empty(), c.complains) << label;
        if (c.complains)
        {
            EXPECT_NE(messages.str().find("GREATGULP_SERVER"), std::string::npos) << label;
            // The first line break found must be the last character, so there can be no second
            // line.
            EXPECT_EQ(messages.str().find('\n'), messages.str().size() - 1) << "one line: " << label;
        }
    }
}
