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
    Fnv1a64 hash;
    for (const char* folder : LoadingAnimationTable)
    {
        const std::string name = vorn::Animation::NameFromFolder(folder);
        hash.Add(name);
        // The main menu asks before any game has loaded the creatures (to choose its demo): the
        // value must be the one a game records, not that of whatever is loaded by then.
        if (!data->HasAnimation(name) && !data->LoadAnimation(folder))
        {
            hash.Add(-1);
            continue;
        }
        const vorn::Animation* animation = data->GetAnimation(name);
        hash.Add(animation->GetFrameCount());
        hash.Add(animation->GetLoopCount());
        hash.Add(animation->GetLoadedFrameCount());
        for (int i = 0; i < animation->GetLoadedFrameCount(); ++i)
        {
            hash.Add(animation->GetFrameTime(i));
            hash.Add(animation->GetFrameWidth(i));
            hash.Add(animation->GetFrameHeight(i));
        }
    }
    return hash.Value() == 0 ? 1 : hash.Value();
}
