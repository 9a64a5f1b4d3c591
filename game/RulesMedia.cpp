#include "game/RulesMedia.hpp"

#include "engine/AnimationTimingFile.hpp"
#include "game/LoadingAnimationTable.hpp"

#include <utility>

namespace
{
/// The countdown's folder ("3 2 1 gulp"), which times the start of every game.
constexpr const char* CountdownFolder = "../media/Sprite/gui/ingame/AnimDebutPartie";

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

std::vector<std::string> RulesMedia::Folders()
{
    std::vector<std::string> folders(std::begin(LoadingAnimationTable), std::end(LoadingAnimationTable));
    folders.emplace_back(CountdownFolder);
    return folders;
}

bool RulesMedia::Load(const FolderReader& read, std::string& error)
{
    for (const std::string& folder : Folders())
    {
        vorn::AnimationTiming timing;
        std::string why;
        if (read(folder, timing, why))
        {
            Add(std::move(timing));
            continue;
        }
        if (folder == CountdownFolder)
            continue;
        error = "Error while loading animation " + folder + (why.empty() ? "" : ": " + why);
        return false;
    }
    return true;
}

void RulesMedia::Add(vorn::AnimationTiming timing)
{
    const std::string name = timing.GetName();
    m_timings.insert_or_assign(name, std::move(timing));
}

const vorn::AnimationTiming* RulesMedia::Find(const std::string& name) const
{
    const auto found = m_timings.find(name);
    return found == m_timings.end() ? &m_default : &found->second;
}

std::uint64_t RulesMedia::Fingerprint() const
{
    Fnv1a64 hash;
    for (const char* folder : LoadingAnimationTable)
    {
        const std::string name = vorn::AnimationNameFromFolder(folder);
        hash.Add(name);
        if (!Has(name))
        {
            hash.Add(-1);
            continue;
        }
        const vorn::AnimationTiming& animation = *Find(name);
        hash.Add(animation.GetFrameCount());
        hash.Add(animation.GetLoopCount());
        hash.Add(animation.GetLoadedFrameCount());
        for (int i = 0; i < animation.GetLoadedFrameCount(); ++i)
        {
            const vorn::FrameTiming& frame = *animation.GetFrame(i);
            hash.Add(frame.displayTime);
            hash.Add(frame.width);
            hash.Add(frame.height);
            // What a press or a drop finds under the pointer: the pixels each frame draws.
            hash.Add(static_cast<std::int64_t>(frame.opaque.GetWidth()));
            hash.Add(static_cast<std::int64_t>(frame.opaque.GetHeight()));
            for (const std::uint64_t bits : frame.opaque.GetBits())
                hash.Add(static_cast<std::int64_t>(bits));
        }
    }
    return hash.Value() == 0 ? 1 : hash.Value();
}

bool ReadTimingTables(const std::string& folder, vorn::AnimationTiming& timing, std::string& error)
{
    timing = vorn::ReadAnimationTiming(folder, error);
    return error.empty() && timing.IsLoaded();
}
