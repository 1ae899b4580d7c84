/*
 * Packs the straight pieces of a set of lines into a tree of boxes once, in the constructor, and
 * then answers nearest-location queries by a best-first walk from the root. Pieces and nodes lie
 * in flat arrays: a leaf indexes a run of pieces, an inner node a run of nodes. The packing
 * reorders the pieces, so each one carries its line, its segment and its place in the original
 * scan, from which the answer and the tie-break are taken.
 */
#include "world/roads/RoadPieceTree.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QMX::World {

using Core::Coord;

double RoadPieceTree::Box::Distance(Coord p) const
{
    // At most one of the two gaps per axis is positive, so a point inside the box gets 0. For a
    // box from 0 to 10 on both axes, the point (13, 14) gives gaps 3 and 4 and distance 5.
    const double dx = std::max({minX - p.x, 0.0, p.x - maxX});
    const double dy = std::max({minY - p.y, 0.0, p.y - maxY});
    return std::sqrt(dx * dx + dy * dy);
}

RoadPieceTree::RoadPieceTree(const LinearGeometry& lines)
{
    uint32_t order = 0;
    for (std::size_t l = 0; l < lines.Lines.size(); ++l) {
        const auto& line = lines.Lines[l];
        // Writing `s + 1 < size` rather than `s < size - 1` keeps an empty line from wrapping the
        // unsigned size; lines of zero or one point add no piece.
        for (std::size_t s = 0; s + 1 < line.size(); ++s)
            pieces_.push_back({line[s], line[s + 1], int32_t(l), int32_t(s), order++});
    }
    if (pieces_.empty()) return;

    // Sort-tile-recursive packing: slices by x, then runs by y inside each slice, level by level.
    const auto boxOf = [](const Piece& p) {
        return Box{std::min(p.a.x, p.b.x), std::min(p.a.y, p.b.y), std::max(p.a.x, p.b.x), std::max(p.a.y, p.b.y)};
    };
    // The slice size is a multiple of the node capacity, so a run of eight never straddles two
    // slices. With 100 items there are 13 leaves, 4 slices and 32 items a slice, the last slice
    // holding 4.
    const auto pack = [](auto& items, auto centreX, auto centreY) {
        const std::size_t n = items.size();
        const std::size_t leaves = (n + NodeCapacity - 1) / NodeCapacity;
        const auto slices = std::size_t(std::ceil(std::sqrt(double(leaves))));
        const std::size_t perSlice = slices * NodeCapacity;
        std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return centreX(a) < centreX(b); });
        for (std::size_t s = 0; s < n; s += perSlice)
            std::sort(items.begin() + std::ptrdiff_t(s), items.begin() + std::ptrdiff_t(std::min(n, s + perSlice)),
                      [&](const auto& a, const auto& b) { return centreY(a) < centreY(b); });
    };
    // The sums stand for centres without the halving, which does not change the order. The pieces
    // must be in their final order before the leaves take indices into them.
    pack(
        pieces_, [](const Piece& p) { return p.a.x + p.b.x; }, [](const Piece& p) { return p.a.y + p.b.y; });

    std::vector<Node> level;
    for (std::size_t i = 0; i < pieces_.size(); i += NodeCapacity) {
        Node node{boxOf(pieces_[i]), uint32_t(i), uint32_t(std::min<std::size_t>(NodeCapacity, pieces_.size() - i)),
                  true};
        for (uint32_t k = 1; k < node.count; ++k) {
            const Box b = boxOf(pieces_[i + k]);
            node.box = {std::min(node.box.minX, b.minX), std::min(node.box.minY, b.minY),
                        std::max(node.box.maxX, b.maxX), std::max(node.box.maxY, b.maxY)};
        }
        level.push_back(node);
    }
    // Each level is sorted before it is appended, so the children of a parent are contiguous in
    // `nodes_`. 100 pieces give 13 leaves, then 2 nodes, then the root at index 15; up to 8 pieces
    // give one leaf that is itself the root.
    while (level.size() > 1) {
        pack(
            level, [](const Node& n) { return n.box.minX + n.box.maxX; },
            [](const Node& n) { return n.box.minY + n.box.maxY; });
        const auto first = uint32_t(nodes_.size());
        nodes_.insert(nodes_.end(), level.begin(), level.end());
        std::vector<Node> up;
        for (std::size_t i = 0; i < level.size(); i += NodeCapacity) {
            Node node{level[i].box, uint32_t(first + i),
                      uint32_t(std::min<std::size_t>(NodeCapacity, level.size() - i)), false};
            for (uint32_t k = 1; k < node.count; ++k) {
                const Box& b = level[i + k].box;
                node.box = {std::min(node.box.minX, b.minX), std::min(node.box.minY, b.minY),
                            std::max(node.box.maxX, b.maxX), std::max(node.box.maxY, b.maxY)};
            }
            up.push_back(node);
        }
        level = std::move(up);
    }
    root_ = uint32_t(nodes_.size());
    nodes_.push_back(level[0]);
}

LinearLocation RoadPieceTree::Nearest(Coord p) const
{
    if (pieces_.empty()) return {};
    const Piece* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    using Item = std::pair<double, uint32_t>;
    // Reused between calls: placement snapping asks every frame.
    thread_local std::vector<Item> open;
    open.clear();
    const auto push = [](Item item) {
        open.push_back(item);
        std::push_heap(open.begin(), open.end(), std::greater<>{});
    };
    // Boxes are measured with other rounding than pieces: equal distances must still be looked at, since a
    // lower piece may tie.
    const auto beyond = [&](double d) { return d > bestD + 1e-9 * std::max(1.0, bestD); };
    // The heap is ordered by `greater`, so the closest unopened box comes out first.
    push({nodes_[root_].box.Distance(p), root_});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>{});
        const auto [d, index] = open.back();
        open.pop_back();
        // Every box still in the heap is at least this far, so the search can stop instead of
        // skipping one entry.
        if (beyond(d)) break;
        const Node& node = nodes_[index];
        if (node.leaf) {
            for (uint32_t k = 0; k < node.count; ++k) {
                const Piece& piece = pieces_[node.first + k];
                const double pd = SegmentDistance(p, piece.a, piece.b);
                // The exact comparison with `order` makes the result independent of the order in
                // which the leaves are visited.
                if (pd < bestD || (pd == bestD && piece.order < best->order)) {
                    bestD = pd;
                    best = &piece;
                }
            }
        } else {
            for (uint32_t k = 0; k < node.count; ++k) {
                const Node& child = nodes_[node.first + k];
                const double cd = child.box.Distance(p);
                if (!beyond(cd)) push({cd, node.first + k});
            }
        }
    }
    return {best->line, best->segment, SegmentFraction(p, best->a, best->b)};
}

} // namespace QMX::World
