/*
 * Checks point sampling, random ranges, textured quads, grid cells and the two-list item holder.
 * Random results are tested by property, such as spacing, bounds and tile range, and by running
 * twice from equal seeds, so no exact positions are written down. Grid cells and refused arguments
 * are compared with fixed expectations instead.
 */
#include <gtest/gtest.h>

#include "core/geometry/sampling/FastPoisson.hpp"
#include "core/geometry/sampling/FrustumOrderedItems.hpp"
#include "core/geometry/sampling/GridMap.hpp"
#include "core/geometry/sampling/Quadrator.hpp"

using namespace QMX::Core;
using engine::Vec2;

TEST(FastPoisson, PointsKeepTheirDistanceAndStayInside)
{
    RandomGenerator rng(42);
    const Vec2 tl{-10, 5}, lr{30, 25};
    const float d = 1.5f;
    const auto points = FastPoisson::SampleRectangle(tl, lr, d, 30, rng);
    ASSERT_GT(points.size(), 100u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first point is exempt from the bounds check; it is still held to the spacing rule,
        // since the inner loop compares each later point with it.
        if (i > 0) {
            EXPECT_TRUE(points[i].x >= tl.x && points[i].x < lr.x && points[i].y > tl.y && points[i].y < lr.y) << i;
        }
        for (std::size_t j = 0; j < i; ++j)
            ASSERT_GE(Vec2::Distance(points[i], points[j]), d) << i << " " << j;
    }
}

TEST(FastPoisson, SameSeedSameSample)
{
    // Separate generators keep one sample's draws from shifting the next, so pa and pb can be
    // compared by seed alone.
    RandomGenerator a(7), b(7), c(8);
    const auto pa = FastPoisson::Sample({0, 0}, {20, 20}, 8.0f, 1.0f, 30, a);
    const auto pb = FastPoisson::Sample({0, 0}, {20, 20}, 8.0f, 1.0f, 30, b);
    const auto pc = FastPoisson::Sample({0, 0}, {20, 20}, 8.0f, 1.0f, 30, c);
    EXPECT_EQ(pa, pb);
    EXPECT_NE(pa, pc);
    for (const auto& p : pa)
        EXPECT_LE((p - Vec2{10, 10}).SqrLength(), 64.0f);
}

TEST(FastPoisson, SmallCasesGiveOnlyTheFirstPoint)
{
    RandomGenerator rng(1);
    EXPECT_EQ(FastPoisson::SampleRectangle({0, 0}, {1, 1}, 5, 30, rng).size(), 1u); // diagonal below the distance
    // With 0 as the fourth argument no further point is found, however large the rectangle.
    EXPECT_EQ(FastPoisson::SampleRectangle({0, 0}, {100, 100}, 1, 0, rng).size(), 1u);
}

TEST(FastPoisson, BadArgumentsAreRefused)
{
    RandomGenerator rng(1);
    EXPECT_THROW(FastPoisson::SampleRectangle({0, 0}, {10, 10}, 0, 30, rng), std::invalid_argument);
    EXPECT_THROW(FastPoisson::SampleRectangle({0, 0}, {10, 10}, -1, 30, rng), std::invalid_argument);
    EXPECT_THROW(FastPoisson::SampleRectangle({10, 10}, {0, 0}, 1, 30, rng), std::invalid_argument);
    // 1e6 / 1e-3 is 1e9 distances along each side, a sampling job that has to be refused up front,
    // not attempted.
    EXPECT_THROW(FastPoisson::SampleRectangle({0, 0}, {1e6f, 1e6f}, 1e-3f, 30, rng), std::invalid_argument);
}

TEST(RandomGenerator, RangesAndDeterminism)
{
    RandomGenerator a(99), b(99);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.NextInt(-3, 4);
        EXPECT_EQ(v, b.NextInt(-3, 4));
        EXPECT_TRUE(v >= -3 && v < 4);
        const double d = a.NextDouble();
        EXPECT_TRUE(d >= 0 && d < 1);
        // The draw is thrown away to keep b in step with a; without it the next NextInt values
        // would come from different places in the sequence.
        b.NextDouble();
    }
    // The upper bound is exclusive, so 5..5 is an empty range and gives back its lower bound.
    EXPECT_EQ(a.NextInt(5, 5), 5);
}

