#include "world/roads/RoadGraph.hpp"

#include <gtest/gtest.h>

#include "HandGraph.hpp"
#include "RoadsFixture.hpp"

namespace QMX::World {
namespace {

using engine::Int3;
using engine::PointNode;

using Testing::HandGraph;

} // namespace

TEST(RoadGraph, DissolveMergesNodesAtEqualPositionsIntoTheFirst)
{
    // Two lines meeting at (10, 0): four piece ends there before merging.
    HandGraph h({{0, 0}, {10, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}}, {{0, 1}, {2, 3}, {4, 5}});
    EXPECT_EQ(h.graph.Dissolve(), 2);
    EXPECT_EQ(h.N(1).ConnectionCount(), 3u); // a crossroad with the connections of all
    for (int removed : {2, 4}) {
        EXPECT_FALSE(h.N(removed).HasConnectionList());
        EXPECT_EQ(h.N(removed).Position(), RoadGraph::RemovedNodePosition);
    }
    EXPECT_EQ(h.CostBetween(3, 1), 10000u);
    // The nearest node of the merged point is the kept one; the removed ones are never found.
    EXPECT_EQ(h.graph.GetNearest({10000, 0}), &h.N(1));
    EXPECT_EQ(h.graph.Dissolve(), 0);
}

TEST(RoadGraph, APieceShorterThanAThousandthBecomesAZeroCostSelfConnection)
{
    HandGraph h({{0, 0}, {5, 0}, {5.0002f, 0}, {9, 0}}, {{0, 1}, {1, 2}, {2, 3}});
    EXPECT_EQ(h.graph.Dissolve(), 1);
    EXPECT_TRUE(h.N(1).ContainsConnection(h.N(1)));
    EXPECT_EQ(h.CostBetween(1, 1), 0u);
}

TEST(RoadGraph, ThinningNearCrossroads)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> nodes;
        std::vector<std::pair<int, int>> edges;
        std::vector<int> passes; // taken out per pass until one takes nothing
        std::vector<std::tuple<int, int, uint32_t>> joined;
    };
    const Case cases[] = {
        // Crossroad 0; its neighbour 1 is 4 units away, 1's other neighbour 2 lies 7 units from 0.
        {"4 then 7",
         {{0, 0}, {4, 0}, {7, 0}, {20, 0}, {0, 20}, {0, -20}},
         {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {0, 5}},
         {1, 0},
         {{0, 2, 7000}}},
        // A two-way node between two crossroads is a candidate of both and goes once.
        {"between crossroads",
         {{0, 0}, {3, 0}, {6, 0}, {0, 20}, {0, -20}, {6, 20}, {6, -20}},
         {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {2, 5}, {2, 6}},
         {1, 0},
         {{0, 2, 6000}}},
        // Farther than 5 units stays.
        {"far", {{0, 0}, {6, 0}, {12, 0}, {0, 20}, {0, -20}}, {{0, 1}, {1, 2}, {0, 3}, {0, 4}}, {0}, {{0, 1, 6000}}},
        // Each unconnected piece gets its own walk.
        {"two pieces",
         {{0, 0}, {20, 0}, {100, 0}, {103, 0}, {120, 0}, {100, 20}, {100, -20}},
         {{0, 1}, {2, 3}, {3, 4}, {2, 5}, {2, 6}},
         {1, 0},
         {{2, 4, 20000}}},
    };
    for (const auto& c : cases) {
        engine::Pathfinder pf;
        auto& g = pf.AddGraph<RoadGraph>(pf);
        for (const auto& [x, y] : c.nodes)
            g.AddNode(Int3::FromVec3({x, y, 0}));
        for (const auto& [a, b] : c.edges)
            RoadGraph::Connect(*g.Nodes()[std::size_t(a)], *g.Nodes()[std::size_t(b)]);
        std::vector<int> passes;
        for (int n; (n = g.SimplifyNearCrossroads(5000)) != 0 || passes.empty() || passes.back() != 0;) {
            passes.push_back(n);
            if (n == 0) break;
        }
        EXPECT_EQ(passes, c.passes) << c.name;
        for (const auto& [a, b, cost] : c.joined) {
            const auto& from = *g.Nodes()[std::size_t(a)];
            bool found = false;
            for (const auto& conn : from.Connections())
                if (conn.Node == g.Nodes()[std::size_t(b)].get()) {
                    found = true;
                    EXPECT_EQ(conn.Cost, cost) << c.name;
                }
            EXPECT_TRUE(found) << c.name;
        }
    }
}

