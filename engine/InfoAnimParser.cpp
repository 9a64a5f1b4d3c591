#include "engine/InfoAnimParser.hpp"

#include <algorithm>

#include <climits>
#include <cstring>

namespace vorn
{

namespace InfoAnimParser
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void SkipBlanks(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

/// Reads an optionally signed decimal integer at pos (after blanks), saturating at the int range.
/// Returns false, leaving pos where the number should have started, when there is none.
bool ReadInteger(const std::string& text, std::size_t& pos, int& value)
{
    std::size_t cursor = pos;
    SkipBlanks(text, cursor);
    bool negative = false;
    if (cursor < text.size() && (text[cursor] == '+' || text[cursor] == '-'))
    {
        negative = text[cursor] == '-';
        ++cursor;
    }
    if (cursor >= text.size() || !IsDigit(text[cursor]))
        return false;

    // Accumulate as a negative magnitude, which reaches INT_MIN without overflowing.
    long long magnitude = 0;
    while (cursor < text.size() && IsDigit(text[cursor]))
    {
        if (magnitude < static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + (text[cursor] - '0');
        ++cursor;
    }
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        signedValue = INT_MAX;
    if (signedValue < INT_MIN)
        signedValue = INT_MIN;
    value = static_cast<int>(signedValue);
    pos = cursor;
    return true;
}

} // namespace

bool ReadLine(std::FILE* file, std::string& line)
{
    line.clear();
    bool readAnything = false;
    bool stopped = false; // a NUL byte ended the line's text
    int c;
    while ((c = std::fgetc(file)) != EOF)
    {
        readAnything = true;
        if (c == '\n')
            break;
        if (c == '\0')
            stopped = true;
        if (!stopped && line.size() < MaxLineLength)
            line.push_back(static_cast<char>(c));
        // Longer lines are cut: the rest up to the line end is consumed and dropped.
    }
    return readAnything;
}

bool IsIgnored(const std::string& line)
{
    return line.empty() || line[0] == '#' || line[0] == '\r' || line[0] == '\n';
}

bool ParseCount(const std::string& line, const char* keyword, int& value)
{
    const std::size_t keywordLength = std::strlen(keyword);
    if (line.compare(0, keywordLength, keyword) != 0)
        return false;
    std::size_t pos = keywordLength;
    return ReadInteger(line, pos, value);
}

void ParseFrameLine(const std::string& line, FrameLine& frame)
{
    std::size_t pos = 0;
    SkipBlanks(line, pos);
    const std::size_t nameStart = pos;
    while (pos < line.size() && !IsBlank(line[pos]))
        ++pos;
    frame.fileName = line.substr(nameStart, pos - nameStart);
    if (frame.fileName.empty())
        return;

    int* const fields[] = {&frame.red, &frame.green, &frame.blue, &frame.time};
    for (int* field : fields)
    {
        if (!ReadInteger(line, pos, *field))
            return;
    }
}

bool ReadSignificantLine(std::FILE* file, std::string& line)
{
    while (ReadLine(file, line))
    {
        if (!IsIgnored(line))
            return true;
    }
    return false;
}

std::string JoinPath(const std::string& folder, const std::string& fileName)
{
#ifdef _WIN32
    constexpr char DirectorySeparator = '\\';
#else
    constexpr char DirectorySeparator = '/';
#endif
    std::string path = folder + DirectorySeparator + fileName;
    std::replace(path.begin(), path.end(), '/', DirectorySeparator);
    return path;
}

} // namespace InfoAnimParser

} // namespace vorn
