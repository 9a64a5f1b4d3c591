// The replay file parser on any bytes: it either refuses them with a reason or gives a replay that
// writes and reads back to the same replay, and whose inputs can be walked to the last step.

#include "game/Replay.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Replay replay;
    std::string error;
    if (!Replay::Decode(bytes, replay, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    Replay again;
    if (!Replay::Decode(replay.Encode(), again, error) || again.result != replay.result
        || again.changes.size() != replay.changes.size() || again.checkpoints != replay.checkpoints
        || again.seed != replay.seed || again.player != replay.player)
        std::abort();
    for (std::size_t i = 0; i < replay.changes.size(); ++i)
        if (again.changes[i].step != replay.changes[i].step || again.changes[i].input != replay.changes[i].input)
            std::abort();
    ReplayInputs inputs(replay);
    while (inputs.HasNext())
        inputs.Next();
    return 0;
}
