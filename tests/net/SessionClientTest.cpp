/*
 * Checks SessionClient over real loopback connections: the bytes it sends, how it reads answers
 * and what it does when a connection or an answer fails. Most tests script the replies in the
 * order the client will ask, connect, make the requests and then look at the results,
 * IsConnected() and the number of connections. A complete answer that is no use gives no value but
 * keeps the connection. A closed, stalled or oversized one drops it, so that late bytes cannot
 * pass for the next answer.
 */
#include "ScriptedServer.hpp"

#include "net/SessionClient.hpp"

#include <SFML/Network/TcpListener.hpp>
#include <SFML/System/Clock.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

// Serves both as the bound set on the clients and as the figure that measured waits are compared
// with. It lies far below the server's own stall limit of 10 seconds, so the client is the one to
// give up.
const sf::Time SHORT_ANSWER_TIMEOUT = sf::milliseconds(400);

/// A client of `server` with a short answer bound, so stalls cost the suite little.
struct ClientOf
{
    explicit ClientOf(const ScriptedServer& server)
        : client(server.Address())
    {
        client.SetTimeouts(sf::seconds(2), SHORT_ANSWER_TIMEOUT);
    }
    SessionClient client;
};

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    // Taken as unsigned so that a byte such as F0 gives the indices 15 and 0; a negative char
    // would index before the start of the digits.
    for (unsigned char byte : bytes)
    {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

/// A port on 127.0.0.1 where nobody listens (just freed by a listener of our own).
unsigned short ClosedPort()
{
    // Lets the system choose a port and closes it again, which gives a number that was free a
    // moment ago and that connections are refused on.
    sf::TcpListener listener;
    listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost);
    const unsigned short port = listener.getLocalPort();
    listener.close();
    return port;
}

} // namespace

TEST(SessionClientWire, SendsRequestsByteForByte)
{
    // One reply for each request below, in the same order. The returned values are not looked at,
    // since this test is about the outgoing bytes.
    ScriptedServer server({{Answer(PACKET_PAGE_ANSWER, {0})},
                           {Answer(PACKET_RANK_ANSWER, {3})},
                           {Answer(PACKET_RANK_ANSWER, {4})},
                           {Answer(PACKET_COUNT_ANSWER, {0})}});
    ClientOf session(server);
    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);

    session.client.RequestScorePage(2);
    session.client.SubmitScore(sf::Socket::Done, 1520, "Player1");
    session.client.SubmitScore(sf::Socket::Done, 0, "");
    session.client.RequestScoreCount();

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // 0C announces 12 bytes: the id 1, then 0B and 14, the places 11 and 20 of page 2. The length
    // is big-endian while the values inside the body are little-endian.
    EXPECT_EQ(Hex(requests[0]), "00 00 00 0C 01 00 00 00 0B 00 00 00 14 00 00 00");
    // The 16 bytes are the id, the score 1520 as F0 05 00 00, and the seven letters of the name
    // with a zero byte after them.
    EXPECT_EQ(Hex(requests[1]), "00 00 00 10 05 00 00 00 F0 05 00 00 50 6C 61 79 65 72 31 00");
    // An empty name still sends its closing zero byte, which makes 4 + 4 + 1 = 9 bytes.
    EXPECT_EQ(Hex(requests[2]), "00 00 00 09 05 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(requests[3]), "00 00 00 08 03 00 00 00 01 00 00 00");
    EXPECT_EQ(server.Connections(), 1) << "exchanges share one connection";
}

