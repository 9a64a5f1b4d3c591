#ifndef VORN_DEPTHSORT_HPP
#define VORN_DEPTHSORT_HPP

#include <vector>

namespace vorn
{

class Figure;

/// The field's depth rule: a figure lower on the screen covers one higher up. The key is the y of
/// the anchor point (position y + anchor y, summed in single precision).

/// True when a's key is strictly less than b's, so a is drawn before b.
bool IsDrawnBefore(const Figure* a, const Figure* b);

/// Sorts by ascending key. Stable: equal keys keep their order (in the end, insertion order).
/// The figures are not owned; null entries are not allowed.
void SortByDepth(std::vector<const Figure*>& figures);

} // namespace vorn

#endif
