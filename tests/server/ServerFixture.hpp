#ifndef GREATGULP_TESTS_SERVER_SERVERFIXTURE_HPP
#define GREATGULP_TESTS_SERVER_SERVERFIXTURE_HPP

#include <gtest/gtest.h>

#include <memory>

#include "ServerProcess.hpp"
#include "TestClient.hpp"

/// Runs the real server on a free loopback port with a database in a temporary folder. The
/// per-address limits are raised for 127.0.0.1, the tests' own address; tests of the limits play
/// the other players from 127.0.0.2 and up.
class ServerFixture : public ::testing::Test
{
protected:
    void StartServer(std::vector<std::string> extraArgs = {})
    {
        extraArgs.insert(extraArgs.begin(), {"--raise-limits-for", "127.0.0.1"});
        m_server = std::make_unique<ServerProcess>(DatabasePath(), std::move(extraArgs));
        ASSERT_TRUE(m_server->Start()) << m_server->Log();
    }

    std::string DatabasePath() const { return m_folder.File("scores.db"); }

    ServerProcess& Server() { return *m_server; }

    /// A client connected to the running server, from `source` (a loopback address).
    std::unique_ptr<TestClient> Connect(const char* source = "127.0.0.1")
    {
        auto client = std::make_unique<TestClient>();
        EXPECT_TRUE(client->Connect(m_server->Port(), source));
        return client;
    }

    TemporaryFolder m_folder;
    std::unique_ptr<ServerProcess> m_server;
};

#endif // GREATGULP_TESTS_SERVER_SERVERFIXTURE_HPP