TEST(SessionClientWire, ShowsTheRankAnswer)
{
    const std::pair<sf::Int32, const char*> cases[] = {
        {1, "You are the best! For now..."},
        {7, "Rank: 7"},
        {0, "No rank received"},
        {-3, "No rank received"},
    };
    for (const auto& [rank, message] : cases)
    {
        // Each rank gets a server and a client of its own, so no case depends on the connection
        // the one before it left behind.
        ScriptedServer server({{Answer(PACKET_RANK_ANSWER, {rank})}});
        ClientOf session(server);
        ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
        const ScoreSubmission submission = session.client.SubmitScore(sf::Socket::Done, 1520, "Player1");
        // The rank is handed on as received, even 0 or -3. Only SubmissionMessage() turns such
        // values into "No rank received".
        EXPECT_EQ(submission.rank, rank);
        EXPECT_EQ(SubmissionMessage(submission), message) << rank;
    }
}

TEST(SessionClientWire, ConnectsByHostName)
{
    ScriptedServer server({{Answer(PACKET_COUNT_ANSWER, {3})}});
    ScoreServerAddress address = server.Address();
    address.host = "localhost";
    SessionClient client(address);
    ASSERT_EQ(client.Connect(), sf::Socket::Done);
    EXPECT_TRUE(client.IsConnected());
    // The second call must report Done without opening anything; the count of 1 at the end would
    // be 2 if it had connected again.
    EXPECT_EQ(client.Connect(), sf::Socket::Done) << "an open connection is kept";
    EXPECT_EQ(client.RequestScoreCount(), 3);
    EXPECT_EQ(server.Connections(), 1);
}

TEST(SessionClientWire, ReportsAFailedConnection)
{
    ScoreServerAddress nowhere;
    // Only the port is changed, so the client tries the default host, where nothing listens on
    // that port.
    nowhere.port = ClosedPort();
    SessionClient client(nowhere);
    const sf::Socket::Status status = client.Connect();
    EXPECT_NE(status, sf::Socket::Done);
    EXPECT_FALSE(client.IsConnected());
    // SubmitScore() takes the status of an earlier Connect(). A status other than Done comes back
    // as a failed connection without a rank, and the three failing values share one text.
    EXPECT_EQ(SubmissionMessage(client.SubmitScore(sf::Socket::Error, 10, "a")), "The score server can't be reached");
    EXPECT_EQ(SubmissionMessage(client.SubmitScore(sf::Socket::Disconnected, 10, "a")),
              "The score server can't be reached");
    EXPECT_EQ(SubmissionMessage(client.SubmitScore(sf::Socket::NotReady, 10, "a")),
              "The score server can't be reached");
    EXPECT_FALSE(client.SubmitScore(sf::Socket::Error, 10, "a").rank.has_value());
    // Asking without a connection gives an empty result, so a caller has to check it before using
    // the number.
    EXPECT_FALSE(client.RequestScoreCount().has_value());
}

TEST(SessionClientWire, ReadsCountAndPages)
{
    std::string fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen += PageRecord(1000 - i, "p" + std::to_string(i));
    // The 99 in the page answers is the int32 in front of the records. It must not show up in a
    // result, either as a score or as a count.
    ScriptedServer server(
        {{Answer(PACKET_COUNT_ANSWER, {25})},
         {Answer(PACKET_PAGE_ANSWER, {99})},
         {Answer(PACKET_PAGE_ANSWER, {99}, PageRecord(30, "ann") + PageRecord(20, "bob") + PageRecord(10, "cy"))},
         {Answer(PACKET_PAGE_ANSWER, {99}, fifteen)},
         {Answer(PACKET_PAGE_ANSWER, {99}, PageRecord(5, "dee") + "\x07\x00\x00\x00half")}});
    ClientOf session(server);
    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);

    EXPECT_EQ(session.client.RequestScoreCount(), 25);

    const auto empty = session.client.RequestScorePage(1);
    // Having a value and having records are separate questions: this answer arrived and lists
    // nobody.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    const auto three = session.client.RequestScorePage(1);
    ASSERT_TRUE(three.has_value());
    ASSERT_EQ(three->size(), 3u);
    EXPECT_EQ((*three)[0].score, 30);
    EXPECT_EQ((*three)[0].name, "ann");
    EXPECT_EQ((*three)[2].score, 10);
    EXPECT_EQ((*three)[2].name, "cy");

    const auto many = session.client.RequestScorePage(1);
    ASSERT_TRUE(many.has_value());
    // The client hands on all the records it was sent, even more than the ten places it asked for;
    // limiting them is left to the table.
    ASSERT_EQ(many->size(), 15u);
    // The last of the fifteen has 1000 - 14 = 986.
    EXPECT_EQ((*many)[14].score, 986);
    EXPECT_EQ((*many)[14].name, "p14");

    const auto partial = session.client.RequestScorePage(1);
    ASSERT_TRUE(partial.has_value());
    ASSERT_EQ(partial->size(), 1u) << "the partial record is dropped";
    EXPECT_EQ((*partial)[0].name, "dee");
    EXPECT_TRUE(session.client.IsConnected()) << "a whole answer keeps the stream usable";
}

