// Feeds arbitrary bytes, in arbitrary chunks, to the score server's frame decoder and request
// parser: nothing may crash or read past the input, and every accepted request must be valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "server/FrameDecoder.hpp"
#include "server/Protocol.hpp"
#include "server/Request.hpp"

using namespace scoreserver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the size of the chunks the stream arrives in, as TCP might cut it.
    const std::size_t chunk = data[0] % 16 + 1;
    ++data;
    --size;

    FrameDecoder decoder;
    for (std::size_t at = 0; at < size; at += chunk)
    {
        decoder.Append(data + at, chunk < size - at ? chunk : size - at);
        Frame frame;
        FrameDecoder::Status status;
        while ((status = decoder.Next(frame)) == FrameDecoder::Status::FrameReady)
        {
            if (frame.payload.size() + 4 > MaxRequestBody(frame.id))
                std::abort(); // over its type's cap, or no request at all
            const Request request = ParseRequest(frame);
            if (request.kind == Request::Kind::Submit)
            {
                if (request.score < 0 || !IsValidName(request.name))
                    std::abort();
                // What the server accepts, it must read back the same after encoding it again.
                const std::vector<std::uint8_t> again = EncodeSubmitScore(request.score, request.name);
                FrameDecoder echo;
                echo.Append(again.data(), again.size());
                Frame echoed;
                if (echo.Next(echoed) != FrameDecoder::Status::FrameReady || echoed.payload != frame.payload)
                    std::abort();
            }
        }
        if (status != FrameDecoder::Status::NeedMore)
            return 0; // the server drops such a stream
    }
    return 0;
}
