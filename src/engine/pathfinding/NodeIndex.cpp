/*
 * Answers nearest-node queries from two places: a k-d tree laid out as one array and a pending
 * list that is scanned in full. Add and Move only put nodes on the pending list, and Nearest
 * merges both sources, folding the list into a fresh tree once it has grown too long. A node is
 * live in the tree or pending, not both. The array holds no links, so Build and Search must agree
 * on midpoint, leaf size and alternating axis.
 */
#include "engine/pathfinding/NodeIndex.hpp"

#include <algorithm>
#include <limits>

#include "engine/pathfinding/PointGraph.hpp"

namespace engine {

namespace {

constexpr uint32_t NotInTree = std::numeric_limits<uint32_t>::max();
// Ranges this small are scanned, not split.
constexpr std::size_t LeafSize = 8;

bool Better(int64_t d, uint32_t index, int64_t bestD, uint32_t bestIndex)
{
    return d < bestD || (d == bestD && index < bestIndex);
}

} // namespace

// The item stays in the array with its old coordinates, since Search still uses it as a split
// point; only its live flag goes.
void NodeIndex::Detach(PointNode& node)
{
    if (node.indexSlot_ != NotInTree) {
        live_[node.indexSlot_] = 0;
        --liveInTree_;
        node.indexSlot_ = NotInTree;
    }
}

// For nodes the index does not hold yet: the slot is overwritten without Detach, so an earlier
// tree entry would stay live.
void NodeIndex::Add(PointNode& node)
{
    node.indexSlot_ = NotInTree;
    node.pending_ = true;
    pending_.push_back(&node);
}

void NodeIndex::Move(PointNode& node)
{
    Detach(node);
    // A node already waiting needs nothing more, because its position is read at query or rebuild
    // time.
    if (!node.pending_) {
        node.pending_ = true;
        pending_.push_back(&node);
    }
}

void NodeIndex::Remove(PointNode& node)
{
    Detach(node);
    if (node.pending_) {
        pending_.erase(std::find(pending_.begin(), pending_.end(), &node));
        node.pending_ = false;
    }
    // The tree may still name the node in a dead slot: drop the pointer before the node goes.
    for (auto& item : tree_)
        if (item.node == &node) item.node = nullptr;
}

void NodeIndex::Rebuild()
{
    std::vector<Item> items;
    items.reserve(liveInTree_ + pending_.size());
    // live_ follows the old slot order, so the survivors are picked before Build reorders
    // anything.
    for (std::size_t i = 0; i < tree_.size(); ++i)
        if (live_[i]) items.push_back(tree_[i]);
    for (PointNode* n : pending_) {
        const Int3 p = n->Position();
        items.push_back({p.x, p.y, p.z, n->Index(), n});
        n->pending_ = false;
    }
    pending_.clear();
    tree_ = std::move(items);
    Build(0, tree_.size(), 0);
    live_.assign(tree_.size(), 1);
    liveInTree_ = tree_.size();
    for (std::size_t i = 0; i < tree_.size(); ++i)
        tree_[i].node->indexSlot_ = uint32_t(i);
}

// The median item goes to the middle and belongs to neither half. Twenty items split at slot 10
// into [0, 10) and [11, 20), which split by the other axis at 5 and 15.
void NodeIndex::Build(std::size_t lo, std::size_t hi, int axis)
{
    if (hi - lo <= LeafSize) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    std::nth_element(tree_.begin() + std::ptrdiff_t(lo), tree_.begin() + std::ptrdiff_t(mid),
                     tree_.begin() + std::ptrdiff_t(hi),
                     [axis](const Item& a, const Item& b) { return axis ? a.y < b.y : a.x < b.x; });
    Build(lo, mid, axis ^ 1);
    Build(mid + 1, hi, axis ^ 1);
}

void NodeIndex::Search(std::size_t lo, std::size_t hi, int axis, Int3 q, const Item*& best, int64_t& bestD) const
{
    while (lo < hi) {
        if (hi - lo <= LeafSize) {
            for (std::size_t i = lo; i < hi; ++i) {
                const Item& item = tree_[i];
                if (!live_[i]) continue;
                const int64_t dx = int64_t(item.x) - q.x, dy = int64_t(item.y) - q.y, dz = int64_t(item.z) - q.z;
                const int64_t d = dx * dx + dy * dy + dz * dz;
                if (!best || Better(d, item.index, bestD, best->index)) {
                    best = &item;
                    bestD = d;
                }
            }
            return;
        }
        const std::size_t mid = lo + (hi - lo) / 2;
        const Item& item = tree_[mid];
        if (live_[mid]) {
            const int64_t dx = int64_t(item.x) - q.x, dy = int64_t(item.y) - q.y, dz = int64_t(item.z) - q.z;
            const int64_t d = dx * dx + dy * dy + dz * dz;
            if (!best || Better(d, item.index, bestD, best->index)) {
                best = &item;
                bestD = d;
            }
        }
        // Items across the split are at least |diff| away: with diff -3 the high side is skipped
        // at bestD 8, as 9 > 8, but still searched at bestD 9.
        const int64_t diff = axis ? int64_t(q.y) - item.y : int64_t(q.x) - item.x;
        const bool lowFirst = diff < 0;
        // The near side now, the far side only if it can hold something as near (a tie may win on index).
        if (lowFirst) {
            Search(lo, mid, axis ^ 1, q, best, bestD);
            if (best && diff * diff > bestD) return;
            lo = mid + 1;
        } else {
            Search(mid + 1, hi, axis ^ 1, q, best, bestD);
            if (best && diff * diff > bestD) return;
            hi = mid;
        }
        axis ^= 1;
    }
}

// Not const, since a query may rebuild. From an empty tree the first build comes at 35 waiting
// nodes, as 35 > 32 + 35 / 16 = 34.
PointNode* NodeIndex::Nearest(Int3 q)
{
    // Rebuilding costs about what scanning that many waiting nodes would, many times over.
    if (pending_.size() > 32 + (liveInTree_ + pending_.size()) / 16) Rebuild();
    const Item* best = nullptr;
    int64_t bestD = 0;
    Search(0, tree_.size(), 0, q, best, bestD);
    PointNode* result = best ? best->node : nullptr;
    uint32_t resultIndex = best ? best->index : 0;
    for (PointNode* n : pending_) {
        const int64_t d = (n->Position() - q).SqrMagnitude();
        if (!result || Better(d, n->Index(), bestD, resultIndex)) {
            result = n;
            bestD = d;
            resultIndex = n->Index();
        }
    }
    return result;
}

} // namespace engine