TEST(SessionClientWire, UnexpectedOrShortAnswersAreNoAnswer)
{
    ScriptedServer server({{Answer(PACKET_RANK_ANSWER, {12})},
                           {WireMessage(Int32Bytes(PACKET_COUNT_ANSWER) + "\x01\x02")},
                           {WireMessage(Int32Bytes(PACKET_PAGE_ANSWER) + "\x01")},
                           {WireMessage("\x06\x00")},
                           {WireMessage("")}});
    ClientOf session(server);
    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
    EXPECT_FALSE(session.client.RequestScoreCount().has_value()) << "a rank is not a count";
    EXPECT_FALSE(session.client.RequestScoreCount().has_value()) << "2 payload bytes hold no count";
    EXPECT_FALSE(session.client.RequestScorePage(1).has_value()) << "no room for the skipped value";
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")), "The score server didn't answer")
        << "a 2-byte body holds no id";
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")), "The score server didn't answer")
        << "an empty body holds no id";
    // These answers were read to their announced end, so the stream stands at the start of the
    // next message and one connection serves all the requests.
    EXPECT_EQ(server.Connections(), 1);
}

TEST(SessionClientWire, ClosedConnectionIsNoAnswerAndTheNextRequestReconnects)
{
    // The first step closes the connection without a reply. The second is played on the next
    // connection, because the script goes on where it stopped.
    ScriptedServer server({{"", ScriptStep::Close}, {Answer(PACKET_RANK_ANSWER, {2})}});
    ClientOf session(server);
    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")),
              "The score server didn't answer");
    // The client has dropped its side as well, which is why the Connect() below opens a new
    // connection and does not keep the old one.
    EXPECT_FALSE(session.client.IsConnected());

    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")), "Rank: 2");
    EXPECT_EQ(server.Connections(), 2);
}

TEST(SessionClientWire, ConnectionClosedBetweenExchangesIsOpenedAfresh)
{
    // The server answers, then drops the idle connection: the next request must still get
    // through, over a new connection.
    ScriptedServer server({{Answer(PACKET_RANK_ANSWER, {5}), ScriptStep::Close}, {Answer(PACKET_RANK_ANSWER, {6})}});
    ClientOf session(server);
    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")), "Rank: 5");
    // Gives the server's close time to reach the client, so the next request starts on a
    // connection that has already ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // There is no Connect() in between: the Done passed in dates from the first connection, and
    // SubmitScore() has to open the new one by itself.
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")), "Rank: 6");
    EXPECT_TRUE(session.client.IsConnected());
    EXPECT_EQ(server.Connections(), 2);
}

