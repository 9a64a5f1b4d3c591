#ifndef GREATGULP_RULESMEDIA_HPP
#define GREATGULP_RULESMEDIA_HPP

#include "engine/AnimationTiming.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// What play reads of the media, read once before any game: the timing of every animation the
/// rules play (the creatures, their anger marks and the "3 2 1 gulp" countdown), by name. Plain
/// data; the pictures that show these animations belong to the view.
class RulesMedia
{
public:
    /// Reads the animation folder (as the game names it) into `timing`; false with a one-line
    /// reason in `error` when it cannot be read.
    using FolderReader =
        std::function<bool(const std::string& folder, vorn::AnimationTiming& timing, std::string& error)>;

    /// The "3 2 1 gulp" countdown's folder, which times the start of every game.
    static constexpr const char* CountdownFolder = "../media/Sprite/gui/ingame/AnimDebutPartie";

    /// The folders play reads, as the game names them: the loading table's, then the countdown's.
    static std::vector<std::string> Folders();

    /// Reads every folder of Folders() with `read`. A creature animation that cannot be read fails
    /// the whole (play would not be the game's), with the reason in `error`; without the countdown
    /// the countdown is over at once, as in the game.
    bool Load(const FolderReader& read, std::string& error);

    /// Files a timing under its name (a later one of the same name replaces it).
    void Add(vorn::AnimationTiming timing);
    bool Has(const std::string& name) const { return m_timings.count(name) != 0; }
    /// The timing of that name, or the empty default (not loaded, no frames).
    const vorn::AnimationTiming* Find(const std::string& name) const;
    bool IsEmpty() const { return m_timings.empty(); }

    /// A hash of every media value that play reads: for each creature animation of the loading
    /// table, its frame count, its loop count and each frame's display time, width, height and
    /// opacity mask. Two installations with the same rules version but other media play the same
    /// inputs differently; a replay records this hash so that a verifier with other media refuses
    /// it instead of finding a mismatch. Never 0, which a replay uses for "not recorded".
    std::uint64_t Fingerprint() const;

private:
    std::map<std::string, vorn::AnimationTiming> m_timings;
    vorn::AnimationTiming m_default;
};

/// RulesMedia's reader of the media tree: an animation folder's index file and timing table.
bool ReadTimingTables(const std::string& folder, vorn::AnimationTiming& timing, std::string& error);

#endif
