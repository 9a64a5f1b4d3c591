// The server's verifier processes: the server itself links no SFML; a verifier keeps no socket
// but its own; a verifier killed in mid-game costs nobody a token (the game is played again by a
// fresh one), a game that ends two verifiers is damaged; a game past the CPU limit is refused and
// the server goes on; the server listens before its verifiers have read the rules.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "VerifiedGameClient.hpp"
#include "game/RulesVersion.hpp"
#include "server/ServerProcess.hpp"
#include "server/rules/GameRulesVerifier.hpp"

using namespace scoreserver;
using namespace verified;

namespace
{

std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), got);
    pclose(pipe);
    return output;
}

/// Sockets a process holds open.
int OpenSockets(pid_t pid)
{
    int sockets = 0;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (std::filesystem::read_symlink(fd.path(), error).string().rfind("socket:", 0) == 0)
            ++sockets;
    return sockets;
}

class VerifierProcesses : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(GameRulesVerifier::Prepare(GREATGULP_MEDIA_DIR, error)) << error;
    }

    std::unique_ptr<ServerProcess> StartServer(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {"--raise-limits-for", "127.0.0.1", "--media", GREATGULP_MEDIA_DIR};
        const std::vector<std::string> answerTime = AnswerTimeArguments();
        args.insert(args.end(), answerTime.begin(), answerTime.end());
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<ServerProcess>(m_folder.File("scores.db"), args, false);
        EXPECT_TRUE(server->Start()) << server->Log();
        return server;
    }

    /// Games started on `client` and recorded from their seeds, once their play time has passed
    /// on the wall clock: the submissions ready to send.
    static std::vector<Bytes> Play(TestClient& client, const std::vector<std::string>& names)
    {
        std::vector<StartedGame> started;
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            const auto game = StartGame(client, 2);
            EXPECT_TRUE(game.has_value());
            if (!game)
                return {};
            started.push_back(*game);
        }
        const auto startedAt = std::chrono::steady_clock::now();
        double longest = 0;
        std::vector<Bytes> submissions;
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            double playSeconds = 0;
            const Bytes replay = RecordShortGame(2, started[i].seed, names[i], playSeconds);
            longest = std::max(longest, playSeconds);
            submissions.push_back(EncodeSubmitGame(started[i].token, replay));
        }
        std::this_thread::sleep_until(startedAt + std::chrono::milliseconds(static_cast<int>(longest * 1000) + 200));
        return submissions;
    }

    TemporaryFolder m_folder;
};

} // namespace