TEST(SessionClientWire, FailedReconnectReportsTheConnectFailure)
{
    // The server answers, drops the idle connection and goes away: the request cannot be sent,
    // and the player is told that the connection failed, not that an answer is missing.
    auto server =
        std::make_unique<ScriptedServer>(std::vector<ScriptStep>{{Answer(PACKET_RANK_ANSWER, {5}), ScriptStep::Close}});
    // The server is held by pointer so that it can be destroyed in mid-test, while the client
    // lives on.
    ClientOf session(*server);
    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")), "Rank: 5");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Ends the server's thread and with it the listener, so that a new connection attempt finds
    // nobody there.
    server.reset();

    const ScoreSubmission submission = session.client.SubmitScore(sf::Socket::Done, 1, "a");
    // The status passed in was Done; the one that comes back has to be that of the failed attempt
    // to reconnect.
    EXPECT_NE(submission.connectStatus, sf::Socket::Done);
    EXPECT_FALSE(submission.rank.has_value());
    EXPECT_EQ(SubmissionMessage(submission), "The score server can't be reached");
    EXPECT_FALSE(session.client.IsConnected());
}

TEST(SessionClientWire, StalledAnswerEndsWithinTheBound)
{
    // The second case sends half of a rank answer and then nothing: the rest must not be read
    // as the answer to the next request.
    const std::string rank = Answer(PACKET_RANK_ANSWER, {9});
    // Six of the twelve bytes: the whole length prefix and two bytes of the id. The client
    // therefore knows that 8 bytes should come and gets only 2 of them.
    const std::string halves[] = {"", rank.substr(0, 6)};
    for (const std::string& half : halves)
    {
        ScriptedServer server({{half, ScriptStep::Stall}, {Answer(PACKET_RANK_ANSWER, {4})}});
        ClientOf session(server);
        ASSERT_EQ(session.client.Connect(), sf::Socket::Done);

        const sf::Clock clock;
        EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")),
                  "The score server didn't answer");
        const sf::Time waited = clock.getElapsedTime();
        // The client must really have waited and not given up early. The 5 ms leave room for small
        // differences between the clock and the socket's wait.
        EXPECT_GE(waited, SHORT_ANSWER_TIMEOUT - sf::milliseconds(5));
        EXPECT_FALSE(session.client.IsConnected());
        // The bound is the client's own: it went away while the server was still stalling.
        EXPECT_TRUE(server.ClientEndedStalls(1));

        ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
        // 4 comes from the new connection. A 9 here would mean that the broken answer had been
        // carried over.
        EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")), "Rank: 4");
        EXPECT_EQ(server.Connections(), 2);
    }
}

TEST(SessionClientWire, OversizedAnswerIsRefusedWithoutReadingIt)
{
    // Announces 16 MiB; the body never comes. The client must neither wait for it nor keep the
    // connection.
    ScriptedServer server({{std::string("\x01\x00\x00\x00", 4) + Int32Bytes(PACKET_RANK_ANSWER), ScriptStep::Stall}});
    ClientOf session(server);
    ASSERT_EQ(session.client.Connect(), sf::Socket::Done);
    // Timed because the text alone proves little: a client that waited out its bound would report
    // the same words.
    const sf::Clock clock;
    EXPECT_EQ(SubmissionMessage(session.client.SubmitScore(sf::Socket::Done, 1, "a")),
              "The score server didn't answer");
    // Ending before the bound shows that the client turned the answer down by its length prefix,
    // 01 00 00 00 or 16,777,216 bytes, without waiting for the body.
    EXPECT_LT(clock.getElapsedTime(), SHORT_ANSWER_TIMEOUT);
    EXPECT_FALSE(session.client.IsConnected());
}

TEST(SessionClientWire, DefaultAnswerBoundIsFiveSeconds)
{
    ScriptedServer server({{"", ScriptStep::Stall}});
    // Built directly and not through ClientOf, which would replace the default bound with the
    // short one.
    SessionClient client(server.Address());
    ASSERT_EQ(client.Connect(), sf::Socket::Done);
    const sf::Clock clock;
    EXPECT_FALSE(client.RequestScoreCount().has_value());
    // Sets the lower limit only, with 10 ms of slack. The upper one comes from ClientEndedStalls()
    // below: the server ends a stall after 10 seconds, so the client must have left before that.
    EXPECT_GE(clock.getElapsedTime().asSeconds(), 4.99f);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(server.ClientEndedStalls(1)) << "the client waited as long as the stalling server";
}
