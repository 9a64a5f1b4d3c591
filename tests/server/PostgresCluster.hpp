#ifndef GREATGULP_TESTS_SERVER_POSTGRESCLUSTER_HPP
#define GREATGULP_TESTS_SERVER_POSTGRESCLUSTER_HPP

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ServerProcess.hpp"
#include "server/Protocol.hpp"

/// A private PostgreSQL cluster for one test: initdb in a temporary folder, the server on a free
/// loopback port with its socket in that folder, stopped and removed at the end. The server
/// binaries are those of Debian's packages (/usr/lib/postgresql/VERSION/bin). PostgreSQL refuses
/// to run as root, so under root the cluster belongs to the unprivileged user "nobody".
class PostgresCluster
{
public:
    PostgresCluster() = default;
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    /// Creates the cluster on first use, then starts the server and waits until it answers.
    bool Start(std::string& error);
    /// Fast shutdown (the way an operator stops it); waits for the server to exit.
    bool Stop();

    /// A libpq connection string for the cluster's "postgres" database.
    std::string ConnectionString() const;

    /// Every row of the scores table in id order (read directly, not through a score server).
    bool ReadScores(std::vector<scoreserver::StoredScore>& rows, std::string& error) const;

    std::string Log() const;

private:
    bool Run(const std::vector<std::string>& args, const std::string& logFile, bool wait, pid_t& pid);

    TemporaryFolder m_folder;
    std::string m_binaries;
    std::uint16_t m_port = 0;
    bool m_initialized = false;
    pid_t m_server = -1;
};

#endif // GREATGULP_TESTS_SERVER_POSTGRESCLUSTER_HPP