TEST_F(VerifierProcesses, TheServerLinksNoSfmlAndItsVerifiersHoldNoSocketButTheirOwn)
{
    const std::string libraries = CommandOutput(std::string("ldd ") + GREATGULP_SERVER_BINARY);
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("sfml"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("openal"), std::string::npos) << libraries;

    auto server = StartServer({"--verifiers", "2"});
    TestClient client;
    client.SetAnswerTimeout(AnswerTimeoutMs());
    ASSERT_TRUE(client.Connect(server->Port()));
    const std::vector<pid_t> verifiers = server->Children();
    ASSERT_EQ(verifiers.size(), 2u);
    // Once started (between its fork and its sandbox a child still holds the server's descriptors).
    for (const pid_t verifier : verifiers)
    {
        for (int attempt = 0; attempt < 100 && OpenSockets(verifier) != 1; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(OpenSockets(verifier), 1) << "only the socket to the server";
    }
}

TEST_F(VerifierProcesses, AVerifierKilledInMidGameCostsNobodyItsTokenAndTheNextIsServed)
{
    auto server = StartServer({"--verifiers", "1"});
    TestClient client;
    client.SetAnswerTimeout(AnswerTimeoutMs());
    ASSERT_TRUE(client.Connect(server->Port()));
    const std::vector<pid_t> verifiers = server->Children();
    ASSERT_EQ(verifiers.size(), 1u);

    // The verifier is stopped while the game is sent to it, then killed while it holds the game.
    const std::vector<Bytes> games = Play(client, {"Lost", "Next"});
    ASSERT_EQ(games.size(), 2u);
    ASSERT_EQ(kill(verifiers[0], SIGSTOP), 0);
    auto lost = std::async(std::launch::async, [&] { return SendForVerdict(client, games[0]); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(kill(verifiers[0], SIGKILL), 0);
    // A fresh verifier plays it once more: ranked, or busy with its token good when the fresh one
    // took longer than the game's wait to read the rules (then the retry is ranked).
    auto played = lost.get();
    ASSERT_TRUE(played.has_value());
    for (int attempt = 0; attempt < 100 && played && played->verdict == Verdict::Busy; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        played = SendForVerdict(client, games[0]);
    }
    ASSERT_TRUE(played.has_value());
    EXPECT_EQ(played->verdict, Verdict::Ranked) << played->reason;
    EXPECT_TRUE(server->WaitForLogLines("a verifier was stopped", 1)) << server->Log();
    EXPECT_EQ(server->CountLogLines("playing the game once more in a fresh verifier"), 1) << server->Log();

    const auto next = SendForVerdict(client, games[1]);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->verdict, Verdict::Ranked) << next->reason;
    EXPECT_EQ(LevelCount(client, 2), 2);
}

namespace
{

/// A verifier for the server to start that greets like the real one, then dies as the first game
/// comes, for its first `dies` starts; later starts are the real verifier. Its starts are counted
/// in `folder`/starts, a byte each.
std::string WriteDyingVerifier(const TemporaryFolder& folder, int dies)
{
    const std::string path = folder.File("dying-verifier");
    std::ofstream script(path);
    script << "#!/usr/bin/env python3\n"
              "import os, signal, struct, sys\n"
              "with open('"
           << folder.File("starts") << "', 'a') as starts:\n"
           << "    starts.write('x')\n"
              "if os.path.getsize('"
           << folder.File("starts") << "') > " << dies << ":\n"
           << "    os.execv('" << GREATGULP_VERIFIER_BINARY << "', ['greatgulp-verifier'] + sys.argv[1:])\n"
           << "hello = struct.pack('<BIQI', 1, " << RulesVersion << ", 0, 0)\n"
           << "os.write(3, struct.pack('<I', len(hello)) + hello)\n"
              "os.read(3, 4)\n"
              "os.kill(os.getpid(), signal.SIGKILL)\n";
    script.close();
    chmod(path.c_str(), 0755);
    return path;
}

} // namespace

TEST_F(VerifierProcesses, OnlyAGameThatEndsTwoVerifiersIsDamaged)
{
    const struct
    {
        int dies;        ///< starts of the verifier that die as the game comes
        Verdict verdict; ///< what the game is answered
    } cases[] = {{1, Verdict::Ranked}, {2, Verdict::Unreadable}};
    for (const auto& each : cases)
    {
        TemporaryFolder folder;
        auto server = StartServer({"--verifiers", "1", "--verifier", WriteDyingVerifier(folder, each.dies)});
        TestClient client;
        client.SetAnswerTimeout(AnswerTimeoutMs());
        ASSERT_TRUE(client.Connect(server->Port()));
        const auto before = LevelCount(client, 2).value_or(-1); // the cases share the fixture's database
        const std::vector<Bytes> games = Play(client, {"Twice"});
        ASSERT_EQ(games.size(), 1u);
        auto answer = SendForVerdict(client, games[0]);
        // The real verifier, started after the dying ones, may take longer than the game's wait.
        for (int attempt = 0; attempt < 100 && answer && answer->verdict == Verdict::Busy; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            answer = SendForVerdict(client, games[0]);
        }
        ASSERT_TRUE(answer.has_value()) << each.dies;
        EXPECT_EQ(answer->verdict, each.verdict) << each.dies << ": " << answer->reason;
        EXPECT_EQ(server->CountLogLines("playing the game once more in a fresh verifier"), 1) << server->Log();
        EXPECT_EQ(LevelCount(client, 2), before + (each.verdict == Verdict::Ranked ? 1 : 0));
        if (each.verdict != Verdict::Ranked)
        {
            // Damaged, its token spent: a second try is refused before play.
            const auto again = SendForVerdict(client, games[0]);
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->verdict, Verdict::TokenUsed);
        }
    }
}

TEST_F(VerifierProcesses, TheServerListensBeforeItsVerifiersHaveReadTheRulesAndAnswersBusyMeanwhile)
{
    // A verifier that never says it has read the rules.
    const std::string silent = m_folder.File("silent-verifier");
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 600\n";
    chmod(silent.c_str(), 0755);
    std::vector<std::string> args = {"--raise-limits-for", "127.0.0.1", "--verifiers", "1", "--verifier", silent};
    ServerProcess server(m_folder.File("scores.db"), args, false);
    ASSERT_TRUE(server.Start(false)) << server.Log();
    TestClient client;
    client.SetAnswerTimeout(AnswerTimeoutMs());
    ASSERT_TRUE(client.Connect(server.Port()));
    const std::vector<Bytes> games = Play(client, {"Early"});
    ASSERT_EQ(games.size(), 1u);
    const auto answer = SendForVerdict(client, games[0]);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->verdict, Verdict::Busy) << answer->reason;
    EXPECT_GE(answer->score, 1) << "with the seconds to wait";
    EXPECT_EQ(server.CountLogLines("verifiers have read the rules"), 0) << server.Log();
    // Ended here, so that the server's stop does not wait out the verifier's minute to start.
    for (const pid_t verifier : server.Children())
        kill(verifier, SIGKILL);
}

TEST_F(VerifierProcesses, AGamePastTheCpuLimitIsRefusedAndTheServerGoesOn)
{
    // A short game takes well under a millisecond to play again: 10 microseconds it cannot have.
    auto server = StartServer({"--verifiers", "1", "--verify-cpu-limit", "0.00001"});
    TestClient client;
    client.SetAnswerTimeout(AnswerTimeoutMs());
    ASSERT_TRUE(client.Connect(server->Port()));
    for (const Bytes& game : Play(client, {"First", "Second"}))
    {
        // A busy machine may still be starting the verifier again: the game waits its turn.
        std::optional<VerdictAnswer> answer;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            answer = SendForVerdict(client, game);
            if (!answer || answer->verdict != Verdict::Busy)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->verdict, Verdict::Unreadable) << answer->reason;
    }
    EXPECT_TRUE(server->WaitForLogLines("more than its CPU time", 2)) << server->Log();
    EXPECT_EQ(LevelCount(client, 2), 0);
    EXPECT_EQ(client.Count(), 0) << "the server still answers";
}
