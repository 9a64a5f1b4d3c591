#include "game/RulesFingerprint.hpp"

#include "engine/Animation.hpp"
#include "engine/DataManager.hpp"
#include "game/LoadingAnimationTable.hpp"

#include <string>

namespace
{
/// 64-bit FNV-1a, fed value by value in little-endian order so that every machine agrees.
class Fnv1a64
{
public:
    void Add(std::int64_t value)
    {
        const auto bits = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<unsigned char>(bits >> (8 * i)));
    }
    void Add(const std::string& text)
    {
        Add(static_cast<std::int64_t>(text.size()));
        for (const char c : text)
            Byte(static_cast<unsigned char>(c));
    }
    std::uint64_t Value() const { return m_hash; }

private:
    void Byte(unsigned char byte)
    {
        m_hash ^= byte;
        m_hash *= 1099511628211ull;
    }

    std::uint64_t m_hash = 14695981039346656037ull;
};
} // namespace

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
    Fnv1a64 hash;
    for (const char* folder : LoadingAnimationTable)
    {
        const std::string name = vorn::Animation::NameFromFolder(folder);
        hash.Add(name);
        const vorn::Animation* animation = find(name);
        if (animation == nullptr)
        {
            hash.Add(-1);
            continue;
        }
        hash.Add(animation->GetFrameCount());
        hash.Add(animation->GetLoopCount());
        hash.Add(animation->GetLoadedFrameCount());
        for (int i = 0; i < animation->GetLoadedFrameCount(); ++i)
        {
            hash.Add(animation->GetFrameTime(i));
            hash.Add(animation->GetFrameWidth(i));
            hash.Add(animation->GetFrameHeight(i));
            // What a press or a drop finds under the pointer: the pixels each frame draws.
            const vorn::AnimationFrame* frame = animation->GetFrame(i);
            const vorn::OpacityMask empty;
            const vorn::OpacityMask& mask = frame != nullptr ? frame->opaque : empty;
            hash.Add(static_cast<std::int64_t>(mask.GetWidth()));
            hash.Add(static_cast<std::int64_t>(mask.GetHeight()));
            for (const std::uint64_t bits : mask.GetBits())
                hash.Add(static_cast<std::int64_t>(bits));
        }
    }
    return hash.Value() == 0 ? 1 : hash.Value();
}
