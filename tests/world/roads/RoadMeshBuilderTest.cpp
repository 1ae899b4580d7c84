#include "world/roads/RoadMeshBuilder.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "HandGraph.hpp"
#include "engine/log/MemorySink.hpp"

namespace QMX::World {
namespace {

using engine::Int3;
using engine::PointNode;
using engine::Vec2;
using engine::Vec3;

using Testing::HandGraph;

void ExpectNear(Vec3 actual, Vec3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

} // namespace

TEST(RoadMeshBuilder, StraightRoadHasSquareEndCapsMiterPointsAndGrowingU)
{
    // Dead end, a bend of 90 degrees, dead end.
    HandGraph h({{0, 0}, {10, 0}, {10, 6}}, {{0, 1}, {1, 2}});
    const engine::Mesh mesh = RoadMeshBuilder::Build(h.graph);
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.UV0Components, 3);
    ASSERT_EQ(mesh.Vertices.size(), 6u);
    EXPECT_EQ(mesh.TriangleCount(), 4u);
    struct Case
    {
        Vec3 position, uvw;
    } const expected[] = {
        {{0, 2.5f}, {0, 0, 0}},    {{0, -2.5f}, {0, 1, 0}},     // cap square to the first piece
        {{7.5f, 2.5f}, {5, 0, 0}}, {{12.5f, -2.5f}, {5, 1, 0}}, // miter at the bend
        {{7.5f, 6}, {8, 0, 0}},    {{12.5f, 6}, {8, 1, 0}},     // cap square to the last piece
    };
    for (std::size_t i = 0; i < 6; ++i) {
        ExpectNear(mesh.Vertices[i], expected[i].position, "position");
        ExpectNear(mesh.UV0[i], expected[i].uvw, "uvw");
    }
    EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
}

TEST(RoadMeshBuilder, ThroughPairs)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> arms; // neighbours of the crossroad at the origin
        int a, b;                                  // expected pair, as arm indices
    } const cases[] = {
        // T: the two most nearly opposite roads.
        {"T", {{-20, 0}, {20, 0}, {0, 20}}, 1, 0},
        // 4-way: 0 and 178 degrees are neighbours in angle order (0 sorts as 360): the pair with circular
        // distance 2 is taken instead.
        {"4-way", {{20, 0}, {-20, 0.7f}, {-20, -1.75f}, {0, -20}}, 0, 2},
        {"plain cross", {{20, 0}, {0, 20}, {-20, 0}, {0, -20}}, 0, 2},
    };
    for (const auto& c : cases) {
        engine::Pathfinder pf;
        auto& g = pf.AddGraph<RoadGraph>(pf);
        PointNode& o = g.AddNode({0, 0});
        std::vector<PointNode*> arms;
        for (const auto& [x, y] : c.arms) {
            arms.push_back(&g.AddNode(Int3::FromVec3({x, y, 0})));
            RoadGraph::Connect(o, *arms.back());
        }
        const auto [first, second] = RoadMeshBuilder::ThroughPair(o);
        EXPECT_EQ(first, arms[std::size_t(c.a)]) << c.name;
        EXPECT_EQ(second, arms[std::size_t(c.b)]) << c.name;
    }
}

TEST(RoadMeshBuilder, TJunctionGetsOneSidePiece)
{
    HandGraph h({{0, 0}, {-20, 0}, {20, 0}, {0, 20}}, {{0, 1}, {0, 2}, {0, 3}});
    const engine::Mesh mesh = RoadMeshBuilder::Build(h.graph);
    ASSERT_TRUE(mesh.IsValid());
    // Joint: 6 vertices and 4 triangles, one side piece: 5 and 3; three dead-end roads: 2 each at the dead
    // end (no triangles from a crossroad), tied to the joint by 2 copies and 2 triangles each.
    EXPECT_EQ(mesh.Vertices.size(), 6u + 5u + 3 * 2u + 3 * 2u);
    EXPECT_EQ(mesh.TriangleCount(), 4u + 3u + 3 * 2u);
    int corners = 0;
    for (const auto& uvw : mesh.UV0)
        corners += uvw.z == -2 ? 1 : 0;
    EXPECT_EQ(corners, 1);
    // The side road starts where the joint's arm ends: 0.8 x 20 = 16, capped at 10; its left edge first.
    ExpectNear(mesh.Vertices[6], {-2.5f, 10, 0}, "side piece start");
}

TEST(RoadMeshBuilder, DirectCrossroadLinkMakesOneQuad)
{
    // Crossroads 0 and 1 joined directly, each with two dead-end roads.
    HandGraph h({{0, 0}, {20, 0}, {0, 20}, {0, -20}, {20, 20}, {20, -20}}, {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}});
    const engine::Mesh mesh = RoadMeshBuilder::Build(h.graph);
    ASSERT_TRUE(mesh.IsValid());
    // Two joints with one side piece each, four dead ends tied, one link quad.
    EXPECT_EQ(mesh.TriangleCount(), 2 * (4u + 3u) + 4 * 2u + 2u);
}

TEST(RoadMeshBuilder, ArmReach)
{
    HandGraph h({{0, 0}, {20, 0}, {0, 20}, {0, -20}, {-10, 0}, {40, 0}, {20, 20}, {-11, 0}},
                {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {4, 7}});
    EXPECT_FLOAT_EQ(RoadMeshBuilder::Reach(h.N(0), h.N(2)), 10.0f); // a road node 20 away: capped
    EXPECT_FLOAT_EQ(RoadMeshBuilder::Reach(h.N(0), h.N(1)), 9.0f);  // a crossroad 20 away: 0.45 x 20
    EXPECT_FLOAT_EQ(RoadMeshBuilder::Reach(h.N(0), h.N(4)), 8.0f);  // a road node 10 away: 0.8 x 10
}

