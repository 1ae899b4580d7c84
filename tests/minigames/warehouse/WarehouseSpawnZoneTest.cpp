#include "minigames/warehouse/WarehouseSpawnZone.hpp"

#include <numeric>
#include <vector>

#include <gtest/gtest.h>

using namespace QMX::Minigames;

TEST(WarehouseSpawnZone, SplitsEachProductIntoCratesRoundingTheShareUp)
{
    struct Case
    {
        int64_t amount;
        std::size_t entries;
        std::vector<int64_t> expected; // crate amounts, shortened to {count, first, last} when long
    };
    const auto summary = [](const std::vector<int64_t>& v) {
        return v.empty() ? std::vector<int64_t>{}
                         : std::vector<int64_t>{static_cast<int64_t>(v.size()), v.front(), v.back()};
    };
    for (const Case& c : {
             Case{7, 1, {7, 1, 1}},       // fewer units than crates: one each
             Case{64, 1, {64, 1, 1}},     //
             Case{65, 1, {33, 2, 1}},     // 2 a crate, rounded up: 32 of 2 and one of 1
             Case{1000, 1, {63, 16, 8}},  // 62 of 16, the last 8
             Case{1000, 3, {21, 48, 40}}, // three products share 64: 21 each
             Case{10, 2, {10, 1, 1}},     //
             Case{100, 2, {25, 4, 4}},    //
             Case{0, 1, {}},              // nothing to carry
             Case{-5, 1, {}},             //
             Case{5, 100, {1, 5, 5}},     // more products than crates: one crate each
         }) {
        const std::vector<int64_t> crates = WarehouseSpawnZone::CrateAmounts(c.amount, c.entries);
        EXPECT_EQ(summary(crates), c.expected) << c.amount << " over " << c.entries;
        EXPECT_EQ(std::accumulate(crates.begin(), crates.end(), int64_t{0}), std::max<int64_t>(c.amount, 0))
            << "every unit is in a crate";
    }
}

TEST(WarehouseSpawnZone, PlacesSixtyFourCratesNearestTheStackCentreFirst)
{
    const engine::Vec3 origin{0, 1, 0};
    const engine::Vec3 centre{-0.75f, 0, -0.75f};
    const auto points = WarehouseSpawnZone::PreparePositions(origin, {1, 2, 1}, centre);
    ASSERT_EQ(points.size(), 64u);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE((points[i - 1] - centre).SqrLength(), (points[i] - centre).SqrLength() + 1e-4f);
    // The four bottom crates round the centre tie and come first in generation order (row, then column).
    EXPECT_EQ(points[0], (engine::Vec3{0, 1, 0}));
    EXPECT_EQ(points[1], (engine::Vec3{-1.5f, 1, 0}));
    EXPECT_EQ(points[2], (engine::Vec3{0, 1, -1.5f}));
    EXPECT_EQ(points[3], (engine::Vec3{-1.5f, 1, -1.5f}));
    // Layers stand 1.5 crate heights apart, columns and rows 1.5 widths, growing to -x, -z and up.
    float top = 0, left = 0, back = 0;
    for (const engine::Vec3& p : points) {
        top = std::max(top, p.y);
        left = std::min(left, p.x);
        back = std::min(back, p.z);
    }
    EXPECT_FLOAT_EQ(top, 1 + 3 * 3.0f);
    EXPECT_FLOAT_EQ(left, -4.5f);
    EXPECT_FLOAT_EQ(back, -4.5f);
}
