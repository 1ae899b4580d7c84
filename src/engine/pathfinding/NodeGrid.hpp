#pragma once
/// The nearest-node index of a point graph: nodes bucketed in square cells of the x-y plane.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/pathfinding/Int3.hpp"

namespace engine {

class PointNode;

class NodeGrid
{
public:
    /// Cell side in thousandths; a power of two.
    static constexpr int CellShift = 11;

    void Add(PointNode& node);
    void Remove(PointNode& node, Int3 position);
    void Move(PointNode& node, Int3 from);

    /// Nearest by 3D distance; the lower node index on a tie.
    PointNode* Nearest(Int3 position) const;

private:
    static int64_t Key(int32_t cx, int32_t cy) { return (int64_t(cx) << 32) ^ int64_t(uint32_t(cy)); }
    static int32_t CellOf(int32_t v) { return v >> CellShift; }

    std::unordered_map<int64_t, std::vector<PointNode*>> cells_;
    std::size_t count_ = 0;
    // Cells that ever held a node, so a search knows when it has looked everywhere.
    int32_t minCx_ = 0, maxCx_ = -1, minCy_ = 0, maxCy_ = -1;
};

} // namespace engine
