#include "engine/pathfinding/Pathfinder.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

PathfindingPauseLock::PathfindingPauseLock(Pathfinder& owner) : owner_(&owner)
{
    ++owner_->pauses_;
}

PathfindingPauseLock& PathfindingPauseLock::operator=(PathfindingPauseLock&& o) noexcept
{
    if (this != &o) {
        Release();
        owner_ = o.owner_;
        o.owner_ = nullptr;
    }
    return *this;
}

void PathfindingPauseLock::Release()
{
    if (owner_) --owner_->pauses_;
    owner_ = nullptr;
}

void Pathfinder::Place(std::unique_ptr<NavGraph> graph)
{
    graph->id_ = nextGraphId_++;
    for (auto& slot : graphs_)
        if (!slot) {
            slot = std::move(graph);
            return;
        }
    graphs_.push_back(std::move(graph));
}

void Pathfinder::RemoveGraph(const NavGraph& graph)
{
    for (auto& slot : graphs_)
        if (slot.get() == &graph) slot.reset();
}

PointNode* Pathfinder::GetNearest(Int3 position) const
{
    PointNode* best = nullptr;
    int64_t bestD = 0;
    for (const auto& g : graphs_) {
        const auto* pg = dynamic_cast<const PointGraph*>(g.get());
        if (!pg) continue;
        PointNode* n = pg->GetNearest(position);
        if (!n) continue;
        const int64_t d = (n->Position() - position).SqrMagnitude();
        if (!best || d < bestD) {
            best = n;
            bestD = d;
        }
    }
    return best;
}

PathResult Pathfinder::FindPath(Int3 from, Int3 to)
{
    if (IsPaused()) return {{}, 0, "Path finding is paused."};
    ProcessWorkItems();
    const PointNode* start = GetNearest(from);
    const PointNode* end = GetNearest(to);
    if (!start || !end) return {{}, 0, "No graph nodes to search."};
    return FindPath(*start, *end);
}

PathResult Pathfinder::FindPath(const PointNode& start, const PointNode& end)
{
    if (IsPaused()) return {{}, 0, "Path finding is paused."};
    if (&start.Graph() != &end.Graph()) return {{}, 0, "Start and end nodes lie in different graphs."};
    const PointGraph& graph = start.Graph();
    const auto& nodes = graph.Nodes();
    const std::size_t n = nodes.size();
    Scratch& s = scratch_;
    if (s.stamp.size() < n) {
        s.g.resize(n);
        s.parent.resize(n);
        s.stamp.resize(n, 0);
        s.closed.resize(n, 0);
    }
    if (++s.search == 0) {
        std::fill(s.stamp.begin(), s.stamp.end(), 0);
        std::fill(s.closed.begin(), s.closed.end(), 0);
        s.search = 1;
    }
    const uint32_t id = s.search;
    searching_ = true;

    const Int3 target = end.Position();
    const std::vector<Int3>& positions = graph.Positions();
    // The straight line in thousandths; costs are truncated, so it can overestimate by under one per edge.
    const auto h = [&](uint32_t v) { return (positions[v] - target).Magnitude(); };
    // The smallest estimate first; on a tie the larger cost so far.
    const auto later = [](const Open& a, const Open& b) { return a.f > b.f || (a.f == b.f && a.g < b.g); };
    std::vector<Open>& open = s.open;
    open.clear();
    const uint32_t si = start.Index(), ei = end.Index();
    s.g[si] = 0;
    s.parent[si] = si;
    s.stamp[si] = id;
    open.push_back({h(si), 0, si});
    bool found = false;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Open top = open.back();
        open.pop_back();
        if (s.closed[top.node] == id || top.g != s.g[top.node]) continue;
        if (top.node == ei) {
            found = true;
            break;
        }
        s.closed[top.node] = id;
        const PointNode& v = *nodes[top.node];
        for (const Connection& c : v.Connections()) {
            const uint32_t t = c.NodeIndex;
            if (s.closed[t] == id) continue; // the node itself is closed already
            const uint64_t g = top.g + c.Cost;
            if (s.stamp[t] != id || g < s.g[t]) {
                s.stamp[t] = id;
                s.g[t] = g;
                s.parent[t] = top.node;
                open.push_back({double(g) + h(t), g, t});
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
    searching_ = false;
    if (!found) return {{}, 0, "No path from the start node to the end node."};
    PathResult result;
    result.TotalCost = s.g[ei];
    for (uint32_t v = ei;; v = s.parent[v]) {
        result.Points.push_back(nodes[v]->Position());
        if (v == si) break;
    }
    std::reverse(result.Points.begin(), result.Points.end());
    return result;
}

void Pathfinder::AddWorkItem(std::function<void()> item)
{
    work_.push_back(std::move(item));
}

void Pathfinder::ProcessWorkItems()
{
    if (IsPaused() || searching_) return;
    while (!work_.empty()) {
        auto item = std::move(work_.front());
        work_.pop_front();
        item();
    }
}

} // namespace engine
