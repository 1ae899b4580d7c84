/*
 * Runs A* over one point graph at a time and controls when queued graph edits run. A request by
 * position first runs those edits, then picks the nearest nodes and hands them to the node
 * overload, which searches the flat edge array using a heap and per-node marks kept in scratch_.
 * Pause locks are counted, and while one is held both FindPath forms return an error text.
 */
#include "engine/pathfinding/Pathfinder.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// A four-way heap: half the levels of a binary one, and a node's children share a cache line.
template <class T, class Later> void PushFour(std::vector<T>& heap, T value, Later later)
{
    // The parent of slot i is (i - 1) / 4, so a value starting in slot 9 is compared with slot 2,
    // then slot 0; later parents move down into the hole.
    std::size_t i = heap.size();
    heap.push_back(value);
    while (i > 0) {
        const std::size_t up = (i - 1) / 4;
        if (!later(heap[up], value)) break;
        heap[i] = heap[up];
        i = up;
    }
    heap[i] = value;
}

// Expects a non-empty heap. The last entry is sifted down from the root, each step lifting the
// earliest of the children 4i + 1 to 4i + 4 until none comes before it.
template <class T, class Later> T PopFour(std::vector<T>& heap, Later later)
{
    const T top = heap.front();
    const T last = heap.back();
    heap.pop_back();
    const std::size_t n = heap.size();
    if (n == 0) return top;
    std::size_t i = 0;
    for (;;) {
        const std::size_t c = 4 * i + 1;
        if (c >= n) break;
        std::size_t best = c;
        const std::size_t end = std::min(c + 4, n);
        for (std::size_t k = c + 1; k < end; ++k)
            if (later(heap[best], heap[k])) best = k;
        if (!later(last, heap[best])) break;
        heap[i] = heap[best];
        i = best;
    }
    heap[i] = last;
    return top;
}

} // namespace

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
        // An empty slot casts to null just like a graph of another kind, so one test skips both.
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
    // Edits may add, move or remove nodes, so they run before any node is looked up.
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
    const FlatGraph& flat = graph.Flat();
    const std::size_t n = nodes.size();
    Scratch& s = scratch_;
    if (s.visits.size() < n) s.visits.resize(n, Visit{0, 0, 0});
    // Marks are twice the search's number; a wrap starts every node afresh.
    if (++s.search >= (1u << 31)) {
        for (Visit& v : s.visits)
            v.mark = 0;
        s.search = 1;
    }
    // Search 3 marks nodes 6 when opened and 7 when closed; the 4 and 5 of search 2 match neither,
    // nor does the 0 of an untouched node.
    const uint32_t opened = s.search * 2, closed = opened + 1;
    searching_ = true;

    const Int3 target = end.Position();
    // The straight line in thousandths; costs are truncated, so it can overestimate by under one per edge.
    const auto h = [&](Int3 at) { return (at - target).Magnitude(); };
    // The smallest estimate first; on a tie the larger cost so far.
    const auto later = [](const Open& a, const Open& b) { return a.f > b.f || (a.f == b.f && a.g < b.g); };
    std::vector<Open>& open = s.open;
    open.clear();
    Visit* const visits = s.visits.data();
    const uint32_t* const first = flat.First.data();
    const FlatGraph::Edge* const edges = flat.Edges.data();
    const uint32_t si = start.Index(), ei = end.Index();
    visits[si] = {0, si, opened};
    open.push_back({h(start.Position()), 0, si});
    bool found = false;
    while (!open.empty()) {
        const Open top = PopFour(open, later);
        Visit& at = visits[top.node];
        // A cheaper route pushes a second entry instead of moving the first, so outdated ones
        // surface here: their node is closed or has another cost.
        if (at.mark == closed || top.g != at.g) continue;
        // The end counts as reached when popped, not when first opened, since a cheaper route to
        // it may still be waiting.
        if (top.node == ei) {
            found = true;
            break;
        }
        at.mark = closed;
        for (const FlatGraph::Edge *e = edges + first[top.node], *stop = edges + first[top.node + 1]; e != stop; ++e) {
            Visit& next = visits[e->Target];
            if (next.mark == closed) continue; // the node itself is closed already
            const uint64_t g = top.g + e->Cost;
            // Without this search's opened mark, next.g is left from an earlier search and must
            // not be compared.
            if (next.mark != opened || g < next.g) {
                next = {g, top.node, opened};
                PushFour(open, Open{double(g) + h(e->At), g, e->Target}, later);
            }
        }
    }
    searching_ = false;
    if (!found) return {{}, 0, "No path from the start node to the end node."};
    PathResult result;
    result.TotalCost = visits[ei].g;
    // Parents lead from the end back to the start, hence the reverse below; equal start and end
    // give one point at cost 0.
    for (uint32_t v = ei;; v = visits[v].parent) {
        result.Points.push_back(graph.Positions()[v]);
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
        // Taken off the queue before it runs, so an item may queue others or process the queue
        // itself without being run twice.
        auto item = std::move(work_.front());
        work_.pop_front();
        item();
    }
}

} // namespace engine
