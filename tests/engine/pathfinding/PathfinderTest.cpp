/*
 * Checks a point graph and the path finder that searches it, from single connections up to whole
 * searches, pauses and queued edits. Expected results come from small hand-made graphs or from
 * slower reference code: a linear scan for the nearest node and Dijkstra for the best cost. Random
 * tests use fixed seeds, so a failure can be repeated. Several tests interleave edits and
 * searches, because a lookup has to reflect the graph as it stands at that moment.
 */
#include "engine/pathfinding/Pathfinder.hpp"

#include <limits>
#include <queue>
#include <random>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Joins two nodes both ways by adding a connection at each end. The cost is taken from the
// positions at the time of the call: (0,0) and (3000,4000) give 5000.
void Link(PointNode& a, PointNode& b)
{
    const uint32_t cost = (a.Position() - b.Position()).CostMagnitude();
    a.AddConnection(b, cost);
    b.AddConnection(a, cost);
}

/// Plain Dijkstra over the same graph, for the optimal cost.
uint64_t DijkstraCost(const PointGraph& graph, const PointNode& start, const PointNode& end)
{
    // The maximum value marks a node not reached yet. It is returned as it is for an unreachable
    // end, and callers compare against it.
    std::vector<uint64_t> dist(graph.NodeCount(), std::numeric_limits<uint64_t>::max());
    using Item = std::pair<uint64_t, uint32_t>;
    // std::greater turns the queue into a min-heap; pairs compare by cost first and by node index
    // on a tie.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[start.Index()] = 0;
    open.push({0, start.Index()});
    while (!open.empty()) {
        const auto [d, v] = open.top();
        open.pop();
        // Entries are not updated in place: a cheaper way to a node pushes a second entry. The
        // older one comes out later with a cost above dist and is skipped here.
        if (d != dist[v]) continue;
        for (const auto& c : graph.Nodes()[v]->Connections())
            if (d + c.Cost < dist[c.Node->Index()]) {
                dist[c.Node->Index()] = d + c.Cost;
                open.push({d + c.Cost, c.Node->Index()});
            }
    }
    return dist[end.Index()];
}

} // namespace

TEST(PointNode, ConnectionOperations)
{
    PointGraph g;
    PointNode& a = g.AddNode({0, 0});
    PointNode& b = g.AddNode({1000, 0});
    PointNode& c = g.AddNode({0, 1000});
    EXPECT_FALSE(a.HasConnectionList());

    a.AddConnection(b, 5);
    a.AddConnection(b, 7); // only replaces the cost
    ASSERT_EQ(a.ConnectionCount(), 1u);
    EXPECT_EQ(a.Connections()[0].Cost, 7u);

    a.RemoveConnection(b);
    EXPECT_TRUE(a.HasConnectionList()); // an empty list is still a list
    EXPECT_EQ(a.ConnectionCount(), 0u);
    a.RemoveConnection(c); // absent: nothing happens

    Link(a, b);
    Link(a, c);
    // Passing true also takes away the connections that b and c hold back to a. Unlike removing
    // them one by one, it leaves a with no list at all.
    a.ClearConnections(true);
    EXPECT_FALSE(a.HasConnectionList());
    EXPECT_EQ(b.ConnectionCount(), 0u);
    EXPECT_EQ(c.ConnectionCount(), 0u);
}

TEST(PointGraph, NearestNodeFollowsAddedMovedAndRemovedNodes)
{
    PointGraph g;
    EXPECT_EQ(g.GetNearest({0, 0}), nullptr);
    PointNode& a = g.AddNode({0, 0});
    PointNode& b = g.AddNode({10000, 0});
    PointNode& tie = g.AddNode({-10000, 0});
    struct Case
    {
        Int3 query;
        const PointNode* expected;
    } const cases[] = {
        {{100, 100}, &a},
        {{9000, 0}, &b},
        {{5000, 0}, &a},              // equally far from a and b: the earlier node
        {{-5000, 0}, &a},             // equally far from a and tie: the earlier node
        {{5'000'000, 5'000'000}, &b}, // far outside every cell
        {{-20000, 0, 0}, &tie},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.GetNearest(c.query), c.expected) << c.query.x << "," << c.query.y;

    // With a out of reach, (100,100) is 9900 along x from b and 10100 from tie, so b wins;
    // (-100,0) turns that round.
    a.SetPosition({1'000'000, 1'000'000, 1'000'000}); // moved far off the plane
    EXPECT_EQ(g.GetNearest({100, 100}), &b);
    EXPECT_EQ(g.GetNearest({-100, 0}), &tie);
    g.RemoveNode(tie);
    EXPECT_EQ(g.Nodes()[2], nullptr); // the slot stays
    EXPECT_EQ(g.GetNearest({-100, 0}), &b);
}

