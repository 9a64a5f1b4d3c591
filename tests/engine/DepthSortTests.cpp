/*
 * Checks the order that SortByDepth gives a list of figure pointers. Each test positions figures
 * of one fixed array with Place, sorts a list of their addresses and turns the result back into
 * array indices with Order, so that an expected order reads as plain numbers. The sort key is
 * position y plus anchor y, smallest first, and figures with equal keys keep the order they had in
 * the list.
 */
#include "engine/DepthSort.hpp"
#include "engine/Figure.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// Figures named by their index, placed at the given y with the given anchor y.
class DepthSortTest : public ::testing::Test
{
protected:
    void Place(std::size_t index, float y, float anchorY)
    {
        sprites[index].setPosition(0.f, y);
        sprites[index].anchor = sf::Vector2f(0.f, anchorY);
    }

    std::vector<int> Order(const std::vector<const vorn::Figure*>& list) const
    {
        // The pointer's distance from the array's start is the index, so the list may only hold
        // pointers into sprites.
        std::vector<int> order;
        for (const vorn::Figure* sprite : list)
            order.push_back(static_cast<int>(sprite - sprites));
        return order;
    }

    std::vector<const vorn::Figure*> All() { return {&sprites[0], &sprites[1], &sprites[2], &sprites[3]}; }

    vorn::Figure sprites[4];
};

TEST_F(DepthSortTest, LowerAnchorsAreDrawnLater)
{
    Place(0, 300.f, 20.f); // key 320
    Place(1, 100.f, 50.f); // key 150
    Place(2, 310.f, 0.f);  // key 310
    Place(3, 0.f, 0.f);    // key 0
    std::vector<const vorn::Figure*> scene = All();
    vorn::SortByDepth(scene);
    EXPECT_EQ(Order(scene), (std::vector<int>{3, 1, 2, 0}));
}

TEST_F(DepthSortTest, EqualKeysKeepTheirOrderUntilOneMovesLower)
{
    for (std::size_t i = 0; i < 4; ++i)
        Place(i, 200.f - static_cast<float>(i) * 10.f, static_cast<float>(i) * 10.f); // all key 200
    std::vector<const vorn::Figure*> scene = All();
    vorn::SortByDepth(scene);
    EXPECT_EQ(Order(scene), (std::vector<int>{0, 1, 2, 3}));

    // Figure 0 goes from key 200 to 201 and moves behind the three that still tie.
    sprites[0].setPosition(sprites[0].getPosition() + sf::Vector2f(0.f, 1.f));
    vorn::SortByDepth(scene);
    EXPECT_EQ(Order(scene), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(vorn::IsDrawnBefore(&sprites[1], &sprites[2]));
    EXPECT_TRUE(vorn::IsDrawnBefore(&sprites[1], &sprites[0]));
}

TEST_F(DepthSortTest, KeysAreSummedInSinglePrecision)
{
    // 16777216 + 1 is 16777216 in single precision: the two keys tie and keep their order,
    // although they differ in exact arithmetic.
    Place(0, 16777216.f, 1.f);
    Place(1, 16777216.f, 0.f);
    Place(2, 0.1f, 0.2f);
    Place(3, 0.3f, 0.f);
    std::vector<const vorn::Figure*> scene = All();
    vorn::SortByDepth(scene);
    const std::vector<int> order = Order(scene);
    // Only the last two places are fixed, as the order of figures 2 and 3 hangs on rounding.
    EXPECT_EQ(std::vector<int>(order.end() - 2, order.end()), (std::vector<int>{0, 1}));
    EXPECT_EQ(0.1f + 0.2f < 0.3f, vorn::IsDrawnBefore(&sprites[2], &sprites[3]));
}

} // namespace
