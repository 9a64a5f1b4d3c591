/*
 * Holds the animation timings that play depends on, by name, and reduces those of the creatures to
 * one hash. Load takes the folders in turn through a reader passed in by the caller and files each
 * timing; Find and Fingerprint then read the same map, so they come after loading.
 */
#include "game/RulesMedia.hpp"

#include "engine/AnimationTimingFile.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "net/protocol/Fnv1a64.hpp"

#include <utility>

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
        // Only the countdown may be absent; any other folder that fails ends the load, with the
        // timings read before it still filed.
        if (folder == std::string(CountdownFolder))
            continue;
        error = "Error while loading animation " + folder + (why.empty() ? "" : ": " + why);
        return false;
    }
    return true;
}

void RulesMedia::Add(vorn::AnimationTiming timing)
{
    // The name is copied out before the timing is moved from.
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
    // Fed value by value in little-endian order, so that every machine agrees.
    wire::Fnv1a64 hash;
    // Walks the loading table rather than Folders, so the countdown has no part in the hash.
    for (const char* folder : LoadingAnimationTable)
    {
        const std::string name = vorn::AnimationNameFromFolder(folder);
        hash.Text(name);
        if (!Has(name))
        {
            // Has is asked first because Find would give the empty default; -1 keeps a missing
            // animation apart from one with 0 frames.
            hash.I64(-1);
            continue;
        }
        const vorn::AnimationTiming& animation = *Find(name);
        hash.I64(animation.GetFrameCount());
        hash.I64(animation.GetLoopCount());
        hash.I64(animation.GetLoadedFrameCount());
        for (int i = 0; i < animation.GetLoadedFrameCount(); ++i)
        {
            const vorn::FrameTiming& frame = *animation.GetFrame(i);
            hash.I64(frame.displayTime);
            hash.I64(frame.width);
            hash.I64(frame.height);
            // What a press or a drop finds under the pointer: the pixels each frame draws.
            hash.I64(static_cast<std::int64_t>(frame.opaque.GetWidth()));
            hash.I64(static_cast<std::int64_t>(frame.opaque.GetHeight()));
            for (const std::uint64_t bits : frame.opaque.GetBits())
                hash.I64(static_cast<std::int64_t>(bits));
        }
    }
    // 0 is reserved for "not recorded", so a hash of 0 is given as 1.
    return hash.Value() == 0 ? 1 : hash.Value();
}

bool ReadTimingTables(const std::string& folder, vorn::AnimationTiming& timing, std::string& error)
{
    timing = vorn::ReadAnimationTiming(folder, error);
    // A timing that is not loaded fails even without a message; Load then leaves out the colon and
    // reason.
    return error.empty() && timing.IsLoaded();
}