TEST(RoadGraph, SplicingRunsAsAWorkItemAndJoinsTheNearestNodes)
{
    // 0 - 1 - 2; the entrance is spliced "between" 0 and 2, which are not joined directly.
    HandGraph h({{0, 0}, {5, 0}, {10, 0}}, {{0, 1}, {1, 2}});
    h.graph.AddNode(engine::Vec2{7, 0.2f}, engine::Vec2{0.1f, 0}, engine::Vec2{9.9f, 0});
    EXPECT_EQ(h.graph.NodeCount(), 3u);
    h.pathfinder.Tick();
    ASSERT_EQ(h.graph.NodeCount(), 4u);
    const PointNode& n = h.N(3);
    EXPECT_EQ(n.Position(), (Int3{7000, 200, 0}));
    ASSERT_EQ(n.ConnectionCount(), 2u);
    EXPECT_EQ(n.Connections()[0].Node, &h.N(0));
    EXPECT_EQ(n.Connections()[1].Node, &h.N(2));
    EXPECT_EQ(n.Connections()[1].Cost, (Int3{3000, -200} - Int3{0, 0}).CostMagnitude());
    EXPECT_EQ(h.N(1).ConnectionCount(), 2u); // the old road stays
    // The spliced node is found nearest.
    EXPECT_EQ(h.graph.GetNearest({7100, 100}), &n);
}

class RoadGraphBuild : public Testing::RoadsFixture
{};

TEST_F(RoadGraphBuild, ASecondRegionLeavesOneRoadGraphAndOtherGraphsStay)
{
    auto& other = pathfinder.AddGraph<engine::PointGraph>();
    Build("LINESTRING (0 0, 10 0)");
    Build("LINESTRING (0 0, 20 0)");
    int roadGraphs = 0;
    for (const auto& g : pathfinder.Graphs())
        roadGraphs += dynamic_cast<RoadGraph*>(g.get()) ? 1 : 0;
    EXPECT_EQ(roadGraphs, 2); // a point graph holds the first slot, so neither road graph is replaced there
    EXPECT_EQ(pathfinder.Graphs()[0].get(), &other);
}

TEST_F(RoadGraphBuild, AnEntranceStillQueuedWhenItsRegionIsReplacedIsDropped)
{
    // A region's entrance waits as a graph edit; the region is torn down and the next one replaces its graph
    // before the path finder ran the edit. The next search must neither crash nor touch the new graph.
    RoadNetwork& first = Build("LINESTRING (0 0, 10 0)");
    first.EnqueueNodeAddition({5, 0, 0});
    scenes.Update(); // the network hands the entrance to its graph as a work item
    ASSERT_EQ(pathfinder.PendingWorkItems(), 1u);
    first.Object().Destroy();
    scenes.EndOfFrame();
    RoadNetwork& second = Build("LINESTRING (0 0, 20 0)");
    const std::size_t nodes = second.Graph()->NodeCount();
    const engine::PathResult path = pathfinder.FindPath(Int3{0, 0, 0}, Int3{20000, 0, 0});
    EXPECT_TRUE(path.Ok()) << path.Error;
    EXPECT_EQ(pathfinder.PendingWorkItems(), 0u);
    EXPECT_EQ(second.Graph()->NodeCount(), nodes);
}

TEST_F(RoadGraphBuild, BuildingLogsItsSteps)
{
    RoadNetwork& first = Build("MULTILINESTRING ((0 0, 10 0, 14 0, 30 0), (10 0, 10 20), (10 0, 10 -20))");
    RoadNetwork& second = Build("LINESTRING (0 0, 20 0)");
    int roadGraphs = 0;
    for (const auto& g : pathfinder.Graphs())
        roadGraphs += dynamic_cast<RoadGraph*>(g.get()) ? 1 : 0;
    EXPECT_EQ(roadGraphs, 1);
    EXPECT_EQ(pathfinder.Graphs()[0].get(), second.Graph());
    EXPECT_EQ(first.Graph(), nullptr); // replaced
    EXPECT_EQ(RoadNetwork::Current(), &second);
    EXPECT_EQ(Count("Adding graph to pathfinder, total graphs: 1"), 2);
    EXPECT_EQ(Count("Building road graph done in "), 2);
    EXPECT_EQ(Count("Road graph dissolved in "), 2);
    EXPECT_EQ(Count("4 nodes were removed."), 1); // four piece ends at the crossroad, one at the bend
    EXPECT_EQ(Count("Road graph simplified in "), 2);
    EXPECT_EQ(Count("Building road mesh from graph in "), 2);
}

} // namespace QMX::World
