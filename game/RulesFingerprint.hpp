#ifndef GREATGULP_RULESFINGERPRINT_HPP
#define GREATGULP_RULESFINGERPRINT_HPP

#include <cstdint>
#include <functional>
#include <string>

namespace vorn
{
class Animation;
}

/// A hash of every media value that play reads: for each creature animation the loading state
/// loads, its frame count, its loop count and each frame's display time, width, height and opacity
/// mask (the creatures' anchor points and hit boxes follow from the frame sizes, what a press or a
/// drop finds under the pointer from the masks). Two installations with the
/// same rules version but other media play the same inputs differently; a replay records this
/// hash so that a verifier with other media refuses it instead of finding a mismatch.
///
/// Read from the animations of vorn::DataManager. Those not loaded yet are loaded first, as the
/// loading state would load them, so that the value never depends on when it is asked; one that
/// cannot be loaded counts as missing. Never 0, which a replay uses for "not recorded".
std::uint64_t RulesFingerprint();

/// The same hash of the animations that `find` gives for each name (nullptr: missing).
std::uint64_t RulesFingerprint(const std::function<const vorn::Animation*(const std::string& name)>& find);

#endif
