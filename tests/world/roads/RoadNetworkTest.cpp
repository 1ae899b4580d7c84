/*
 * Exercises a road network as a scene component, from small WKT geometries to its graph,
 * colliders, closest-road queries and console commands. Work is spread over several steps the
 * tests drive by hand: scenes.Update lets the network process its queue, pathfinder.Tick carries
 * out the graph edits that result, and scenes.EndOfFrame completes a Destroy. Checks made between
 * these steps depend on that order. Several tests build two networks in one fixture to see which
 * of them holds the shared state.
 */
#include "world/roads/RoadNetwork.hpp"

#include <random>

#include <gtest/gtest.h>

#include "RoadsFixture.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "world/roads/RoadNetworkTemplate.hpp"

namespace QMX::World {
namespace {

using engine::Int3;
using engine::Vec3;
using Testing::RoadsFixture;

class RoadNetworkModel : public RoadsFixture
{};

} // namespace

TEST_F(RoadNetworkModel, VerticesAndPiecesOfTheGeometry)
{
    struct Case
    {
        const char* wkt;
        std::vector<Vec3> vertices;
        std::size_t segments;
    } const cases[] = {
        // A repeated coordinate gives no piece but stays a vertex.
        {"LINESTRING (0 0, 10 0, 10 0, 20 0)", {{0, 0}, {10, 0}, {10, 0}, {20, 0}}, 2},
        // A shared end point appears once per line.
        {"MULTILINESTRING ((0 0, 10 0), (10 0, 10 10))", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 2},
        // Closer than 1e-5 is the same point.
        {"LINESTRING (0 0, 0.000001 0, 10 0)", {{0, 0}, {0.000001f, 0}, {10, 0}}, 1},
    };
    // In the last case the first two vertices are 0.000001 apart, under the limit of 1e-5, so of
    // two possible pieces only the one to (10, 0) remains.
    for (const auto& c : cases) {
        RoadNetwork& network = Build(c.wkt);
        EXPECT_EQ(network.AllVertices(), c.vertices) << c.wkt;
        EXPECT_EQ(network.AllSegments().size(), c.segments) << c.wkt;
    }
}

TEST_F(RoadNetworkModel, EntrancesNearTheRoadAreSplicedInQueueOrderWithOneCacheClear)
{
    RoadNetwork& network = Build("LINESTRING (0 0, 100 0)");
    // Lets the new network go through one update before the node count is taken as the baseline.
    scenes.Update();
    const std::size_t before = network.Graph()->NodeCount();
    // The three distances from the road, 0.3, 0.32 and 0.1, enclose the limit: it lies between the
    // first two. The skipped one stands in the middle to show that it doesn't stop the queue.
    network.EnqueueNodeAddition({40, 0.3f, 0});  // inserted
    network.EnqueueNodeAddition({50, 0.32f, 0}); // too far: skipped
    network.EnqueueNodeAddition({60, -0.1f, 0}); // inserted, after the first
    scenes.Update();
    EXPECT_EQ(network.PendingNodeAdditions(), 0u);
    // One clear serves the whole batch of entrances.
    EXPECT_EQ(routes.clears, 1);
    EXPECT_EQ(Count("Skipping node (50.00, 0.32, 0.00) addition."), 1);
    // Three lines although only two entrances are inserted.
    EXPECT_EQ(Count("Added graph node at "), 3);
    // The splicing runs as a work item of the path finder.
    EXPECT_EQ(network.Graph()->NodeCount(), before);
    // Only now are the edits applied; they append nodes, so the entrances follow the old nodes in
    // queue order.
    pathfinder.Tick();
    const auto& nodes = network.Graph()->Nodes();
    ASSERT_EQ(nodes.size(), before + 2);
    EXPECT_EQ(nodes[before]->Position(), (Int3{40000, 300, 0}));
    EXPECT_EQ(nodes[before + 1]->Position(), (Int3{60000, -100, 0}));
    // Each entrance joins the two nodes nearest to the piece's ends, which are no longer joined directly.
    for (std::size_t i : {before, before + 1}) {
        ASSERT_EQ(nodes[i]->ConnectionCount(), 2u);
        EXPECT_EQ(nodes[i]->Connections()[0].Node->Position(), (Int3{0, 0, 0}));
        EXPECT_EQ(nodes[i]->Connections()[1].Node->Position(), (Int3{100000, 0, 0}));
    }
    const auto path = pathfinder.FindPath(Int3{0, 0}, Int3{100000, 0});
    ASSERT_TRUE(path.Ok()) << path.Error;
    // Start, one entrance and end. A direct link between the two ends would give only two points.
    EXPECT_EQ(path.Points.size(), 3u);
    scenes.Update(); // nothing queued: no clear
    EXPECT_EQ(routes.clears, 1);
}

TEST_F(RoadNetworkModel, ClosestRoadFromTheTreeEqualsTheProjection)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(0, 100);
    std::string wkt = "MULTILINESTRING (";
    for (int l = 0; l < 40; ++l) {
        wkt += l ? ", (" : "(";
        for (int v = 0; v < 6; ++v)
            wkt += (v ? ", " : "") + std::to_string(coord(rng)) + " " + std::to_string(coord(rng));
        wkt += ")";
    }
    wkt += ")";
    RoadNetwork& network = Build(wkt + "");
    const auto geos = network.Geometry();
    for (int i = 0; i < 500; ++i) {
        // The probe is rounded to float before either lookup, so both start from the same value.
        // It ranges from -10 to 110 and so also falls outside the roads.
        const float x = float(coord(rng) * 1.2 - 10), y = float(coord(rng) * 1.2 - 10);
        const LinearLocation expected = network.LocationIndexedRoads().Project({x, y});
        const auto [road, closest] = network.FindClosestRoad(x, y);
        // A location only holds indices, so it is turned back into the end points of its piece to
        // compare with the returned road.
        const auto [a, b] = network.LocationIndexedRoads().Segment(expected);
        ASSERT_EQ(road.Coordinates(), (std::vector<Core::Coord>{a, b})) << i;
        EXPECT_EQ(closest, network.LocationIndexedRoads().ExtractPoint(expected));
        // GEOS's own projection finds a point as near.
        const auto point = Core::Geometry::MakePoint({x, y});
        // The checks above use the project's own code on both sides; this one measures the
        // distance independently.
        EXPECT_NEAR(std::hypot(closest.x - x, closest.y - y), geos.Distance(point), 1e-9);
    }
    // On a tie the lower location: the shared end of two pieces, and two parallel roads.
    RoadNetwork& ties = Build("MULTILINESTRING ((0 0, 10 0, 10 10), (0 -2, 10 -2))");
    // (12, 0) is 2 away from (10, 0), where the first piece ends and the second begins, so both
    // are equally near and the first wins.
    EXPECT_EQ(ties.FindClosestRoad(12, 0).first.Coordinates(), (std::vector<Core::Coord>{{0, 0}, {10, 0}}));
    // (5, -1) is 1 away from both the road at y = 0 and the one at y = -2.
    EXPECT_EQ(ties.FindClosestRoad(5, -1).first.Coordinates(), (std::vector<Core::Coord>{{0, 0}, {10, 0}}));
}