TEST(PointGraph, SearchesReadPositionsAndTargetsThatFollowTheNodes)
{
    // The side-by-side positions and the connections' target slots are what the path finder reads.
    PointGraph g;
    PointNode& a = g.AddNode({0, 0});
    PointNode& b = g.AddNode({10000, 0});
    PointNode& c = g.AddNode({0, 5000});
    a.AddConnection(b, 10000);
    a.AddConnection(c, 5000);
    // Moved after the connection was made: the position array must show the new place while the
    // connection's slot index still leads to b.
    b.SetPosition({20000, 0});
    ASSERT_EQ(a.Connections().size(), 2u);
    EXPECT_EQ(a.Connections()[0].NodeIndex, b.Index());
    EXPECT_EQ(a.Connections()[1].NodeIndex, c.Index());
    g.RemoveNode(c);
    EXPECT_EQ(g.Positions(), (std::vector<Int3>{{0, 0}, {20000, 0}, {0, 5000}})) << "a removed node keeps its last";
    a.AddConnection(b, 20000); // a new cost for the same target
    EXPECT_EQ(a.Connections()[0].NodeIndex, 1u);
    EXPECT_EQ(a.Connections()[0].Cost, 20000u);
}

TEST(PointGraph, NearestNodeMatchesAScanOnRandomNodes)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(-50000, 50000);
    PointGraph g;
    for (int i = 0; i < 2000; ++i)
        g.AddNode({coord(rng), coord(rng)});
    // Moves the first 300 nodes before any search has run, so the first lookup already has to work
    // from changed positions.
    for (int i = 0; i < 300; ++i)
        g.Nodes()[std::size_t(i)]->SetPosition({coord(rng), coord(rng)});
    std::uniform_int_distribution<std::size_t> pick(0, 1999);
    for (int i = 0; i < 1500; ++i) {
        // Edits between searches: moves, removals, additions, some onto a grid that makes exact ties.
        if (i % 3 == 0)
            if (const auto& n = g.Nodes()[pick(rng)])
                n->SetPosition({coord(rng) / 1000 * 1000, coord(rng) / 1000 * 1000});
        if (i % 50 == 7)
            if (const auto& n = g.Nodes()[pick(rng)]) g.RemoveNode(*n);
        if (i % 10 == 5) g.AddNode({coord(rng), coord(rng)});
        // Odd rounds query up to twice as far out as the nodes can lie. Even rounds take a point
        // such as (12500, 0), midway between grid nodes at 12000 and 13000, to bring about ties.
        const Int3 q = i % 2 ? Int3{coord(rng) * 2, coord(rng) * 2} : Int3{coord(rng) / 1000 * 1000 + 500, 0};
        const PointNode* expected = nullptr;
        for (const auto& n : g.Nodes()) {
            // Removed nodes leave null slots behind, which the scan has to step over.
            if (!n) continue;
            // Needs 64 bits: a difference of 100000 on one axis alone squares to 10,000,000,000.
            const int64_t d = (n->Position() - q).SqrMagnitude();
            // The strict comparison keeps the earlier slot on a tie, which is the rule GetNearest
            // is held to.
            if (!expected || d < (expected->Position() - q).SqrMagnitude()) expected = n.get();
        }
        ASSERT_EQ(g.GetNearest(q), expected) << i;
    }
}

