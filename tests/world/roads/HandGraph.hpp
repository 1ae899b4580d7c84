#pragma once

/// A road graph built by hand for tests: nodes at unit positions, edges by node index.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "engine/pathfinding/Pathfinder.hpp"
#include "world/roads/RoadGraph.hpp"

namespace QMX::World::Testing {

struct HandGraph
{
    engine::Pathfinder pathfinder;
    RoadGraph& graph = pathfinder.AddGraph<RoadGraph>(pathfinder);

    HandGraph(std::initializer_list<std::pair<float, float>> nodes, std::initializer_list<std::pair<int, int>> edges)
    {
        for (const auto& [x, y] : nodes)
            graph.AddNode(engine::Int3::FromVec3({x, y, 0}));
        for (const auto& [a, b] : edges)
            RoadGraph::Connect(N(a), N(b));
    }
    engine::PointNode& N(int i) const { return *graph.Nodes()[std::size_t(i)]; }
    /// The cost of the connection from a to b; 0 when there is none.
    uint32_t CostBetween(int a, int b) const
    {
        for (const auto& c : N(a).Connections())
            if (c.Node == &N(b)) return c.Cost;
        return 0;
    }
};

} // namespace QMX::World::Testing