TEST(RoadMeshBuilder, ZeroCostSelfConnectionAtACrossroadIsRemovedOnce)
{
    engine::ScopedMemorySink logs;
    HandGraph h({{0, 0}, {-20, 0}, {20, 0}, {0, 20}}, {{0, 1}, {0, 2}, {0, 3}});
    h.N(0).AddConnection(h.N(0), 0);
    const engine::Mesh mesh = RoadMeshBuilder::Build(h.graph);
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_FALSE(h.N(0).ContainsConnection(h.N(0)));
    int lines = 0;
    for (const auto& m : logs.Sink().Messages())
        lines += m == "Removing invalid connection." ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST(RoadMeshBuilder, GraphWithoutStartNodeThrows)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> nodes;
        std::vector<std::pair<int, int>> edges;
    } const cases[] = {
        {"empty", {}, {}},
        {"a loop of two-way nodes", {{0, 0}, {10, 0}, {0, 10}}, {{0, 1}, {1, 2}, {2, 0}}},
    };
    for (const auto& c : cases) {
        engine::Pathfinder pf;
        auto& g = pf.AddGraph<RoadGraph>(pf);
        for (const auto& [x, y] : c.nodes)
            g.AddNode(Int3::FromVec3({x, y, 0}));
        for (const auto& [a, b] : c.edges)
            RoadGraph::Connect(*g.Nodes()[std::size_t(a)], *g.Nodes()[std::size_t(b)]);
        try {
            (void)RoadMeshBuilder::Build(g);
            ADD_FAILURE() << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Graph has no start node.") << c.name;
        }
    }
}

TEST(RoadMeshBuilder, UnconnectedPiecesAreAllMeshed)
{
    // A T far from a straight road: the second piece gets its own walk, and the T's crossroad its arrivals.
    HandGraph h({{0, 0}, {10, 0}, {100, 0}, {80, 0}, {120, 0}, {100, 20}}, {{0, 1}, {2, 3}, {2, 4}, {2, 5}});
    const engine::Mesh mesh = RoadMeshBuilder::Build(h.graph);
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.TriangleCount(), 2u + (4u + 3u) + 3 * 2u);
}

TEST(RoadMeshBuilder, ARingOfItsOwnBesideARoadIsMeshedAndClosed)
{
    // A straight road, and a square ring of four two-way nodes away from it.
    HandGraph h({{0, 0}, {10, 0}, {100, 0}, {120, 0}, {120, 20}, {100, 20}}, {{0, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 2}});
    const engine::Mesh mesh = RoadMeshBuilder::Build(h.graph);
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.TriangleCount(), 2u + 4 * 2u) << "the road's one piece and the ring's four";
    ASSERT_EQ(mesh.Vertices.size(), 4u + 4 * 2u + 2u);
    // The ring's start is the corner (100, 0), between (100, 20) and (120, 0): its edges and the closing
    // vertices lie on the same mitred corner, the closing ones further along the texture.
    const std::size_t first = 4, closing = mesh.Vertices.size() - 2;
    ExpectNear(mesh.Vertices[first], mesh.Vertices[closing], "the ring closes on its start's left edge");
    ExpectNear(mesh.Vertices[first + 1], mesh.Vertices[closing + 1], "and on its right edge");
    EXPECT_NEAR(mesh.UV0[closing].x, 0.5f * 80, 1e-3) << "the u runs on round the ring";
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i)
        EXPECT_LT(std::abs(mesh.Vertices[i].x - 60), 70) << i << ": no spike across the map";
}

TEST(RoadMeshBuilder, IntersectionAndAngle)
{
    EXPECT_EQ(RoadMeshBuilder::FindIntersection({0, 0}, {1, 0}, {5, 5}, {5, 4}), (Vec2{5, 0}));
    EXPECT_FALSE(RoadMeshBuilder::FindIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1.001f}).has_value());
    engine::PointGraph g;
    PointNode& o = g.AddNode({0, 0});
    struct Case
    {
        Int3 at;
        double angle;
    } const cases[] = {{{1000, 0}, 2 * std::numbers::pi},
                       {{0, 1000}, std::numbers::pi / 2},
                       {{-1000, 0}, std::numbers::pi},
                       {{0, -1000}, 3 * std::numbers::pi / 2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoadMeshBuilder::AngleBetween(o, g.AddNode(c.at)), c.angle);
}

} // namespace QMX::World

namespace QMX::World {

TEST(RoadMeshBuilder, NearlyParallelEdgesNeverDrawSpikes)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> nodes;
        std::vector<std::pair<int, int>> edges;
    } const cases[] = {
        // A side road leaving the through road at a sliver of an angle.
        {"side road", {{0, 0}, {-20, 0}, {20, 0}, {20, 0.03f}}, {{0, 1}, {0, 2}, {0, 3}}},
        // A hairpin: the road turns almost straight back.
        {"hairpin", {{0, 0}, {10, 0}, {0, 0.05f}}, {{0, 1}, {1, 2}}},
    };
    for (const auto& c : cases) {
        engine::Pathfinder pf;
        auto& g = pf.AddGraph<RoadGraph>(pf);
        for (const auto& [x, y] : c.nodes)
            g.AddNode(Int3::FromVec3({x, y, 0}));
        for (const auto& [a, b] : c.edges)
            RoadGraph::Connect(*g.Nodes()[std::size_t(a)], *g.Nodes()[std::size_t(b)]);
        const engine::Mesh mesh = RoadMeshBuilder::Build(g);
        ASSERT_TRUE(mesh.IsValid()) << c.name;
        for (const Vec3& v : mesh.Vertices)
            EXPECT_LT(v.xy().Length(), 35.0f) << c.name;
    }
}

} // namespace QMX::World
