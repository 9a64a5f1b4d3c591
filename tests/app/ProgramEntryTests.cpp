#include "app/Game.hpp"
#include "app/ProgramEntry.hpp"

#include <gtest/gtest.h>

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
            Game::Instance();
            throw std::logic_error("mid-frame");
        },
        out);
    EXPECT_FALSE(Game::Exists());
    EXPECT_EQ(out.str(), " Error was occured, exception catched : mid-frame\n");
}

} // namespace
