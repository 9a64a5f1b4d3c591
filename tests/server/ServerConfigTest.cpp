/*
 * Checks how command-line arguments become a ServerConfig, and how a database location is told
 * apart as a PostgreSQL connection string or a file path. Arguments go to ParseCommandLine as a
 * plain list, and the results come back in three places: the returned outcome, the config it fills
 * and an error text. No server is started and no database is opened, so a failure here points at
 * parsing alone. The accepted and the refused values together fix the limits of each range tested.
 */
#include <gtest/gtest.h>

#include "server/ScoreStore.hpp"
#include "server/ServerConfig.hpp"

using namespace scoreserver;

TEST(ServerConfig, DefaultsAndEveryOption)
{
    // One config and one error string serve every parse in this test, so the defaults have to be
    // checked before the second call overwrites them.
    ServerConfig config;
    std::string error;
    ASSERT_EQ(ParseCommandLine({}, config, error), ParseOutcome::Run);
    EXPECT_EQ(config.bindAddress, "127.0.0.1");
    EXPECT_EQ(config.port, 4567);
    EXPECT_EQ(config.databasePath, "scores.db");
    EXPECT_DOUBLE_EQ(config.idleTimeoutSeconds, 30.0);
    // The abuse limits' defaults.
    EXPECT_EQ(config.maxConnections, 20000u);
    EXPECT_DOUBLE_EQ(config.storageTimeoutSeconds, 5);
    // The default answer time lies below the storage timeout, 4.5 against 5, but parsing doesn't
    // demand that order: the arguments below set 30 against 2.5 and still expect Run.
    EXPECT_DOUBLE_EQ(config.answerSeconds, 4.5);
    EXPECT_EQ(config.addressLimits.connections, 16u);
    EXPECT_DOUBLE_EQ(config.addressLimits.submitBurst, 10);
    EXPECT_DOUBLE_EQ(config.addressLimits.submitIntervalSeconds, 5);
    EXPECT_DOUBLE_EQ(config.addressLimits.readBurst, 40);
    EXPECT_DOUBLE_EQ(config.addressLimits.readsPerSecond, 20);
    EXPECT_DOUBLE_EQ(config.lifetimeSeconds, 600);
    EXPECT_EQ(config.maxScores, 10000000);
    EXPECT_DOUBLE_EQ(config.statsIntervalSeconds, 60);
    EXPECT_TRUE(config.addressLimits.raisedFor.empty());
    EXPECT_EQ(config.verifierUser, "nobody");

    // Each value differs from its default, so an option that is accepted but never stored fails
    // its check below. The zeros are edge cases: port, submission interval and read rate take 0,
    // whereas the next test expects -1 to be refused for all three.
    ASSERT_EQ(ParseCommandLine({"--bind",
                                "0.0.0.0",
                                "--port",
                                "0",
                                "--db",
                                "x.db",
                                "--max-connections",
                                "3",
                                "--idle-timeout",
                                "0.5",
                                "--max-per-address",
                                "2",
                                "--submit-burst",
                                "7",
                                "--submit-interval",
                                "0",
                                "--max-lifetime",
                                "30",
                                "--max-scores",
                                "100",
                                "--stats-interval",
                                "5",
                                "--storage-timeout",
                                "2.5",
                                "--answer-time",
                                "30",
                                "--read-burst",
                                "9",
                                "--read-rate",
                                "0",
                                "--raise-limits-for",
                                "10.0.0.0/8",
                                "--raise-limits-for",
                                "::1"},
                               config, error),
              ParseOutcome::Run);
    EXPECT_EQ(config.addressLimits.connections, 2u);
    EXPECT_DOUBLE_EQ(config.addressLimits.submitBurst, 7);
    EXPECT_DOUBLE_EQ(config.addressLimits.submitIntervalSeconds, 0);
    EXPECT_DOUBLE_EQ(config.lifetimeSeconds, 30);
    EXPECT_EQ(config.maxScores, 100);
    EXPECT_DOUBLE_EQ(config.statsIntervalSeconds, 5);
    EXPECT_DOUBLE_EQ(config.storageTimeoutSeconds, 2.5);
    EXPECT_DOUBLE_EQ(config.answerSeconds, 30);
    EXPECT_DOUBLE_EQ(config.addressLimits.readBurst, 9);
    EXPECT_DOUBLE_EQ(config.addressLimits.readsPerSecond, 0);
    // Giving the option again adds to the list instead of replacing it: an IPv4 range and a single
    // IPv6 address make two entries.
    EXPECT_EQ(config.addressLimits.raisedFor.size(), 2u);
    EXPECT_EQ(config.bindAddress, "0.0.0.0");
    EXPECT_EQ(config.port, 0);
    EXPECT_EQ(config.databasePath, "x.db");
    EXPECT_EQ(config.maxConnections, 3u);
    EXPECT_DOUBLE_EQ(config.idleTimeoutSeconds, 0.5);
    ASSERT_EQ(ParseCommandLine({"--verifier-user", "greatgulp-judge"}, config, error), ParseOutcome::Run);
    EXPECT_EQ(config.verifierUser, "greatgulp-judge");

    // Help and version have outcomes of their own, so a caller can tell them from both Run and
    // Error.
    EXPECT_EQ(ParseCommandLine({"--help"}, config, error), ParseOutcome::ShowHelp);
    EXPECT_EQ(ParseCommandLine({"--version"}, config, error), ParseOutcome::ShowVersion);
    // The list is kept by hand, so a new option is checked against the usage text only once it is
    // added here.
    for (const std::string option : {"--bind",         "--port",
                                     "--db",           "--max-connections",
                                     "--idle-timeout", "--max-per-address",
                                     "--submit-burst", "--submit-interval",
                                     "--max-lifetime", "--raise-limits-for",
                                     "--max-scores",   "--stats-interval",
                                     "--version",      "--storage-timeout",
                                     "--read-burst",   "--read-rate",
                                     "--proxy-from",   "--keep-top",
                                     "--answer-time",  "--verifier-user"})
        EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

TEST(ServerConfig, BadValuesAreRefused)
{
    // Several cases sit just past an edge: 65536 is one more than a 16-bit port can hold, and /40
    // is longer than the 32 bits of an IPv4 address. "12ab" catches a number parser that stops at
    // the first letter and would take it as 12. The last two are an unknown option and an option
    // without its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "12ab"},
        {"--max-connections", "0"},
        {"--idle-timeout", "0"},
        {"--idle-timeout", "soon"},
        {"--max-per-address", "0"},
        {"--submit-burst", "0"},
        {"--storage-timeout", "0"},
        {"--answer-time", "0"},
        {"--read-burst", "0"},
        {"--read-rate", "-1"},
        {"--proxy-from", "balancer.example"},
        {"--keep-top", "0"},
        {"--submit-interval", "-1"},
        {"--max-lifetime", "0"},
        {"--max-scores", "0"},
        {"--raise-limits-for", "everyone"},
        {"--raise-limits-for", "10.0.0.0/40"},
        {"--db", ""},
        {"--verifier-user", ""},
        {"--frobnicate", "1"},
        {"--port"},
    };
    for (const auto& args : cases)
    {
        // Both are made anew for each case; otherwise a message left by an earlier case could
        // satisfy the check that error isn't empty.
        ServerConfig config;
        std::string error;
        // Reading args[0] relies on every case holding at least the option's name.
        EXPECT_EQ(ParseCommandLine(args, config, error), ParseOutcome::Error) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerConfig, ConnectionStringsGoToPostgreSQLAndPathsToSQLite)
{
    // Both forms count: a URL with either scheme, and key=value pairs, even with spaces around the
    // equals sign.
    for (const char* postgres : {"postgresql://scores@db.example/scores", "postgres://localhost",
                                 "host=/run/postgresql dbname=scores", "dbname = scores"})
        EXPECT_TRUE(IsPostgresLocation(postgres)) << postgres;
    // The near misses matter here: "./x=y.db" has an equals sign and "postgresql.db" starts like a
    // scheme, so neither sign alone is enough to choose PostgreSQL.
    for (const char* file : {"scores.db", "/var/lib/greatgulp/scores.db", "./x=y.db", "postgresql.db", ""})
        EXPECT_FALSE(IsPostgresLocation(file)) << file;
}
