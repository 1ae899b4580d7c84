/*
 * Checks two grids laid over the same 100 by 50 envelope, one built from a cell size and one from
 * row and column counts. The tests write to a cell and read it back by position, which pins down
 * how world coordinates, including those outside the envelope, map to cells.
 */
#include "world/decor/GridCollection.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace QMX::World {
namespace {

const Core::Envelope Area{0, 0, 100, 50};

TEST(GridCollection, PositionsOutsideLandInTheNearestEdgeCell)
{
    GridCollection<int> grid(Area, 10);
    grid.Get(-5, 2).Insert(1);
    EXPECT_EQ(grid.Get(0.5f, 2).Items().size(), 1u) << "left of the envelope is column 0";
    grid.Get(50, 500).Insert(2);
    EXPECT_EQ(grid.Get(50, 49.9f).Items().front(), 2) << "above the top is the last row";
}

TEST(GridCollection, ClearEmptiesOnlyTheCellsUnderTheBox)
{
    GridCollection<int> grid(Area, 10);
    grid.Get(5, 2).Insert(1);
    grid.Get(95, 45).Insert(2);
    grid.Clear({0, 0, 9, 4});
    EXPECT_TRUE(grid.Get(5, 2).Items().empty());
    EXPECT_EQ(grid.Get(95, 45).Items().size(), 1u);
}

TEST(GridWrapper, CountsCellsAndEnumeratesOnlyWhatWasSet)
{
    // Four rows and five columns give cells 20 wide and 12.5 high, so (70, 30) falls in column 3
    // (70 / 20) and row 2 (30 / 12.5).
    GridWrapper<std::shared_ptr<int>> grid(Area, 4, 5);
    EXPECT_EQ(grid.Count(), 20);
    int seen = 0;
    grid.ForEach([&](const auto&) { ++seen; });
    EXPECT_EQ(seen, 0);
    grid.Set(2, 3, std::make_shared<int>(7));
    // Dereferencing v unchecked relies on ForEach skipping unset cells; ForEachIn passes them as
    // null, so its callbacks must test v first.
    grid.ForEach([&](const auto& v) { seen += *v; });
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(*grid.Get(70, 30), 7) << "row 2 runs along y from 25, column 3 along x from 60";
}

TEST(GridWrapper, ABoxOutsideTheEnvelopeYieldsTheClampedCornerCell)
{
    GridWrapper<std::shared_ptr<int>> grid(Area, 4, 5);
    grid.Set(3, 4, std::make_shared<int>(1));
    std::vector<int> values;
    grid.ForEachIn({200, 200, 300, 300}, [&](const auto& v) { values.push_back(v ? *v : 0); });
    EXPECT_EQ(values, std::vector<int>{1});
    values.clear();
    grid.ForEachIn({-10, -10, 30, 5}, [&](const auto& v) { values.push_back(v ? *v : 0); });
    EXPECT_EQ(values, (std::vector<int>{0, 0})) << "empty cells are included, row 0, columns 0 and 1";
}

} // namespace
} // namespace QMX::World
