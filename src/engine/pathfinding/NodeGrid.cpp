/*
 * Sorts nodes into square cells by x and y and finds the one nearest to a point by searching rings
 * of cells outwards. z plays no part in choosing a cell but counts in the distance. The cells hold
 * pointers, so a node that changes position must be passed to Move with its old position, or it
 * stays filed under the wrong cell.
 */
#include "engine/pathfinding/NodeGrid.hpp"

#include <algorithm>
#include <limits>

#include "engine/pathfinding/PointGraph.hpp"

namespace engine {

void NodeGrid::Add(PointNode& node)
{
    const Int3 p = node.Position();
    const int32_t cx = CellOf(p.x), cy = CellOf(p.y);
    cells_[Key(cx, cy)].push_back(&node);
    // Inverted bounds mean that none were set yet. Remove does not shrink them, so they may be too
    // wide, which costs Nearest some empty rings but no correct answer.
    if (count_++ == 0 && maxCx_ < minCx_) {
        minCx_ = maxCx_ = cx;
        minCy_ = maxCy_ = cy;
    } else {
        minCx_ = std::min(minCx_, cx);
        maxCx_ = std::max(maxCx_, cx);
        minCy_ = std::min(minCy_, cy);
        maxCy_ = std::max(maxCy_, cy);
    }
}

void NodeGrid::Remove(PointNode& node, Int3 position)
{
    // Looks under the position given, not the node's own, which may have changed already. A node
    // not found there leaves the grid as it was.
    const auto it = cells_.find(Key(CellOf(position.x), CellOf(position.y)));
    if (it == cells_.end()) return;
    auto& list = it->second;
    const auto at = std::find(list.begin(), list.end(), &node);
    if (at == list.end()) return;
    list.erase(at);
    if (list.empty()) cells_.erase(it);
    --count_;
}

void NodeGrid::Move(PointNode& node, Int3 from)
{
    const Int3 to = node.Position();
    // Within one cell nothing needs refiling, since Nearest reads each node's current position.
    if (CellOf(from.x) == CellOf(to.x) && CellOf(from.y) == CellOf(to.y)) return;
    Remove(node, from);
    Add(node);
}

PointNode* NodeGrid::Nearest(Int3 q) const
{
    if (count_ == 0) return nullptr;
    PointNode* best = nullptr;
    int64_t bestD = std::numeric_limits<int64_t>::max();
    const auto scan = [&](int32_t cx, int32_t cy) {
        const auto it = cells_.find(Key(cx, cy));
        if (it == cells_.end()) return;
        for (PointNode* n : it->second) {
            const int64_t d = (n->Position() - q).SqrMagnitude();
            // Ties go to the lower index, so the answer does not depend on the order of insertion.
            if (d < bestD || (d == bestD && n->Index() < best->Index())) {
                bestD = d;
                best = n;
            }
        }
    };
    const int32_t qcx = CellOf(q.x), qcy = CellOf(q.y);
    constexpr int64_t side = int64_t(1) << CellShift;
    for (int32_t r = 0;; ++r) {
        const int32_t x0 = qcx - r, x1 = qcx + r, y0 = qcy - r, y1 = qcy + r;
        const int32_t cx0 = std::max(x0, minCx_), cx1 = std::min(x1, maxCx_);
        if (r == 0) {
            scan(qcx, qcy);
        } else {
            if (y0 >= minCy_ && y0 <= maxCy_)
                for (int32_t cx = cx0; cx <= cx1; ++cx)
                    scan(cx, y0);
            if (y1 >= minCy_ && y1 <= maxCy_)
                for (int32_t cx = cx0; cx <= cx1; ++cx)
                    scan(cx, y1);
            // The rows above and below already took the corners, so the side columns leave them
            // out.
            const int32_t cy0 = std::max(y0 + 1, minCy_), cy1 = std::min(y1 - 1, maxCy_);
            if (x0 >= minCx_ && x0 <= maxCx_)
                for (int32_t cy = cy0; cy <= cy1; ++cy)
                    scan(x0, cy);
            if (x1 >= minCx_ && x1 <= maxCx_)
                for (int32_t cy = cy0; cy <= cy1; ++cy)
                    scan(x1, cy);
        }
        // The square now covers all the bounds, so every node has been looked at.
        if (x0 <= minCx_ && x1 >= maxCx_ && y0 <= minCy_ && y1 >= maxCy_) break;
        if (best) {
            // Nothing outside the square of rings searched so far can be nearer than its border.
            const int64_t gap = std::min({int64_t(q.x) - int64_t(x0) * side, (int64_t(x1) + 1) * side - q.x,
                                          int64_t(q.y) - int64_t(y0) * side, (int64_t(y1) + 1) * side - q.y});
            // If q is 10 from the nearest border, a best squared distance of 81 ends the search,
            // while 144 needs another ring. Equality goes on, as a node just outside could tie
            // with a lower index.
            if (gap * gap > bestD) break;
        }
    }
    return best;
}

} // namespace engine
