#pragma once
/// The nearest-node index of a point graph: a k-d tree over the x-y positions, built lazily, with nodes
/// added or moved since the last build kept beside it until there are enough to build again.

#include <cstdint>
#include <vector>

#include "engine/pathfinding/Int3.hpp"

namespace engine {

class PointNode;

class NodeIndex
{
public:
    void Add(PointNode& node);
    void Remove(PointNode& node);
    /// After the node's position changed.
    void Move(PointNode& node);

    /// Nearest by 3D distance; the lower node index on a tie.
    PointNode* Nearest(Int3 position);

private:
    struct Item
    {
        int32_t x, y, z;
        uint32_t index;
        PointNode* node;
    };

    void Rebuild();
    void Build(std::size_t lo, std::size_t hi, int axis);
    void Search(std::size_t lo, std::size_t hi, int axis, Int3 q, const Item*& best, int64_t& bestD) const;
    void Detach(PointNode& node);

    std::vector<Item> tree_;
    std::vector<char> live_;          // per tree slot: the node is still there, at that position
    std::vector<PointNode*> pending_; // added or moved since the build
    std::size_t liveInTree_ = 0;
};

} // namespace engine
