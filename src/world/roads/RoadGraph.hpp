#pragma once
/// The graph cars find their routes on: one node per road-piece end, merged where positions meet, thinned
/// near crossroads, with entrances spliced in as path-finder work items.

#include <memory>

#include "engine/math/Vector.hpp"
#include "engine/pathfinding/Pathfinder.hpp"

namespace QMX::World {

class RoadGraph final : public engine::PointGraph
{
public:
    /// Where a node taken out of the road is parked: 1000 units off on every axis, so no search on the map
    /// plane finds it nearest. Its slot stays in the node list.
    static constexpr engine::Int3 RemovedNodePosition{1000000, 1000000, 1000000};

    explicit RoadGraph(engine::Pathfinder& pathfinder) : pathfinder_(pathfinder) {}

    using engine::PointGraph::AddNode;

    /// Merges nodes at equal positions into the first of them; returns how many were taken out.
    int Dissolve();
    /// One pass that joins crossroads past their near two-way neighbours (cost at most `minCost`); returns
    /// how many nodes it took out.
    int SimplifyNearCrossroads(int minCost);
    /// Queues splicing a node at `nodeLoc` into the road between the nodes nearest to `a` and `b`; dropped when
    /// the graph is gone before the path finder runs it.
    void AddNode(engine::Vec2 nodeLoc, engine::Vec2 a, engine::Vec2 b);

    /// Links two nodes both ways with the truncated distance between them.
    static void Connect(engine::PointNode& a, engine::PointNode& b);

private:
    void TakeOut(engine::PointNode& node);

    engine::Pathfinder& pathfinder_;
    /// Queued edits hold it weakly: a graph removed (a region torn down or replaced) leaves no edit behind that
    /// would reach into freed nodes.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace QMX::World
