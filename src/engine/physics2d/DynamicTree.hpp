#pragma once
/// Bounding-volume tree of fattened boxes: cheap to move things in, fast to ask what touches a box.

#include <cstdint>
#include <vector>

#include "engine/physics2d/Aabb.hpp"

namespace engine {

class DynamicTree
{
public:
    static constexpr std::int32_t kNull = -1;

    /// Adds a box; returns the proxy id. `margin` fattens it so small moves need no update.
    std::int32_t Insert(const Aabb& box, std::uint32_t payload, float margin);
    void Remove(std::int32_t proxy);
    /// Moves a proxy; touches the tree only when the box leaves its fattened box.
    void Move(std::int32_t proxy, const Aabb& box, float margin);

    std::uint32_t Payload(std::int32_t proxy) const { return nodes_[static_cast<std::size_t>(proxy)].payload; }
    const Aabb& FatBox(std::int32_t proxy) const { return nodes_[static_cast<std::size_t>(proxy)].box; }

    /// Calls visit(payload) for every proxy whose fattened box overlaps `box`; visit returns false to stop.
    template <class Visit> void Query(const Aabb& box, Visit&& visit) const
    {
        if (root_ == kNull) return;
        stack_.clear();
        stack_.push_back(root_);
        while (!stack_.empty()) {
            const Node& n = nodes_[static_cast<std::size_t>(stack_.back())];
            stack_.pop_back();
            if (!n.box.Overlaps(box)) continue;
            if (n.IsLeaf()) {
                if (!visit(n.payload)) return;
            } else {
                stack_.push_back(n.child1);
                stack_.push_back(n.child2);
            }
        }
    }

    int Height() const { return root_ == kNull ? 0 : nodes_[static_cast<std::size_t>(root_)].height; }
    std::size_t ProxyCount() const { return proxies_; }

private:
    struct Node
    {
        Aabb box;
        std::int32_t parent = kNull; // also the next free node
        std::int32_t child1 = kNull, child2 = kNull;
        std::int32_t height = -1; // -1 free, 0 leaf
        std::uint32_t payload = 0;
        bool IsLeaf() const { return child1 == kNull; }
    };

    std::int32_t Allocate();
    void Free(std::int32_t node);
    void InsertLeaf(std::int32_t leaf);
    void RemoveLeaf(std::int32_t leaf);
    std::int32_t Balance(std::int32_t a);
    Node& N(std::int32_t i) { return nodes_[static_cast<std::size_t>(i)]; }

    std::vector<Node> nodes_;
    std::int32_t root_ = kNull;
    std::int32_t free_ = kNull;
    std::size_t proxies_ = 0;
    mutable std::vector<std::int32_t> stack_;
};

} // namespace engine