TEST(Pathfinder, GraphSlotsAreReusedAfterRemoval)
{
    Pathfinder pf;
    auto& first = pf.AddGraph<PointGraph>();
    auto& second = pf.AddGraph<PointGraph>();
    // Leaves a null in slot 0 rather than shifting the list, so second keeps index 1. The next
    // graph added fills the gap.
    pf.RemoveGraph(first);
    ASSERT_EQ(pf.Graphs().size(), 2u);
    EXPECT_EQ(pf.Graphs()[0], nullptr);
    auto& third = pf.AddGraph<PointGraph>();
    EXPECT_EQ(pf.Graphs()[0].get(), &third);
    EXPECT_EQ(pf.Graphs()[1].get(), &second);
}

TEST(Pathfinder, AStarStaysWithinOneCostPerEdgeOfDijkstraOnRandomGraphs)
{
    std::mt19937 rng(42);
    for (int round = 0; round < 20; ++round) {
        Pathfinder pf;
        auto& g = pf.AddGraph<PointGraph>();
        std::uniform_int_distribution<int32_t> coord(0, 100000);
        const int count = 300;
        for (int i = 0; i < count; ++i)
            g.AddNode({coord(rng), coord(rng)});
        std::uniform_int_distribution<int> pick(0, count - 1);
        // 600 random two-way links over 300 nodes can leave some nodes apart from the rest, so
        // searches without a way may come up too.
        for (int i = 0; i < count * 2; ++i) {
            PointNode& a = *g.Nodes()[std::size_t(pick(rng))];
            PointNode& b = *g.Nodes()[std::size_t(pick(rng))];
            if (&a != &b) Link(a, b);
        }
        for (int q = 0; q < 20; ++q) {
            const PointNode& s = *g.Nodes()[std::size_t(pick(rng))];
            const PointNode& e = *g.Nodes()[std::size_t(pick(rng))];
            const uint64_t best = DijkstraCost(g, s, e);
            const PathResult r = pf.FindPath(s, e);
            // Dijkstra never reached the end, so the path finder has to report failure as well;
            // there is no path to compare.
            if (best == std::numeric_limits<uint64_t>::max()) {
                EXPECT_FALSE(r.Ok());
                continue;
            }
            ASSERT_TRUE(r.Ok()) << r.Error;
            EXPECT_EQ(r.Points.front(), s.Position());
            EXPECT_EQ(r.Points.back(), e.Position());
            // The path's cost is its edges' costs, and above the optimum by at most one per edge.
            uint64_t sum = 0;
            for (std::size_t i = 1; i < r.Points.size(); ++i)
                sum += (r.Points[i] - r.Points[i - 1]).CostMagnitude();
            EXPECT_EQ(sum, r.TotalCost);
            EXPECT_GE(r.TotalCost, best);
            // A path of 5 points has 4 edges and may cost up to 4 more than Dijkstra's result.
            EXPECT_LE(r.TotalCost, best + (r.Points.size() - 1));
        }
    }
}

TEST(Pathfinder, PathByPositionsAndErrors)
{
    Pathfinder pf;
    // Without a graph there is no nearest node to start from: the search returns a failed result.
    EXPECT_FALSE(pf.FindPath(Int3{0, 0}, Int3{1, 1}).Ok());
    auto& g = pf.AddGraph<PointGraph>();
    PointNode& a = g.AddNode({0, 0});
    PointNode& b = g.AddNode({3000, 4000});
    PointNode& island = g.AddNode({90000, 0});
    a.AddConnection(a, 0); // a self-connection is ignored
    Link(a, b);
    // Both positions are first matched to their nearest nodes, a and b. The path therefore holds
    // the node positions, not the queried ones, and costs 5000 for the 3000 by 4000 step.
    const PathResult r = pf.FindPath(Int3{10, 10}, Int3{3100, 4100});
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.TotalCost, 5000u);
    EXPECT_EQ(r.Points, (std::vector<Int3>{a.Position(), b.Position()}));
    EXPECT_FALSE(pf.FindPath(a, island).Ok());
    {
        // The pause lasts as long as this lock lives. A search made meanwhile fails at once with a
        // message instead of waiting.
        auto lock = pf.PausePathfinding();
        EXPECT_TRUE(pf.IsPaused());
        EXPECT_EQ(pf.FindPath(a, b).Error, "Path finding is paused.");
    }
    EXPECT_TRUE(pf.FindPath(a, b).Ok());
}

