/*
 * Pins down how the text of an infoAnim file is read, from raw lines in a C stream to the counts
 * and frame entries found in them. The table tests start from known values, so a field that the
 * parser leaves alone can be told from one it writes. This matters because callers get results
 * through references, and missing input must not disturb what is there. The stream tests use
 * temporary files with exact bytes, including line ends and a NUL.
 */
#include "engine/InfoAnimParser.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>

using namespace vorn::InfoAnimParser;

namespace
{

struct CountCase
{
    const char* line;
    bool matches;
    int value;
};

class ParseCountTest : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(ParseCountTest, ReadsTheNumberAfterTheKeyword)
{
    const CountCase& c = GetParam();
    // A value found in no case, so a failed parse that still wrote to it would show.
    int value = 12345;
    EXPECT_EQ(ParseCount(c.line, "FILES:", value), c.matches) << c.line;
    EXPECT_EQ(value, c.matches ? c.value : 12345) << c.line;
}

// The keyword must start the line, in the same case and with its colon, while the blank after it
// is optional. Numbers too large for an int are clamped to its limits, so 99999999999999999999
// gives INT_MAX and still counts as a match. Text after the number is ignored.
INSTANTIATE_TEST_SUITE_P(Lines, ParseCountTest,
                         ::testing::Values(CountCase{"FILES: 3", true, 3}, CountCase{"FILES:3", true, 3},
                                           CountCase{"FILES:\t  -7 trailing words", true, -7},
                                           CountCase{"FILES: +12", true, 12},
                                           CountCase{"FILES: 2147483647", true, INT_MAX},
                                           CountCase{"FILES: 99999999999999999999", true, INT_MAX},
                                           CountCase{"FILES: -99999999999999999999", true, INT_MIN},
                                           CountCase{"FILES: -2147483648", true, INT_MIN},
                                           CountCase{"FILES:", false, 0}, CountCase{"FILES: abc", false, 0},
                                           CountCase{"FILES: -", false, 0}, CountCase{"files: 3", false, 0},
                                           CountCase{" FILES: 3", false, 0}, CountCase{"FILES 3", false, 0},
                                           CountCase{"LOOPS: 3", false, 0}));

struct FrameCase
{
    const char* line;
    const char* name;
    int red, green, blue, time;
};

class ParseFrameLineTest : public ::testing::TestWithParam<FrameCase>
{
};

// Every case starts from the values of a previous line (magenta, 80 ms): missing fields keep them.
TEST_P(ParseFrameLineTest, MissingFieldsKeepThePreviousValues)
{
    const FrameCase& c = GetParam();
    FrameLine frame;
    frame.fileName = "previous.png";
    frame.red = 255;
    frame.green = 0;
    frame.blue = 255;
    frame.time = 80;
    ParseFrameLine(c.line, frame);
    EXPECT_EQ(frame.fileName, c.name) << c.line;
    EXPECT_EQ(frame.red, c.red) << c.line;
    EXPECT_EQ(frame.green, c.green) << c.line;
    EXPECT_EQ(frame.blue, c.blue) << c.line;
    EXPECT_EQ(frame.time, c.time) << c.line;
}

// Reading stops at the first field that isn't a number: in "10 x 30 40" red becomes 10, and 30 and
// 40 are not used although they are valid. The comma in "1,2 3" ends it likewise after 1. The file
// name is the exception to keeping old values, as a blank line empties it.
INSTANTIATE_TEST_SUITE_P(Lines, ParseFrameLineTest,
                         ::testing::Values(FrameCase{"a.png 1 2 3 40", "a.png", 1, 2, 3, 40},
                                           FrameCase{"  a.png\t1  2 3 40 extra words", "a.png", 1, 2, 3, 40},
                                           FrameCase{"a.png", "a.png", 255, 0, 255, 80},
                                           FrameCase{"a.png 10", "a.png", 10, 0, 255, 80},
                                           FrameCase{"a.png 10 x 30 40", "a.png", 10, 0, 255, 80},
                                           FrameCase{"a.png -1 -1 -1 25\r", "a.png", -1, -1, -1, 25},
                                           FrameCase{"a.png 1,2 3", "a.png", 1, 0, 255, 80},
                                           FrameCase{"a.png 1 2 3 99999999999", "a.png", 1, 2, 3, INT_MAX},
                                           FrameCase{"   ", "", 255, 0, 255, 80}));

TEST(InfoAnimLine, IgnoredLinesAreEmptyCommentsOrLineEnds)
{
    EXPECT_TRUE(IsIgnored(""));
    EXPECT_TRUE(IsIgnored("# SYNTAX:"));
    // What remains of a blank line with a Windows line end, since ReadLine leaves the carriage
    // return in.
    EXPECT_TRUE(IsIgnored("\r"));
    EXPECT_FALSE(IsIgnored(" # not a comment"));
    EXPECT_FALSE(IsIgnored("FILES: 1"));
}

struct FileCloser
{
    // The unique_ptr calls this only for a non-null file. Closing also deletes a file made by
    // tmpfile.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> FileWith(const std::string& bytes)
{
    std::FILE* file = std::tmpfile();
    // Writes by size, so NUL bytes in the string reach the file.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Goes back to the start for reading. C also requires such a repositioning between writing to
    // a stream and reading from it.
    std::rewind(file);
    return std::unique_ptr<std::FILE, FileCloser>(file);
}

TEST(InfoAnimLine, ReadsLinesAndCutsLongOnes)
{
    const std::string longLine(300, 'x');
    auto file = FileWith("first\r\n\n" + longLine + "\nafter\nno end");
    std::string line;
    ASSERT_TRUE(ReadLine(file.get(), line));
    EXPECT_EQ(line, "first\r");
    ASSERT_TRUE(ReadLine(file.get(), line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(ReadLine(file.get(), line));
    EXPECT_EQ(line, std::string(MaxLineLength, 'x')); // the rest of the long line is dropped
    // Shows that the cut-off rest was consumed too: otherwise this read would return the remaining
    // x characters as a line of their own.
    ASSERT_TRUE(ReadLine(file.get(), line));
    EXPECT_EQ(line, "after");
    ASSERT_TRUE(ReadLine(file.get(), line));
    // A last line without a line end still counts, and only the read after it fails.
    EXPECT_EQ(line, "no end");
    EXPECT_FALSE(ReadLine(file.get(), line));
}

TEST(InfoAnimLine, TextStopsAtANulByte)
{
    // The length is given because a plain literal would end at the NUL. The 11 bytes are "ab",
    // NUL, "cd", a line end, "next" and a line end. The "cd" is lost, but the next read still
    // starts after the real line end.
    auto file = FileWith(std::string("ab\0cd\nnext\n", 11));
    std::string line;
    ASSERT_TRUE(ReadLine(file.get(), line));
    EXPECT_EQ(line, "ab");
    ASSERT_TRUE(ReadLine(file.get(), line));
    EXPECT_EQ(line, "next");
}

} // namespace
