#pragma once
/// The nearest-node index of a point graph: nodes bucketed in square cells of the x-y plane, the cell side
/// fitted to the nodes' spread whenever their count has doubled.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/pathfinding/Int3.hpp"

namespace engine {

class PointNode;

class NodeGrid
{
public:
    void Add(PointNode& node);
    void Remove(PointNode& node, Int3 position);
    void Move(PointNode& node, Int3 from);

    /// Nearest by 3D distance; the lower node index on a tie.
    PointNode* Nearest(Int3 position);

    /// Cell side in thousandths, as a power of two.
    int CellShift() const { return shift_; }

private:
    static int64_t Key(int32_t cx, int32_t cy) { return (int64_t(cx) << 32) ^ int64_t(uint32_t(cy)); }
    int32_t CellOf(int32_t v) const { return v >> shift_; }
    void Insert(PointNode& node);
    /// Re-buckets every node with a side of about two nodes' share of the spread.
    void Refit();

    std::unordered_map<int64_t, std::vector<PointNode*>> cells_;
    std::size_t count_ = 0;
    std::size_t fittedCount_ = 0;
    int shift_ = 11;
    // Cells that ever held a node, so a search knows when it has looked everywhere.
    int32_t minCx_ = 0, maxCx_ = -1, minCy_ = 0, maxCy_ = -1;
};

} // namespace engine
