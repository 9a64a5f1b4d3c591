// Feeds arbitrary frames to the parser of the verified-game messages and arbitrary tokens to the
// token check: nothing may crash or read past the input; what is accepted must encode back to the
// same bytes, and no token made without the key may pass.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "server/GameMessages.hpp"
#include "server/GameToken.hpp"

using namespace scoreserver;

namespace
{

std::vector<std::uint8_t> Reencode(const GameRequest& request)
{
    switch (request.kind)
    {
    case GameRequest::Kind::Start:
        return EncodeStartRequest(request.level);
    case GameRequest::Kind::LevelCount:
        return EncodeLevelCountRequest(request.level);
    case GameRequest::Kind::LevelPage:
        return EncodeLevelPageRequest(request.level, request.firstRank, request.lastRank);
    case GameRequest::Kind::Replay:
        return EncodeReplayRequest(request.level, request.rank);
    case GameRequest::Kind::Submit:
        return EncodeSubmitGame(request.token, request.replay);
    case GameRequest::Kind::Invalid:
        break;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const GameTokenSigner signer = GameTokenSigner::WithRandomKey();
    GameTicket ticket;
    if (signer.Verify(data, size, 0, INT64_MAX, ticket) == GameTokenSigner::Check::Valid)
        std::abort();

    Frame frame;
    frame.id = 7 + data[0] % 10;
    frame.payload.assign(data + 1, data + size);
    const GameRequest request = ParseGameRequest(frame);
    if (request.kind == GameRequest::Kind::Invalid)
    {
        if (request.error == nullptr)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> again = Reencode(request);
    if (again.size() < 8 || again.size() - 4 > MaxRequestBody(frame.id))
        std::abort();
    if (!std::equal(again.begin() + 8, again.end(), frame.payload.begin(), frame.payload.end()))
        std::abort();
    return 0;
}
