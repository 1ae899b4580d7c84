/*
 * Checks the edge, fitting and triangulation helpers on small shapes whose results can be worked
 * out by hand. The edge tests send index triples through GetEdges, then FindBoundary, then
 * SortEdges, because inner edges have to cancel before the rest can form one outline.
 * FindBoundaryQuadratic and SortEdgesQuadratic give a second answer to compare with, on random
 * edge lists and on a mesh with holes. The triangulator tests look at UVs, winding, vertex order
 * and the summed Area.
 */
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "core/geometry/mesh/EdgeHelpers.hpp"
#include "core/geometry/mesh/MeshUtils.hpp"
#include "core/geometry/mesh/Triangulator.hpp"

using namespace QMX::Core;
using Edge = EdgeHelpers::Edge;

namespace {

// The quadratic walks, as first written, to prove the hashed versions keep their output order.
std::vector<Edge> FindBoundaryQuadratic(std::vector<Edge> e)
{
    if (e.size() < 2) return e;
    for (int i = static_cast<int>(e.size()) - 1; i > 0;) {
        bool paired = false;
        for (int j = i - 1; j >= 0; --j)
            if (e[j].v1 == e[i].v2 && e[j].v2 == e[i].v1) {
                // Erase i before j: j is smaller, so its index still holds after the first erase.
                // Two edges at or below i are then gone, so the next unvisited edge sits at i - 2.
                e.erase(e.begin() + i);
                e.erase(e.begin() + j);
                i -= 2;
                paired = true;
                break;
            }
        if (!paired) --i;
    }
    return e;
}

std::vector<Edge> SortEdgesQuadratic(std::vector<Edge> e)
{
    // Each step fixes the edge at i + 1, so the last two slots need no search. Writing the bound
    // as i + 2 < size also avoids unsigned wrap-around on an empty list. When no follower exists
    // the order stays, and a new chain starts at i + 1.
    for (std::size_t i = 0; i + 2 < e.size(); ++i)
        for (std::size_t j = i + 1; j < e.size(); ++j)
            if (e[j].v1 == e[i].v2) {
                if (j != i + 1) std::swap(e[i + 1], e[j]);
                break;
            }
    return e;
}

double Area(const MeshData& m)
{
    double a = 0;
    for (std::size_t i = 0; i < m.Indices.size(); i += 3) {
        const auto &p = m.Vertices[m.Indices[i]], &q = m.Vertices[m.Indices[i + 1]], &r = m.Vertices[m.Indices[i + 2]];
        // The cross product is negative for clockwise corners, so the minus makes those triangles
        // count as positive and any flipped one reduces the sum. Widening to double first keeps
        // float rounding out of the differences.
        a += -((double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x)) / 2;
    }
    return a;
}

} // namespace

TEST(EdgeHelpers, TwoTrianglesGiveAChainedOutline)
{
    const std::vector<uint32_t> indices{0, 1, 2, 2, 1, 3};
    const auto edges = EdgeHelpers::GetEdges(indices);
    ASSERT_EQ(edges.size(), 6u);
    EXPECT_EQ(edges[3], (Edge{2, 1, 3}));
    const auto boundary = EdgeHelpers::FindBoundary(edges);
    // Edge 1-2 is shared and occurs as (1,2) and (2,1), which cancel: 6 - 2 = 4. The rest chain as
    // 0-1, 1-3, 3-2, 2-0, closing at vertex 0.
    ASSERT_EQ(boundary.size(), 4u);
    const auto sorted = EdgeHelpers::SortEdges(boundary);
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
        EXPECT_EQ(sorted[i].v2, sorted[i + 1].v1) << i;
    EXPECT_EQ(sorted.back().v2, sorted.front().v1);
}

TEST(EdgeHelpers, ShortListsComeBackUnchanged)
{
    const std::vector<Edge> one{{1, 2, 0}};
    EXPECT_EQ(EdgeHelpers::FindBoundary(one), one);
    EXPECT_TRUE(EdgeHelpers::FindBoundary(std::vector<Edge>{}).empty());
}

TEST(EdgeHelpers, HashedWalksMatchTheQuadraticOnesInOrder)
{
    std::mt19937 rng(5);
    // Rounds vary the vertex range from 0..2 up to 0..10 and the edge count from 0 to 39, so empty
    // and single-edge lists are covered too.
    for (int round = 0; round < 200; ++round) {
        // Random edges over few vertices: many duplicates, reversed pairs and repeated partners.
        std::uniform_int_distribution<int> v(0, 2 + round % 9);
        std::vector<Edge> edges;
        const int n = round % 40;
        for (int i = 0; i < n; ++i)
            edges.push_back({v(rng), v(rng), 3 * i});
        ASSERT_EQ(EdgeHelpers::FindBoundary(edges), FindBoundaryQuadratic(edges)) << round;
        ASSERT_EQ(EdgeHelpers::SortEdges(edges), SortEdgesQuadratic(edges)) << round;
    }
    // And on a real mesh with holes.
    auto mesh = Triangulator::Triangulate(Geometry::ReadWkt(
        "POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0), (5 5, 8 5, 8 8, 5 8, 5 5), (12 12, 15 12, 15 15, 12 15, 12 12))"));
    const auto edges = EdgeHelpers::GetEdges(mesh.Indices);
    EXPECT_EQ(EdgeHelpers::FindBoundary(edges), FindBoundaryQuadratic(edges));
}

TEST(EdgeHelpers, OutlinePathOfASquare)
{
    MeshData mesh;
    mesh.Vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    // The diagonal occurs as (2,0) and (0,2) and drops out, leaving the four sides; the path is
    // expected to start at vertex 0.
    mesh.Indices = {0, 1, 2, 0, 2, 3};
    const auto path = EdgeHelpers::OutlinePath(mesh);
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[0], (engine::Vec2{0, 0}));
}

