#include <gtest/gtest.h>

#include "server/ServerConfig.hpp"

using namespace scoreserver;

TEST(ServerConfig, DefaultsAndEveryOption)
{
    ServerConfig config;
    std::string error;
    ASSERT_EQ(ParseCommandLine({}, config, error), ParseOutcome::Run);
    EXPECT_EQ(config.bindAddress, "127.0.0.1");
    EXPECT_EQ(config.port, 4567);
    EXPECT_EQ(config.databasePath, "scores.db");
    EXPECT_DOUBLE_EQ(config.idleTimeoutSeconds, 30.0);

    ASSERT_EQ(ParseCommandLine({"--bind", "0.0.0.0", "--port", "0", "--db", "x.db", "--max-connections", "3",
                                "--idle-timeout", "0.5"},
                               config, error),
              ParseOutcome::Run);
    EXPECT_EQ(config.bindAddress, "0.0.0.0");
    EXPECT_EQ(config.port, 0);
    EXPECT_EQ(config.databasePath, "x.db");
    EXPECT_EQ(config.maxConnections, 3u);
    EXPECT_DOUBLE_EQ(config.idleTimeoutSeconds, 0.5);

    EXPECT_EQ(ParseCommandLine({"--help"}, config, error), ParseOutcome::ShowHelp);
    for (const std::string option : {"--bind", "--port", "--db", "--max-connections", "--idle-timeout"})
        EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

TEST(ServerConfig, BadValuesAreRefused)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "12ab"},
        {"--max-connections", "0"},
        {"--idle-timeout", "0"},
        {"--idle-timeout", "soon"},
        {"--db", ""},
        {"--frobnicate", "1"},
        {"--port"},
    };
    for (const auto& args : cases)
    {
        ServerConfig config;
        std::string error;
        EXPECT_EQ(ParseCommandLine(args, config, error), ParseOutcome::Error) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
