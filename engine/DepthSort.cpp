#include "engine/DepthSort.hpp"

#include "engine/Figure.hpp"

#include <algorithm>

namespace vorn
{

namespace
{

float DepthKey(const Figure* sprite)
{
    // Summed in single precision on purpose: equal float sums must tie (and keep their order).
    const float key = sprite->getPosition().y + sprite->anchor.y;
    return key;
}

} // namespace

bool IsDrawnBefore(const Figure* a, const Figure* b)
{
    return DepthKey(a) < DepthKey(b);
}

void SortByDepth(std::vector<const Figure*>& sprites)
{
    std::stable_sort(sprites.begin(), sprites.end(), IsDrawnBefore);
}

} // namespace vorn