TEST(MeshUtils, FitScalesIntoTheCircleAndLeavesFlatAxesAlone)
{
    // Bounds are centre and full size. Each axis scales by 2 * radius / size, and the offset is
    // the negated centre after scaling: size 4 with radius 2.5 gives 5 / 4 = 1.25, and centre 2
    // gives -2 * 1.25 = -2.5. An axis of size 0 keeps scale 1.
    struct Case
    {
        MeshBounds bounds;
        float radius;
        engine::Vec3 offset, scale;
    } const cases[] = {
        {{{5, 5, 0}, {10, 10, 0}}, 5, {-5, -5, 0}, {1, 1, 1}},
        {{{2, 0, 1}, {4, 8, 2}}, 2.5f, {-2.5f, 0, -2.5f}, {1.25f, 0.625f, 2.5f}},
        {{{1, 1, 1}, {0, 0, 0}}, 5, {-1, -1, -1}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto fit = MeshUtils::Fit(c.bounds, c.radius);
        EXPECT_EQ(fit.Scale, c.scale);
        EXPECT_EQ(fit.Offset, c.offset);
    }
}

TEST(Triangulator, FadeoutMarksTheInnerOutline)
{
    auto square = Geometry::ReadWkt("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
    const auto mesh = Triangulator::TriangulateWithFadeout(square, 1, {0, 1}, engine::Vec2{0, 0.5f}, 1);
    ASSERT_EQ(mesh.Uvs.size(), mesh.Vertices.size());
    EXPECT_EQ(mesh.UvChannel, 1);
    int inner = 0;
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        const auto& v = mesh.Vertices[i];
        // Exact comparison works here because the outer corners are whole numbers that floats hold
        // exactly.
        const bool onBorder = v.x == 0 || v.x == 10 || v.y == 0 || v.y == 10;
        EXPECT_EQ(mesh.Uvs[i], onBorder ? engine::Vec2(0, 0) : engine::Vec2(1, 0.5f)) << v.x << "," << v.y;
        inner += !onBorder;
    }
    // Without an inner vertex the loop above would have checked border UVs alone and still passed.
    EXPECT_GT(inner, 0);
    EXPECT_NEAR(Area(mesh), 100.0, 1e-4);
}

TEST(Triangulator, FadeoutWiderThanThePolygonGivesBorderUvsEverywhere)
{
    auto strip = Geometry::ReadWkt("POLYGON ((0 0, 10 0, 10 1, 0 1, 0 0))");
    const auto mesh = Triangulator::TriangulateWithFadeout(strip, 2, {0.25f, 1}, std::nullopt, 0);
    // A fade of 2 leaves no inner outline in a strip 1 high, so just the plain rectangle's two
    // triangles remain, with the border's u of 0.25.
    EXPECT_EQ(mesh.TriangleCount(), 2u);
    ASSERT_EQ(mesh.Uvs.size(), mesh.Vertices.size());
    for (const auto& uv : mesh.Uvs)
        EXPECT_EQ(uv, (engine::Vec2{0.25f, 0}));
}

TEST(Triangulator, GeosPathCoversThePolygonClockwise)
{
    auto polygon =
        Geometry::ReadWkt("POLYGON ((0 0, 10 0, 10 2, 2 2, 2 10, 0 10, 0 0), (0.5 0.5, 1 0.5, 1 1, 0.5 0.5))");
    const auto mesh = Triangulator::TriangulateNts(polygon);
    EXPECT_NEAR(Area(mesh), polygon.Area(), 1e-4);
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        // Vertices are read by position, not through Indices, so this relies on each triangle
        // having its own three consecutive vertices.
        const auto &p = mesh.Vertices[i], &q = mesh.Vertices[i + 1], &r = mesh.Vertices[i + 2];
        EXPECT_LT((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x), 0);
    }
}

TEST(Triangulator, FromTrianglesHandednessAndMeridianStretch)
{
    auto tris = Geometry::ReadWkt("MULTIPOLYGON (((20037.5 0, 20040 1, 20037 1, 20037.5 0)), "
                                  "((-20037.5 0, -20037 1, -20040 1, -20037.5 0)))");
    const auto plain = Triangulator::TriangulateFromTriangles(tris, false, false);
    ASSERT_EQ(plain.Vertices.size(), 6u);
    EXPECT_EQ(plain.Vertices[1], (engine::Vec3{20040, 1, 0}));
    const auto left = Triangulator::TriangulateFromTriangles(tris, false, true);
    // The last flag reverses each triangle by swapping its first and third corners; the middle one
    // stays in place.
    EXPECT_EQ(left.Vertices[0], plain.Vertices[2]);
    EXPECT_EQ(left.Vertices[2], plain.Vertices[0]);
    const auto stretched = Triangulator::TriangulateFromTriangles(tris, true, false);
    // Corners beyond 20037 in size move 3000 further out on their own side: 20037.5 becomes
    // 23037.5, and -20037.5 becomes -23037.5.
    EXPECT_FLOAT_EQ(stretched.Vertices[0].x, 20037.5f + 3000);
    EXPECT_FLOAT_EQ(stretched.Vertices[2].x, 20037.0f); // exactly on the meridian: stays
    EXPECT_FLOAT_EQ(stretched.Vertices[3].x, -20037.5f - 3000);
    EXPECT_FLOAT_EQ(stretched.Vertices[4].x, -20037.0f);
    EXPECT_EQ(stretched.Indices.back(), 5u);
}
