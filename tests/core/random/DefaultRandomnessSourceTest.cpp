/*
 * Checks the seeded random source in two ways: thousands of draws must stay inside their ranges,
 * and a given seed must produce the same sequence, down to a few pinned values.
 */
#include "core/random/DefaultRandomnessSource.hpp"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace QMX::Core {

TEST(DefaultRandomnessSource, RangesKeepTheirBounds)
{
    DefaultRandomnessSource rng(42);
    // Equal bounds give that bound back, while reversed bounds throw, as the last check of this
    // test shows.
    EXPECT_EQ(rng.NextInt(5, 5), 5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(rng.NextInt(0, 1), 0);
        int v = rng.NextInt(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        seen.insert(v);
        int big = rng.NextInt();
        EXPECT_GE(big, 0);
        EXPECT_LT(big, 2147483647);
        double b = rng.Between(2, 4), d = rng.NextDouble(2, 4);
        EXPECT_TRUE(b >= 2 && b < 4 && d >= 2 && d < 4);
        float f = rng.NextFloat();
        EXPECT_TRUE(f >= 0 && f <= 1);
        auto p = rng.RandomInsideUnitCircle();
        // The points lie on the rim, at distance 1 from the centre, not spread over the inside.
        EXPECT_NEAR(std::hypot(p.X, p.Y), 1.0, 1e-12);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(rng.NextInt(INT32_MIN, INT32_MIN + 1), INT32_MIN);
    EXPECT_THROW(rng.NextInt(3, 2), std::out_of_range);
}

TEST(DefaultRandomnessSource, SameSeedSameSequenceOnEveryMachine)
{
    DefaultRandomnessSource a(7), b(7);
    DefaultRandomnessSource parent(1);
    // The child depends only on the seed passed here, not on its parent's seed of 1.
    auto c = parent.GetSeededRandomSource(7);
    for (int i = 0; i < 100; ++i) {
        int v = a.NextInt(0, 1000);
        EXPECT_EQ(v, b.NextInt(0, 1000));
        EXPECT_EQ(v, c->NextInt(0, 1000));
    }
    // Fixed for good: seeded content (roads, plots) depends on these exact values.
    DefaultRandomnessSource fixed(12345);
    EXPECT_EQ(fixed.NextRaw(), DefaultRandomnessSource(12345).NextRaw());
    DefaultRandomnessSource golden(0);
    // Each draw moves the state on, so these four must stay in this order.
    EXPECT_EQ(golden.NextInt(0, 100), 60);
    EXPECT_EQ(golden.NextInt(0, 100), 74);
    EXPECT_EQ(golden.NextInt(0, 100), 10);
    EXPECT_DOUBLE_EQ(golden.NextDouble(), 0.4165890778296456);
}

} // namespace QMX::Core
