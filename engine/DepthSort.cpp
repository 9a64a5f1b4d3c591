#include "engine/DepthSort.hpp"

#include "engine/Sprite.hpp"

#include <algorithm>

namespace vorn
{

namespace
{

float DepthKey(const Sprite* sprite)
{
    // Summed in single precision on purpose: equal float sums must tie (and keep their order).
    const float key = sprite->getPosition().y + sprite->anchor.y;
    return key;
}

} // namespace

bool IsDrawnBefore(const Sprite* a, const Sprite* b)
{
    return DepthKey(a) < DepthKey(b);
}

void SortByDepth(std::list<Sprite*>& sprites)
{
    // std::list::sort is a stable merge sort.
    sprites.sort(IsDrawnBefore);
}

void SortByDepth(std::vector<Sprite*>& sprites)
{
    std::stable_sort(sprites.begin(), sprites.end(), IsDrawnBefore);
}

} // namespace vorn
