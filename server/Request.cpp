/*
 * Turns a decoded frame into a checked request. ParseRequest picks the layout by message id and
 * checks the payload size before it reads any field; submissions go on to ParseSubmit. A refusal
 * carries its reason in `error`, which Describe puts into words.
 */
#include "server/Request.hpp"

#include <cstring>

#include "server/Protocol.hpp"

namespace scoreserver
{
namespace
{

Request Refuse(Request::Error error)
{
    // A fresh request has kind Invalid, so fields parsed before the refusal never reach the
    // caller.
    Request request;
    request.error = error;
    return request;
}

Request ParseSubmit(const std::vector<std::uint8_t>& payload)
{
    // score, then the name's bytes and exactly one zero byte, which ends the payload.
    if (payload.size() < 5 || payload.back() != 0)
        return Refuse(Request::Error::BadPayloadSize);
    const auto* nameBegin = reinterpret_cast<const char*>(payload.data() + 4);
    // Five bytes are not name: the score's four and the closing zero. A payload of 8 leaves 3, and
    // one of 5 is an empty name. The search below leaves out the closing zero, so any zero it
    // finds is an extra one.
    const std::size_t nameLength = payload.size() - 5;
    if (std::memchr(nameBegin, 0, nameLength) != nullptr || nameLength > kNameSize)
        return Refuse(Request::Error::BadName);

    Request request;
    request.kind = Request::Kind::Submit;
    request.score = ReadInt32LE(payload.data());
    request.name.assign(nameBegin, nameLength);
    if (!IsValidName(request.name))
        return Refuse(Request::Error::BadName);
    if (request.score < 0)
        return Refuse(Request::Error::NegativeScore);
    return request;
}

} // namespace

Request ParseRequest(const Frame& frame)
{
    const std::vector<std::uint8_t>& payload = frame.payload;
    Request request;
    // MessageId has a fixed underlying type, so a code without an enumerator is still a valid
    // value and reaches the default, as do the ids of the server's own answers.
    switch (static_cast<MessageId>(frame.id))
    {
    case MessageId::PageRequest:
        if (payload.size() != 8)
            return Refuse(Request::Error::BadPayloadSize);
        request.kind = Request::Kind::Page;
        // The ranks are not compared here: negative or reversed ones still come out as a Page
        // request.
        request.firstRank = ReadInt32LE(payload.data());
        request.lastRank = ReadInt32LE(payload.data() + 4);
        return request;
    case MessageId::CountRequest:
        // The game always sends the value 1; the value itself carries no meaning.
        if (payload.size() != 4)
            return Refuse(Request::Error::BadPayloadSize);
        request.kind = Request::Kind::Count;
        return request;
    case MessageId::SubmitScore:
        return ParseSubmit(payload);
    default:
        return Refuse(Request::Error::UnknownId);
    }
}

const char* Describe(Request::Error error)
{
    switch (error)
    {
    case Request::Error::None:
        return "no error";
    case Request::Error::UnknownId:
        return "unknown message type";
    case Request::Error::BadPayloadSize:
        return "payload of the wrong size for its message type";
    case Request::Error::BadName:
        return "player name not 0 to 20 ASCII letters or digits";
    case Request::Error::NegativeScore:
        return "negative score";
    }
    return "unknown error";
}

} // namespace scoreserver
