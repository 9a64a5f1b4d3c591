#ifndef VORN_DEPTHSORT_HPP
#define VORN_DEPTHSORT_HPP

#include <list>
#include <vector>

namespace vorn
{

class Sprite;

/// The scene's depth rule: a sprite lower on the screen covers one higher up. The key is the y of
/// the anchor point (position y + anchor y, summed in single precision).

/// True when a's key is strictly less than b's, so a is drawn before b.
bool IsDrawnBefore(const Sprite* a, const Sprite* b);

/// Sorts by ascending key. Stable: equal keys keep their order (in the end, insertion order).
/// The sprites are not owned; null entries are not allowed.
void SortByDepth(std::list<Sprite*>& sprites);
void SortByDepth(std::vector<Sprite*>& sprites);

} // namespace vorn

#endif
