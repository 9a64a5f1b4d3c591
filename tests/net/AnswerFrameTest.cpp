/*
 * Feeds AnswerFrame messages in pieces, two at once, and as bare lengths, and checks when it is
 * complete, oversized or still missing bytes. A message is a 4-byte length, high byte first,
 * followed by its body.
 */
#include "ScriptedServer.hpp"

#include "net/AnswerFrame.hpp"

#include <gtest/gtest.h>

#include <algorithm>

TEST(AnswerFrame, AssemblesAMessageSplitAnywhere)
{
    const std::string body = Int32Bytes(6) + Int32Bytes(7);
    const std::string wire = WireMessage(body);
    for (std::size_t chunk = 1; chunk <= wire.size(); ++chunk)
    {
        AnswerFrame frame;
        // Missing() drives the loop as it would drive a reader: once it is 0, nothing more is
        // offered.
        for (std::size_t at = 0; at < wire.size() && frame.Missing() > 0; at += chunk)
        {
            EXPECT_FALSE(frame.IsComplete());
            // The last piece is cut to what is left: 12 bytes in chunks of 5 go in as 5, 5 and 2.
            frame.Append(wire.data() + at, std::min(chunk, wire.size() - at));
        }
        ASSERT_TRUE(frame.IsComplete()) << "chunks of " << chunk;
        EXPECT_EQ(std::string(frame.Body().begin(), frame.Body().end()), body);
    }
}

TEST(AnswerFrame, NeverTakesBytesOfTheNextMessage)
{
    const std::string wire = WireMessage("abcd") + WireMessage("efgh");
    AnswerFrame frame;
    frame.Append(wire.data(), wire.size());
    ASSERT_TRUE(frame.IsComplete());
    EXPECT_EQ(std::string(frame.Body().begin(), frame.Body().end()), "abcd");
}

TEST(AnswerFrame, RefusesBodiesOverSixtyFourKibibytes)
{
    const std::pair<sf::Uint32, bool> cases[] = {{0, false}, {65536, false}, {65537, true}, {0xFFFFFFFFu, true}};
    for (const auto& [size, oversized] : cases)
    {
        const char length[4] = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                                static_cast<char>(size >> 8), static_cast<char>(size)};
        AnswerFrame frame;
        frame.Append(length, 4);
        EXPECT_EQ(frame.IsOversized(), oversized) << size;
        // An oversized frame also reports 0 missing although it is not complete, so a loop on
        // Missing() ends and IsOversized() tells why.
        EXPECT_EQ(frame.Missing(), oversized ? 0u : size) << size;
        EXPECT_EQ(frame.IsComplete(), size == 0) << size;
    }
}
