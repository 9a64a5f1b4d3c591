/*
 * Checks two functions at the program's entry. RunProgram runs a callable, writes the message of
 * an escaping exception to the given stream and returns 0; ReadOfflineSeed turns text into an
 * optional 64-bit seed. Both take the stream as an argument, so a string stream can collect the
 * output for comparison.
 */
#include "app/Game.hpp"
#include "app/ProgramEntry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>

namespace
{

TEST(ProgramEntry, AnEscapingExceptionIsReportedAndTheExitCodeIsStillZero)
{
    std::ostringstream out;
    const int code = RunProgram([] { throw std::runtime_error("texture lost"); }, out);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.str(), " Error was occured, exception catched : texture lost\n");
}

TEST(ProgramEntry, ANormalRunWritesNothing)
{
    std::ostringstream out;
    bool ran = false;
    EXPECT_EQ(RunProgram([&ran] { ran = true; }, out), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(out.str().empty());
}

TEST(ProgramEntry, TheGameIsTakenDownAfterAnException)
{
    std::ostringstream out;
    RunProgram(
        []
        {
            // The instance must exist before the throw, otherwise the check on Exists() would pass
            // without any teardown.
            Game::Instance();
            throw std::logic_error("mid-frame");
        },
        out);
    EXPECT_FALSE(Game::Exists());
    EXPECT_EQ(out.str(), " Error was occured, exception catched : mid-frame\n");
}

} // namespace

namespace
{

TEST(ProgramEntry, OfflineSeedVariableIsReadAsADecimalSeed)
{
    struct Case
    {
        const char* text;
        std::optional<std::uint64_t> seed;
        bool complains;
    };
    // Null and empty text mean no seed and no complaint. 18446744073709551615 is 2^64 - 1, the
    // largest value that fits; one more overflows and is refused.
    const Case cases[] = {
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"0", 0u, false},
        {"424242", 424242u, false},
        {"18446744073709551615", 18446744073709551615u, false},
        {"18446744073709551616", std::nullopt, true},
        {"-3", std::nullopt, true},
        {"12abc", std::nullopt, true},
        {" 12", std::nullopt, true},
    };
    for (const Case& c : cases)
    {
        std::ostringstream err;
        // A null pointer must not be streamed as a C string, hence the placeholder.
        EXPECT_EQ(c.seed, ReadOfflineSeed(c.text, err)) << (c.text ? c.text : "(unset)");
        EXPECT_EQ(c.complains, !err.str().empty()) << err.str();
    }
}

} // namespace
