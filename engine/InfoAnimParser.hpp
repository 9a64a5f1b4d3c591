#ifndef VORN_INFOANIMPARSER_HPP
#define VORN_INFOANIMPARSER_HPP

#include <cstdio>
#include <string>

namespace vorn
{

/// The line-level grammar of an animation folder's "infoAnim" file. Kept apart from Animation so
/// that it can be tested and fuzzed without any image or file system.
///
///   # comment lines and empty lines are skipped anywhere
///   FILES: <frame count>
///   LOOPS: <loop count>         (negative: endless, 0: never plays, k: k cycles)
///   <image file> <red> <green> <blue> <milliseconds>     one line per frame
namespace InfoAnimParser
{

/// The longest line piece that is read; the rest of a longer line is skipped.
constexpr std::size_t MaxLineLength = 254;
/// The longest path (folder, separator, file name) that an animation may use.
constexpr std::size_t MaxPathLength = 255;

/// The values that a frame line sets. Numbers missing from a line keep the values of the previous
/// frame line (no transparent colour and 0 ms before the first).
struct FrameLine
{
    std::string fileName;
    int red = -1;
    int green = -1;
    int blue = -1;
    int time = 0;
};

/// Reads the next line (without its line end) into line. A line longer than MaxLineLength is cut
/// there and the rest of it is skipped. Reading stops at the first NUL byte of a line. Returns false
/// only when the end of the file (or a read error) comes before any character.
bool ReadLine(std::FILE* file, std::string& line);

/// True for lines that carry nothing: empty, or beginning with '#' or a carriage return.
bool IsIgnored(const std::string& line);

/// Parses "<keyword> <integer>" (keyword such as "FILES:" matched exactly at the start, blanks
/// before the number optional). Returns false, leaving value unchanged, when the line does not match.
bool ParseCount(const std::string& line, const char* keyword, int& value);

/// Parses "<file> <red> <green> <blue> <time>" field by field; the fields present overwrite those
/// of frame, parsing stops at the first missing or malformed field. Out-of-range numbers saturate.
void ParseFrameLine(const std::string& line, FrameLine& frame);

/// Reads lines until one that is not a comment or empty; false at the end of the file.
bool ReadSignificantLine(std::FILE* file, std::string& line);

/// An animation folder's file: folder, the directory separator, the name, with every '/' made the
/// platform's separator.
std::string JoinPath(const std::string& folder, const std::string& fileName);

} // namespace InfoAnimParser

} // namespace vorn

#endif