TEST_F(RoadNetworkModel, GraphDumpOfOneEdgeHoldsTwoLines)
{
    RoadNetwork& network = Build("LINESTRING (0 0, 10.5 0)");
    scenes.Update();
    const auto result = console.Execute("graph_dump");
    ASSERT_TRUE(result.Ok) << result.Message;
    // The graph holds a connection in each direction, so one edge is written out and back. The
    // 10.5 shows that fractions survive the graph's integer positions, which count thousandths.
    EXPECT_EQ(clipboard.GetText(), "MULTILINESTRING ((0 0, 10.5 0), (10.5 0, 0 0))");
    EXPECT_EQ(network.GraphDumpWkt(), clipboard.GetText());
}

TEST_F(RoadNetworkModel, RoadsCommandShowsOnlyOnOneAndGraphDumpGoesWithAnyNetwork)
{
    RoadNetwork& first = Build("LINESTRING (0 0, 10 0)");
    scenes.Update();
    RoadNetwork& second = Build("LINESTRING (0 0, 20 0)");
    scenes.Update();
    struct Case
    {
        const char* line;
        bool active;
    } const cases[] = {{"roads 0", false}, {"roads 1", true}, {"roads 2", false}, {"roads 1", true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(console.Execute(c.line).Ok) << c.line;
        EXPECT_EQ(second.Object().ActiveSelf(), c.active) << c.line; // the network created last
        EXPECT_TRUE(first.Object().ActiveSelf()) << c.line;
    }
    first.Object().Destroy();
    scenes.EndOfFrame();
    // The two commands have different lifetimes: graph_dump goes with the first network destroyed,
    // even while another lives, whereas roads goes only with the network it acts on.
    EXPECT_FALSE(console.Has("graph_dump"));
    EXPECT_TRUE(console.Has("roads")) << "the newer network keeps its own";
    second.Object().Destroy();
    scenes.EndOfFrame();
    EXPECT_FALSE(console.Has("roads")) << "a command whose network is gone would answer and do nothing";
}

TEST_F(RoadNetworkModel, EmptyRoadsLeaveGraphAndCurrentUnset)
{
    RoadNetwork& good = Build("LINESTRING (0 0, 10 0)");
    ASSERT_EQ(RoadNetwork::Current(), &good);
    RoadNetwork& empty = MakeNetwork();
    try {
        // Two equal coordinates make no piece, so there is no start node and the mesh step throws.
        // The exception is caught by hand to check its text, and the failed network must leave the
        // earlier one current.
        empty.Initialize(Core::Geometry::ReadWkt("MULTILINESTRING ((1 1, 1 1))"));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Graph has no start node.");
    }
    EXPECT_EQ(empty.Graph(), nullptr);
    EXPECT_EQ(RoadNetwork::Current(), &good);
    EXPECT_FALSE(pathfinder.IsPaused()); // the pause lock went with the exception
}

TEST_F(RoadNetworkModel, OneEdgeColliderPerPieceAndTheClosestNode)
{
    RoadNetwork& network = Build("MULTILINESTRING ((0 0, 10 0, 10 0, 20 0), (10 0, 10 10))");
    const auto colliders = network.Object().GetComponents<engine::EdgeCollider2D>();
    // The repeated coordinate gets no collider: two pieces from the first line and one from the
    // second.
    ASSERT_EQ(colliders.size(), 3u);
    EXPECT_EQ(colliders[0]->Points(), (std::vector<engine::Vec2>{{0, 0}, {10, 0}}));
    EXPECT_EQ(colliders[0]->EdgeRadius(), 1.0f);
    // (10, 0) is about 1.41 away and (0, 0) about 9.06, so the junction node wins.
    EXPECT_EQ(network.FindClosestNode(9, 1), (Vec3{10, 0, 0}));
    EXPECT_EQ(network.FindClosestNode(-5, 0), (Vec3{0, 0, 0}));
    EXPECT_TRUE(network.Graph()->Use2DPhysics);
}

} // namespace QMX::World

namespace QMX::World {

TEST_F(RoadNetworkModel, TemplatePutsTheNetworkOnTheRoadLayerWithItsBackground)
{
    RoadNetwork& network = RoadNetworkTemplate::Instantiate(scene.CreateObject("Region"), Services());
    EXPECT_EQ(network.Object().Name(), "RoadNetwork");
    EXPECT_EQ(network.Object().Layer(), 12);
    engine::SceneObject* background = network.Object().FindChild("RoadBackground");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(background->GetComponent<engine::MeshRenderer>()->SharedMaterial->Name, "RoadShoulder");
    EXPECT_EQ(network.Object().GetComponent<engine::MeshRenderer>()->SharedMaterial->Name, "Road");
    // Instantiate only assembles the objects; the roads arrive here. One collider for one piece
    // shows that the template brings none of its own.
    network.Initialize(Core::Geometry::ReadWkt("LINESTRING (0 0, 10 0)"));
    ASSERT_NE(network.RoadMesh(), nullptr);
    EXPECT_EQ(network.Object().GetComponents<engine::EdgeCollider2D>().size(), 1u);
}

} // namespace QMX::World
