#ifndef SCORESERVER_REQUEST_HPP
#define SCORESERVER_REQUEST_HPP

#include <cstdint>
#include <string>

#include "server/FrameDecoder.hpp"

namespace scoreserver
{

/// A client message the server understood, or why it was refused.
struct Request
{
    enum class Kind
    {
        Page,
        Count,
        Submit,
        Invalid
    };
    enum class Error
    {
        None,
        UnknownId,
        BadPayloadSize,
        BadName,
        NegativeScore
    };

    Kind kind = Kind::Invalid;
    Error error = Error::None;
    std::int32_t firstRank = 0; ///< Page
    std::int32_t lastRank = 0;  ///< Page
    std::int32_t score = 0;     ///< Submit
    std::string name;           ///< Submit: validated, at most 20 letters or digits
};

/// Reads a frame as a request. Payloads must have exactly the size their type calls for; a
/// submission must carry a score of 0 or more and a zero-terminated name of letters and digits.
Request ParseRequest(const Frame& frame);

/// A short reason for a refusal, fit for the log (it never quotes the client's bytes).
const char* Describe(Request::Error error);

} // namespace scoreserver

#endif // SCORESERVER_REQUEST_HPP
