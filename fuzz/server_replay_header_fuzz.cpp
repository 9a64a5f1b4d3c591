// Feeds arbitrary bytes to what the score server reads of a submission before any play, and to
// its readers of a verifier's hello and answers: nothing may crash or read past the input, and what is read
// as valid stays within the sizes the readers promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "server/ReplayHeader.hpp"
#include "server/VerifierWire.hpp"

using namespace scoreserver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    ReplayHeader header;
    if (ReplayHeader::Read(bytes, header) && header.name.size() > 255)
        std::abort();
    ReplayVerdict verdict;
    if (verifierwire::DecodeVerdict(bytes, verdict) && (verdict.name.size() > 64 || verdict.error.size() > 200))
        std::abort();
    VerifierHello hello;
    if (verifierwire::DecodeHello(bytes, hello) && hello.error.size() > 200)
        std::abort();
    VerifyJob job;
    if (verifierwire::DecodeJob(bytes, job) && job.replay.size() + 12 != size)
        std::abort();
    return 0;
}