TEST(Pathfinder, ASearchSeesEveryEditMadeSinceTheLastOne)
{
    // Searches read a side-by-side copy of the connections; each kind of edit between two searches shows.
    Pathfinder pf;
    auto& g = pf.AddGraph<PointGraph>();
    PointNode& a = g.AddNode({0, 0});
    PointNode& b = g.AddNode({10000, 0});
    PointNode& c = g.AddNode({20000, 0});
    Link(a, b);
    Link(b, c);
    // Searches once before the edits, so that they meet a copy already made. The way over b costs
    // 10000 + 10000.
    ASSERT_EQ(pf.FindPath(a, c).TotalCost, 20000u);
    a.AddConnection(c, 15000);
    EXPECT_EQ(pf.FindPath(a, c).Points, (std::vector<Int3>{a.Position(), c.Position()})) << "a new connection";
    // At 15000 the direct connection beat the 20000 over b; at 30000 it loses, so the old route
    // has to come back.
    a.AddConnection(c, 30000);
    EXPECT_EQ(pf.FindPath(a, c).TotalCost, 20000u) << "a connection's new cost";
    // Cuts both ways into c. The connection from c to b is still there, but it leads out of c and
    // can't help to reach it.
    a.RemoveConnection(c);
    b.RemoveConnection(c);
    EXPECT_FALSE(pf.FindPath(a, c).Ok()) << "removed connections";
    PointNode& d = g.AddNode({20000, 100});
    Link(b, d);
    Link(d, c);
    EXPECT_EQ(pf.FindPath(a, c).Points, (std::vector<Int3>{a.Position(), b.Position(), d.Position(), c.Position()}))
        << "a new node";
    d.SetPosition({20000, 200});
    EXPECT_EQ(pf.FindPath(a, c).Points[2], (Int3{20000, 200})) << "a moved node";
    // d was the only link between b and c, so taking it out must also end the connections that
    // lead to it.
    g.RemoveNode(d);
    EXPECT_FALSE(pf.FindPath(a, c).Ok()) << "a removed node";
    // Called on b, yet the connection that matters here is the one from a to b, which the true
    // argument removes too.
    b.ClearConnections(true);
    EXPECT_FALSE(pf.FindPath(a, b).Ok()) << "cleared connections";
}

TEST(Pathfinder, WorkItemsRunInOrderBetweenSearchesAndWaitWhilePaused)
{
    Pathfinder pf;
    auto& g = pf.AddGraph<PointGraph>();
    PointNode& a = g.AddNode({0, 0});
    PointNode& b = g.AddNode({1000, 0});
    std::vector<int> ran;
    // Taken before the items are queued, so the Tick below finds work but must leave it alone.
    auto lock = pf.PausePathfinding();
    pf.AddWorkItem([&] {
        ran.push_back(1);
        // Joins the end of the queue while the first item runs. The second item is already
        // waiting, hence the order 1, 2, 3.
        pf.AddWorkItem([&] { ran.push_back(3); }); // queued by an item: the same flush runs it
    });
    pf.AddWorkItem([&] {
        ran.push_back(2);
        Link(a, b);
    });
    pf.Tick();
    EXPECT_TRUE(ran.empty());
    // Ends the pause by hand instead of at the end of the scope; the search below needs it gone.
    lock.Release();
    // A search first runs the pending edits, so it sees the linked graph.
    const PathResult r = pf.FindPath(Int3{0, 0}, Int3{1000, 0});
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.TotalCost, 1000u);
    EXPECT_EQ(pf.PendingWorkItems(), 0u);
}

} // namespace engine

#include "engine/di/Container.hpp"
#include "engine/pathfinding/PathfinderInstaller.hpp"

namespace engine {

// The test never ticks the path finder itself: the container's Tick has to reach it through what
// Install registered.
TEST(PathfinderInstaller, TheContainersTickRunsQueuedEdits)
{
    Container c;
    PathfinderInstaller::Install(c);
    c.Initialize();
    Pathfinder& pf = c.Get<Pathfinder>();
    int ran = 0;
    pf.AddWorkItem([&] { ++ran; });
    c.Tick();
    EXPECT_EQ(ran, 1);
}

} // namespace engine
