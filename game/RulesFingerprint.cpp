#include "game/RulesFingerprint.hpp"

#include "engine/Animation.hpp"
#include "engine/DataManager.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "net/protocol/Fnv1a64.hpp"

#include <string>

std::uint64_t RulesFingerprint()
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    // The main menu asks before any game has loaded the creatures (to choose its demo): the value
    // must be the one a game records, not that of whatever is loaded by then.
    for (const char* folder : LoadingAnimationTable)
        if (!data->HasAnimation(vorn::Animation::NameFromFolder(folder)))
            data->LoadAnimation(folder);
    return RulesFingerprint([data](const std::string& name)
                            { return data->HasAnimation(name) ? data->GetAnimation(name) : nullptr; });
}

std::uint64_t RulesFingerprint(const std::function<const vorn::Animation*(const std::string& name)>& find)
{
    // Fed value by value in little-endian order, so that every machine agrees.
    wire::Fnv1a64 hash;
    for (const char* folder : LoadingAnimationTable)
    {
        const std::string name = vorn::Animation::NameFromFolder(folder);
        hash.Text(name);
        const vorn::Animation* animation = find(name);
        if (animation == nullptr)
        {
            hash.I64(-1);
            continue;
        }
        hash.I64(animation->GetFrameCount());
        hash.I64(animation->GetLoopCount());
        hash.I64(animation->GetLoadedFrameCount());
        for (int i = 0; i < animation->GetLoadedFrameCount(); ++i)
        {
            hash.I64(animation->GetFrameTime(i));
            hash.I64(animation->GetFrameWidth(i));
            hash.I64(animation->GetFrameHeight(i));
            // What a press or a drop finds under the pointer: the pixels each frame draws.
            const vorn::AnimationFrame* frame = animation->GetFrame(i);
            const vorn::OpacityMask empty;
            const vorn::OpacityMask& mask = frame != nullptr ? frame->opaque : empty;
            hash.I64(static_cast<std::int64_t>(mask.GetWidth()));
            hash.I64(static_cast<std::int64_t>(mask.GetHeight()));
            for (const std::uint64_t bits : mask.GetBits())
                hash.I64(static_cast<std::int64_t>(bits));
        }
    }
    return hash.Value() == 0 ? 1 : hash.Value();
}
