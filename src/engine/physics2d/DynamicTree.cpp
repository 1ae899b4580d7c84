/*
 * Keeps boxes in a binary tree held in one node array: leaves carry the caller's boxes, and an
 * inner node has two children and the union of their boxes. Insert, Remove and Move go through
 * InsertLeaf and RemoveLeaf, which repair the ancestors up to the root with Balance. Links are
 * indices, so they survive growth of the array.
 */
#include "engine/physics2d/DynamicTree.hpp"

#include <algorithm>

namespace engine {

std::int32_t DynamicTree::Allocate()
{
    if (free_ == kNull) {
        nodes_.emplace_back();
        return static_cast<std::int32_t>(nodes_.size() - 1);
    }
    const std::int32_t n = free_;
    // The free list runs through parent, so the next link is read before the reset wipes it. With
    // node 5 and then node 3 freed, free_ is 3 and node 3's parent is 5.
    free_ = N(n).parent;
    N(n) = Node{};
    return n;
}

void DynamicTree::Free(std::int32_t node)
{
    N(node).parent = free_;
    N(node).height = -1;
    free_ = node;
}

std::int32_t DynamicTree::Insert(const Aabb& box, std::uint32_t payload, float margin)
{
    const std::int32_t leaf = Allocate();
    N(leaf).box = box.Grown(margin);
    N(leaf).payload = payload;
    N(leaf).height = 0;
    InsertLeaf(leaf);
    ++proxies_;
    return leaf;
}

void DynamicTree::Remove(std::int32_t proxy)
{
    RemoveLeaf(proxy);
    Free(proxy);
    --proxies_;
}

// The leaf keeps its index, so the proxy id stays valid after a move.
void DynamicTree::Move(std::int32_t proxy, const Aabb& box, float margin)
{
    if (N(proxy).box.Contains(box)) return;
    RemoveLeaf(proxy);
    N(proxy).box = box.Grown(margin);
    InsertLeaf(proxy);
}

void DynamicTree::InsertLeaf(std::int32_t leaf)
{
    if (root_ == kNull) {
        root_ = leaf;
        N(root_).parent = kNull;
        return;
    }
    // Walk down to the sibling whose union grows the surface least.
    const Aabb leafBox = N(leaf).box;
    std::int32_t index = root_;
    while (!N(index).IsLeaf()) {
        const std::int32_t c1 = N(index).child1, c2 = N(index).child2;
        const float area = N(index).box.Perimeter();
        const float combined = Aabb::Union(N(index).box, leafBox).Perimeter();
        // Stopping here is weighed against going down, where this box's growth is paid as well.
        // With perimeter 12 here and 14 combined, cost is 28 and inherit 4; a leaf child with
        // union 10 costs 14, an inner child growing from 8 to 10 costs 6, so the walk enters the
        // inner child.
        const float cost = 2 * combined;
        const float inherit = 2 * (combined - area);
        auto childCost = [&](std::int32_t c) {
            const float u = Aabb::Union(leafBox, N(c).box).Perimeter();
            return N(c).IsLeaf() ? u + inherit : (u - N(c).box.Perimeter()) + inherit;
        };
        const float cost1 = childCost(c1), cost2 = childCost(c2);
        if (cost < cost1 && cost < cost2) break;
        index = cost1 < cost2 ? c1 : c2;
    }
    const std::int32_t sibling = index;
    const std::int32_t oldParent = N(sibling).parent;
    // Allocate may reallocate nodes_, so only indices and the copied leafBox are held across this
    // call.
    const std::int32_t newParent = Allocate();
    N(newParent).parent = oldParent;
    N(newParent).box = Aabb::Union(leafBox, N(sibling).box);
    N(newParent).height = N(sibling).height + 1;
    if (oldParent != kNull) {
        if (N(oldParent).child1 == sibling)
            N(oldParent).child1 = newParent;
        else
            N(oldParent).child2 = newParent;
    } else
        root_ = newParent;
    N(newParent).child1 = sibling;
    N(newParent).child2 = leaf;
    N(sibling).parent = newParent;
    N(leaf).parent = newParent;

    for (index = N(leaf).parent; index != kNull; index = N(index).parent) {
        // A rotation puts another node in this place, so the walk goes on from the index Balance
        // returns.
        index = Balance(index);
        const std::int32_t c1 = N(index).child1, c2 = N(index).child2;
        N(index).height = 1 + std::max(N(c1).height, N(c2).height);
        N(index).box = Aabb::Union(N(c1).box, N(c2).box);
    }
}

// The sibling takes the parent's place, because an inner node must have two children. The leaf's
// own node is not freed here: Remove does that, while Move inserts it again.
void DynamicTree::RemoveLeaf(std::int32_t leaf)
{
    if (leaf == root_) {
        root_ = kNull;
        return;
    }
    const std::int32_t parent = N(leaf).parent;
    const std::int32_t grand = N(parent).parent;
    const std::int32_t sibling = N(parent).child1 == leaf ? N(parent).child2 : N(parent).child1;
    if (grand != kNull) {
        if (N(grand).child1 == parent)
            N(grand).child1 = sibling;
        else
            N(grand).child2 = sibling;
        N(sibling).parent = grand;
        Free(parent);
        for (std::int32_t index = grand; index != kNull; index = N(index).parent) {
            index = Balance(index);
            const std::int32_t c1 = N(index).child1, c2 = N(index).child2;
            N(index).box = Aabb::Union(N(c1).box, N(c2).box);
            N(index).height = 1 + std::max(N(c1).height, N(c2).height);
        }
    } else {
        root_ = sibling;
        N(sibling).parent = kNull;
        Free(parent);
    }
}

// One tree rotation where a subtree leans by more than one level.
std::int32_t DynamicTree::Balance(std::int32_t iA)
{
    Node& A = N(iA);
    if (A.IsLeaf() || A.height < 2) return iA;
    const std::int32_t iB = A.child1, iC = A.child2;
    const std::int32_t balance = N(iC).height - N(iB).height;

    // The rising child is at least two levels high, so both its children exist. With iB at height
    // 0 and iC at 2 over children of 1 and 0, iC rises and keeps the higher child while iA takes
    // the lower; iA ends at 1 and iC at 2, where iA stood at 3.
    auto rotate = [&](std::int32_t iUp, std::int32_t iStay, bool upIsChild2) {
        // iUp rises above iA; iStay is iA's other child.
        Node& up = N(iUp);
        const std::int32_t iF = up.child1, iG = up.child2;
        up.child1 = iA;
        up.parent = N(iA).parent;
        N(iA).parent = iUp;
        if (up.parent != kNull) {
            if (N(up.parent).child1 == iA)
                N(up.parent).child1 = iUp;
            else
                N(up.parent).child2 = iUp;
        } else
            root_ = iUp;
        const bool keepF = N(iF).height > N(iG).height;
        const std::int32_t iHigh = keepF ? iF : iG, iLow = keepF ? iG : iF;
        up.child2 = iHigh;
        if (upIsChild2)
            N(iA).child2 = iLow;
        else
            N(iA).child1 = iLow;
        N(iLow).parent = iA;
        N(iA).box = Aabb::Union(N(iStay).box, N(iLow).box);
        up.box = Aabb::Union(N(iA).box, N(iHigh).box);
        N(iA).height = 1 + std::max(N(iStay).height, N(iLow).height);
        up.height = 1 + std::max(N(iA).height, N(iHigh).height);
        return iUp;
    };
    if (balance > 1) return rotate(iC, iB, true);
    if (balance < -1) return rotate(iB, iC, false);
    return iA;
}

} // namespace engine
