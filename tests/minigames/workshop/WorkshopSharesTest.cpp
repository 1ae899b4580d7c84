/*
 * Checks how CollectionShares splits an amount over presses: 11 in 3 gives 3, 4, 4, while 2 in 3
 * gives just two shares, and non-positive amounts or zero taps give none.
 */
#include <deque>

#include <gtest/gtest.h>

#include "minigames/workshop/WorkshopMinigame.hpp"

using namespace QMX::Minigames;

TEST(WorkshopMinigame, SharesAddUpWithTheBiggerOnesLast)
{
    struct Case
    {
        int64_t amount;
        int taps;
        std::deque<int64_t> shares;
    };
    for (const Case& c : {Case{10, 3, {3, 3, 4}}, Case{2, 3, {1, 1}}, Case{3, 3, {1, 1, 1}}, Case{11, 3, {3, 4, 4}},
                          Case{9, 3, {3, 3, 3}}, Case{1, 5, {1}}, Case{0, 3, {}}, Case{-4, 3, {}}, Case{5, 0, {}}})
        EXPECT_EQ(WorkshopMinigame::CollectionShares(c.amount, c.taps), c.shares) << c.amount << " in " << c.taps;
}