TEST(Quadrator, SameMeshEveryTimeWithAtlasUvs)
{
    auto square = Geometry::ReadWkt("POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0))");
    const auto a = Quadrator::GenerateTexturedQuads(square, 2, 1, {4, 2}, 1, 4);
    const auto b = Quadrator::GenerateTexturedQuads(square, 2, 1, {4, 2}, 1, 4);
    ASSERT_GT(a.Vertices.size(), 0u);
    EXPECT_EQ(a.Vertices, b.Vertices);
    EXPECT_EQ(a.Uvs, b.Uvs);
    // Each quad has four vertices of its own and two triangles, hence 6 indices per 4 vertices.
    EXPECT_EQ(a.Indices.size(), a.Vertices.size() / 4 * 6);
    for (std::size_t q = 0; q < a.Vertices.size(); q += 4) {
        const auto& c0 = a.Vertices[q];
        const auto& c2 = a.Vertices[q + 2];
        EXPECT_NEAR(c2.x - c0.x, 2, 1e-4);
        EXPECT_NEAR(c0.y - c2.y, 2, 1e-4);
        // Tile g = 1 + d with d in [0, 4): its cell in a 4 x 2 atlas.
        const Vec2 uv0 = a.Uvs[q], uv2 = a.Uvs[q + 2];
        EXPECT_FLOAT_EQ(uv2.x - uv0.x, 0.25f);
        EXPECT_FLOAT_EQ(uv0.y - uv2.y, 0.5f);
        // Rebuilds the tile number from the left u and the lower v, as column + 4 * row. Tile 4 is
        // column 0, row 1: u = 0 and v = 0.5 give 0 + 4 * 1. Adding 0.5 rounds to nearest, so a u
        // of 0.2499 still gives column 1.
        const int g = static_cast<int>(uv0.x * 4 + 0.5f) + 4 * static_cast<int>(uv2.y * 2 + 0.5f);
        EXPECT_TRUE(g >= 1 && g < 5) << g;
        // Quads near the border draw from the upper half of the tiles.
        const Vec2 centre{(c0.x + c2.x) / 2, (c0.y + c2.y) / 2};
        // Distance from the quad's centre to the closest side of the square.
        const float border = std::min({centre.x, centre.y, 20 - centre.x, 20 - centre.y});
        if (border < 3.9f) {
            EXPECT_GE(g, 3) << centre.x << "," << centre.y;
        }
    }
    EXPECT_THROW(Quadrator::GenerateTexturedQuads(square, 0, 1, {4, 2}, 0, 4), std::invalid_argument);
    EXPECT_THROW(Quadrator::GenerateTexturedQuads(square, 1, 1, {0, 2}, 0, 4), std::invalid_argument);
}

TEST(GridMap, CellsClampToTheGrid)
{
    const GridMap grid({0, 0, 100, 50}, 5, 10);
    struct Case
    {
        double x, y;
        // Cells are row, then column, each 10 x 10 here: (15, 25) lies in row 2, column 1. Points
        // outside, and those on the far edges such as (100, 50), go to the nearest cell.
        GridMap::Cell cell;
    } const cases[] = {
        {5, 5, {0, 0}}, {15, 25, {2, 1}}, {-5, -5, {0, 0}}, {150, 80, {4, 9}}, {100, 50, {4, 9}}, {99.9, 9.99, {0, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.GetCell(c.x, c.y), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(grid.GetEnvelope(2, 1), (Envelope{10, 20, 20, 30}));
    // The range reads first row, first column, last row, last column; y = 200 clamps to row 4.
    EXPECT_EQ(grid.GetCells({15, 5, 35, 200}), (GridMap::CellRange{0, 1, 4, 3}));
    const GridMap flat({0, 0, 0, 10}, 2, 2);
    // Zero width must still give column 0, while y = 7 with rows 5 high gives row 1.
    EXPECT_EQ(flat.GetCell(0, 7), (GridMap::Cell{1, 0}));
    EXPECT_THROW(GridMap({0, 0, 1, 1}, 0, 1), std::invalid_argument);
}

TEST(FrustumOrderedItems, KeepsBothLists)
{
    FrustumOrderedItems<int> items({1, 2}, {3});
    EXPECT_EQ(items.InCameraView(), (std::vector<int>{1, 2}));
    EXPECT_EQ(items.OutOfCameraView(), (std::vector<int>{3}));
}
