/*
 * Keeps the owning slots, the positions by slot, the nearest-node index and the flat edge array in
 * step as nodes change. Edits only mark the flat array stale, and Flat rebuilds it when next
 * asked. Slot numbers tie these together and are not reused: AddNode appends and RemoveNode leaves
 * a gap.
 */
#include "engine/pathfinding/PointGraph.hpp"

#include <algorithm>

namespace engine {

void PointNode::SetPosition(Int3 position)
{
    position_ = position;
    graph_->positions_[index_] = position;
    // Edges hold a copy of the target's position, so a move makes them stale; connection costs
    // stay as they were.
    graph_->flatValid_ = false;
    graph_->index_.Move(*this);
}

bool PointNode::ContainsConnection(const PointNode& target) const
{
    return std::any_of(connections_.begin(), connections_.end(),
                       [&](const Connection& c) { return c.Node == &target; });
}

void PointNode::AddConnection(PointNode& target, uint32_t cost)
{
    hasList_ = true;
    graph_->flatValid_ = false;
    for (auto& c : connections_)
        if (c.Node == &target) {
            c.Cost = cost;
            return;
        }
    connections_.push_back({&target, cost, target.Index()});
}

void PointNode::RemoveConnection(PointNode& target)
{
    const auto at =
        std::find_if(connections_.begin(), connections_.end(), [&](const Connection& c) { return c.Node == &target; });
    if (at != connections_.end()) connections_.erase(at);
    graph_->flatValid_ = false;
}

void PointNode::ClearConnections(bool alsoReverse)
{
    // A self-connection is skipped, because removing it here would erase from the list being
    // walked.
    if (alsoReverse)
        for (const auto& c : connections_)
            if (c.Node != this) c.Node->RemoveConnection(*this);
    connections_.clear();
    connections_.shrink_to_fit();
    hasList_ = false;
    graph_->flatValid_ = false;
}

PointNode& PointGraph::AddNode(Int3 position)
{
    auto node = std::make_unique<PointNode>(*this, static_cast<uint32_t>(nodes_.size()), position);
    PointNode& ref = *node;
    nodes_.push_back(std::move(node));
    positions_.push_back(position);
    index_.Add(ref);
    flatValid_ = false;
    return ref;
}

void PointGraph::RemoveNode(PointNode& node)
{
    node.ClearConnections(true);
    // Must come before the reset, as the index still reads the node's slot and pending flag.
    index_.Remove(node);
    nodes_.at(node.Index()).reset();
    flatValid_ = false;
}

// Slots with 2, 0 and 3 connections give First = 0, 2, 2, 5, so a removed node simply has an empty
// run.
const FlatGraph& PointGraph::Flat() const
{
    if (flatValid_) return flat_;
    flat_.First.assign(nodes_.size() + 1, 0);
    flat_.Edges.clear();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        flat_.First[i] = static_cast<uint32_t>(flat_.Edges.size());
        if (nodes_[i])
            for (const Connection& c : nodes_[i]->Connections())
                flat_.Edges.push_back({c.NodeIndex, c.Cost, positions_[c.NodeIndex]});
    }
    flat_.First[nodes_.size()] = static_cast<uint32_t>(flat_.Edges.size());
    flatValid_ = true;
    return flat_;
}

// The callback must not add nodes, since growing nodes_ could invalidate the walk.
void PointGraph::GetNodes(const std::function<void(PointNode&)>& visit) const
{
    for (const auto& n : nodes_)
        if (n) visit(*n);
}

} // namespace engine
