// The client against the real score server, built beside the tests.
#include "net/SessionClient.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const std::string SERVER_BINARY = std::string(GREATGULP_BIN_DIR) + "/greatgulp-server";

/// Runs the score server on a free port of 127.0.0.1 with a fresh database, and stops it again.
class RunningServer
{
public:
    explicit RunningServer(const std::string& database)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0)
        {
            // Its own process group, ended whole with the test, and its end with the test's.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            // The bare scores this client sends are ranked only on request; one verifier is plenty.
            execl(SERVER_BINARY.c_str(), SERVER_BINARY.c_str(), "--bind", "127.0.0.1", "--port", "0",
                  "--accept-unverified", "--verifiers", "1", "--db", database.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid > 0)
            setpgid(m_pid, m_pid);
        close(pipeEnds[1]);
        m_log = pipeEnds[0];
        if (m_pid > 0)
            m_port = WaitForPort();
    }

    ~RunningServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            for (int i = 0; i < 300 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(m_pid, nullptr, WNOHANG) == 0)
            {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
            kill(-m_pid, SIGKILL);
        }
        if (m_log >= 0)
            close(m_log);
    }

    unsigned short Port() const { return m_port; }
    const std::string& Log() const { return m_text; }

private:
    /// Reads the server's log until it names the port it listens on (at most 10 seconds).
    unsigned short WaitForPort()
    {
        const std::string marker = "listening on 127.0.0.1:";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            pollfd log = {m_log, POLLIN, 0};
            // The short poll brings the loop back to its deadline even when the server prints
            // nothing.
            if (poll(&log, 1, 100) <= 0)
                continue;
            char bytes[256];
            const ssize_t got = read(m_log, bytes, sizeof(bytes));
            // End of file or an error: no further log can come, and 0 tells the test that the
            // server did not start.
            if (got <= 0)
                return 0;
            m_text.append(bytes, static_cast<std::size_t>(got));
            const std::size_t at = m_text.find(marker);
            const std::size_t end = at == std::string::npos ? at : m_text.find('\n', at);
            if (end != std::string::npos)
                return static_cast<unsigned short>(std::stoi(m_text.substr(at + marker.size())));
        }
        return 0;
    }

    pid_t m_pid = -1;
    int m_log = -1;
    unsigned short m_port = 0;
    std::string m_text;
};

} // namespace

TEST(ScoreServerEndToEnd, SubmitCountAndPage)
{
    // The server is built with the tests: without it this test fails rather than passing unseen.
    ASSERT_EQ(access(SERVER_BINARY.c_str(), X_OK), 0) << "no score server at " << SERVER_BINARY;
    // The process id keeps test runs side by side apart, and removing a leftover file makes the
    // ranks below start from an empty table.
    const std::string database = testing::TempDir() + "net_e2e_" + std::to_string(getpid()) + ".db";
    std::remove(database.c_str());
    {
        RunningServer server(database);
        ASSERT_NE(server.Port(), 0) << server.Log();

        ScoreServerAddress address;
        address.port = server.Port();
        SessionClient client(address);
        const sf::Socket::Status status = client.Connect();
        ASSERT_EQ(status, sf::Socket::Done);

        EXPECT_EQ(SubmissionMessage(client.SubmitScore(status, 1520, "Player1")), "You are the best! For now...");
        EXPECT_EQ(SubmissionMessage(client.SubmitScore(status, 90, "bob")), "Rank: 2");
        // 800 goes in between 1520 and 90, so it ranks second as well and pushes bob to third
        // place, as the page below shows.
        EXPECT_EQ(SubmissionMessage(client.SubmitScore(status, 800, "cy")), "Rank: 2");
        EXPECT_EQ(client.RequestScoreCount(), 3);

        const auto page = client.RequestScorePage(1);
        ASSERT_TRUE(page.has_value());
        ASSERT_EQ(page->size(), 3u);
        EXPECT_EQ((*page)[0].score, 1520);
        EXPECT_EQ((*page)[0].name, "Player1");
        EXPECT_EQ((*page)[1].name, "cy");
        EXPECT_EQ((*page)[2].score, 90);

        // Page 2 covers places 11 to 20. With three scores stored it comes back as an answer
        // without records, which is not the same as no answer.
        const auto empty = client.RequestScorePage(2);
        ASSERT_TRUE(empty.has_value());
        EXPECT_TRUE(empty->empty());
        EXPECT_TRUE(client.IsConnected());
    }
    std::remove(database.c_str());
    std::remove((database + "-wal").c_str());
    std::remove((database + "-shm").c_str());
}
