#pragma once
/// A graph of free-standing nodes at integer positions with one-way weighted connections, and the graph
/// kinds the path finder keeps.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/pathfinding/Int3.hpp"
#include "engine/pathfinding/NodeIndex.hpp"

namespace engine {

class PointGraph;
class PointNode;

struct Connection
{
    PointNode* Node = nullptr;
    uint32_t Cost = 0;
    /// The target's slot, so a search skips a closed neighbour without touching it.
    uint32_t NodeIndex = 0;
};

/// One node: a position and, unless cleared, a list of connections to other nodes.
class PointNode
{
public:
    PointNode(PointGraph& graph, uint32_t index, Int3 position) : graph_(&graph), index_(index), position_(position) {}
    PointNode(const PointNode&) = delete;
    PointNode& operator=(const PointNode&) = delete;

    Int3 Position() const { return position_; }
    /// Moves the node; the graph's nearest-node index follows.
    void SetPosition(Int3 position);
    /// Slot in the graph's node list.
    uint32_t Index() const { return index_; }
    PointGraph& Graph() const { return *graph_; }

    /// False once the connections were cleared (or before any was added).
    bool HasConnectionList() const { return hasList_; }
    const std::vector<Connection>& Connections() const { return connections_; }
    std::size_t ConnectionCount() const { return connections_.size(); }
    bool ContainsConnection(const PointNode& target) const;

    /// A connection already in the list only gets the new cost.
    void AddConnection(PointNode& target, uint32_t cost);
    /// Deletes the entry, if any; the list may be left empty.
    void RemoveConnection(PointNode& target);
    /// Drops the whole list; with `alsoReverse` the neighbours' entries back to this node go as well.
    void ClearConnections(bool alsoReverse);

private:
    PointGraph* graph_;
    uint32_t index_;
    Int3 position_;
    bool hasList_ = false;
    std::vector<Connection> connections_;

    friend class NodeIndex;
    uint32_t indexSlot_ = UINT32_MAX;
    bool pending_ = false;
};

/// Any graph the path finder holds.
class NavGraph
{
public:
    virtual ~NavGraph() = default;
    /// Unique in the run once the path finder holds the graph (0 before), so a holder can tell a new graph
    /// at an old address from the one it knew.
    uint64_t Id() const { return id_; }

private:
    friend class Pathfinder;
    uint64_t id_ = 0;
};

/// Every connection of a graph in one array, a node's run after its neighbour's, with each target's position
/// beside it: a search walks memory in order instead of chasing each node's own list.
struct FlatGraph
{
    struct Edge
    {
        uint32_t Target = 0;
        uint32_t Cost = 0;
        Int3 At{};
    };
    /// Node slot i's connections are Edges[First[i]] .. Edges[First[i + 1]], in the node's own order.
    std::vector<uint32_t> First;
    std::vector<Edge> Edges;
};

/// Nodes in the order they were added; a removed node leaves its slot empty.
class PointGraph : public NavGraph
{
public:
    PointGraph() = default;
    PointGraph(const PointGraph&) = delete;
    PointGraph& operator=(const PointGraph&) = delete;

    PointNode& AddNode(Int3 position);
    /// Clears the node's connections both ways and empties its slot.
    void RemoveNode(PointNode& node);

    /// Slots in order; removed nodes are null.
    const std::vector<std::unique_ptr<PointNode>>& Nodes() const { return nodes_; }
    std::size_t NodeCount() const { return nodes_.size(); }
    void GetNodes(const std::function<void(PointNode&)>& visit) const;

    /// The node nearest to the position among all nodes (by 3D distance; the earlier node on a tie), or null
    /// for an empty graph.
    PointNode* GetNearest(Int3 position) const { return index_.Nearest(position); }
    /// Node positions by slot, side by side for searches (a removed node keeps its last one).
    const std::vector<Int3>& Positions() const { return positions_; }
    /// The connections side by side, rebuilt on the first call after any edit of nodes or connections.
    const FlatGraph& Flat() const;

    /// Whether the graph's own obstacle tests use 2D physics.
    bool Use2DPhysics = false;

private:
    friend class PointNode;

    std::vector<std::unique_ptr<PointNode>> nodes_;
    std::vector<Int3> positions_;
    // Refitted lazily by searches.
    mutable NodeIndex index_;
    mutable FlatGraph flat_;
    mutable bool flatValid_ = false;
};

} // namespace engine
