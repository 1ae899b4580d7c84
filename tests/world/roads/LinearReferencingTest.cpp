/*
 * Holds the project's own linear referencing against slower or independent references. Positions
 * by length are compared with GEOS on random input and with hand-computed points at the edges, and
 * the piece tree is compared with a plain scan of all pieces. The random engines have fixed seeds,
 * so a failing probe comes back on the next run.
 */
#include "world/roads/LinearReferencing.hpp"

#include <random>

#include <gtest/gtest.h>

#include "world/roads/RoadPieceTree.hpp"

namespace QMX::World {
namespace {

using Core::Coord;
using Core::GeosContext;

double GeosProject(Core::GeometryView line, Coord p)
{
    const auto point = Core::Geometry::MakePoint(p);
    return GEOSProject_r(GeosContext::Handle(), line.Get(), point.Get());
}

Coord GeosInterpolate(Core::GeometryView line, double d)
{
    // GEOS hands the caller a newly allocated point, so the result is wrapped at once to have it
    // freed.
    const auto point = Core::Geometry::Own(GEOSInterpolate_r(GeosContext::Handle(), line.Get(), d), "interpolate");
    return point.Coordinates().at(0);
}

} // namespace

TEST(LinearReferencing, LengthAndProjectionAgreeWithGeos)
{
    // The repeated 25 25 puts a piece of zero length inside the second line. The total is 20 + 2 x
    // 7.071 = 34.142, with nothing added for the gap between the lines.
    const auto roads = Core::Geometry::ReadWkt("MULTILINESTRING ((0 0, 10 0, 10 10), (20 20, 25 25, 25 25, 30 20))");
    const LinearGeometry lines = LinearGeometry::From(roads);
    const LengthIndexedLine byLength(lines);
    EXPECT_NEAR(byLength.EndIndex(), roads.Length(), 1e-12);
    std::mt19937 rng(5);
    // Probe coordinates reach past the lines on all sides, so projections that end on a line's end
    // point are covered too.
    std::uniform_real_distribution<double> along(0, byLength.EndIndex()), coord(-5, 35);
    for (int i = 0; i < 200; ++i) {
        const double d = along(rng);
        const Coord ours = byLength.ExtractPoint(d), geos = GeosInterpolate(roads, d);
        EXPECT_NEAR(ours.x, geos.x, 1e-9) << d;
        EXPECT_NEAR(ours.y, geos.y, 1e-9) << d;
        const Coord p{coord(rng), coord(rng)};
        EXPECT_NEAR(byLength.Project(p), GeosProject(roads, p), 1e-9) << p.x << "," << p.y;
    }
}

TEST(LinearReferencing, EdgesOfTheLengthIndex)
{
    const auto roads = Core::Geometry::ReadWkt("MULTILINESTRING ((0 0, 10 0), (20 0, 20 10))");
    const LinearGeometry lines = LinearGeometry::From(roads);
    const LengthIndexedLine byLength(lines);
    struct Case
    {
        double index, offset;
        bool higher;
        Coord expected;
    } const cases[] = {
        {-3, 0, false, {0, 0}},   // clamped to the start
        {99, 0, false, {20, 10}}, // clamped to the end
        {10, 0, false, {10, 0}},  // a line's end: the end of that line
        {10, 0, true, {20, 0}},   //   or the next line's start
        {5, 1, false, {5, 1}},    // left of the direction
        {15, -1, false, {21, 5}}, // right of a northward line is east
    };
    // For index 15 the first line uses up 10, which leaves 5 along the second: (20, 5), and offset
    // -1 moves it to (21, 5).
    for (const auto& c : cases) {
        const Coord at = byLength.ExtractPoint(c.index, c.offset, c.higher);
        EXPECT_NEAR(at.x, c.expected.x, 1e-12) << c.index;
        EXPECT_NEAR(at.y, c.expected.y, 1e-12) << c.index;
    }
}

TEST(RoadPieceTree, NearestEqualsTheScanOnManyPieces)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(0, 1000), step(-3, 3);
    LinearGeometry lines;
    for (int l = 0; l < 300; ++l) {
        std::vector<Coord> line{{coord(rng), coord(rng)}};
        for (int v = 0; v < 20; ++v)
            line.push_back({line.back().x + step(rng), line.back().y + step(rng)});
        lines.Lines.push_back(line);
    }
    // A grid of shared vertices makes exact ties.
    for (int i = 0; i < 10; ++i)
        lines.Lines.push_back({{100.0 * i, 0}, {100.0 * i, 100}, {100.0 * i + 100, 100}});
    const RoadPieceTree tree(lines);
    const LocationIndexedLine scan(lines);
    for (int i = 0; i < 2000; ++i) {
        // Each fourth probe lies on y = 100 at a whole x, right on the grid's horizontal pieces.
        // At a multiple of 100 it can hit a vertex shared by two lines, both at distance 0, and
        // the tree must then pick the same location as the scan, not just one equally near.
        const Coord p =
            i % 4 ? Coord{coord(rng) * 1.1 - 50, coord(rng) * 1.1 - 50} : Coord{std::round(coord(rng)), 100};
        ASSERT_EQ(tree.Nearest(p), scan.Project(p)) << p.x << "," << p.y;
    }
}

} // namespace QMX::World
