/*
 * Extracts the outline of a triangle mesh by cancelling edges that two triangles run through in
 * opposite directions, then chaining what is left. OutlinePath runs the whole sequence: GetEdges,
 * FindBoundary, SortEdges, then one point per edge. Cancelling relies on consistent winding,
 * because only a reversed edge counts as a partner. Triangles 0,1,2 and 2,1,3 share 1-2, which
 * leaves 0-1, 2-0, 1-3, 3-2, sorted to 0-1, 1-3, 3-2, 2-0.
 */
#include "core/geometry/mesh/EdgeHelpers.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace QMX::Core {

namespace {

// Packs a directed edge into one sortable number, so (1, 2) and (2, 1) differ. The uint32_t casts
// stop a negative index from sign-extending over the other half.
uint64_t Key(int from, int to)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

} // namespace

std::vector<EdgeHelpers::Edge> EdgeHelpers::GetEdges(std::span<const uint32_t> indices)
{
    std::vector<Edge> edges;
    edges.reserve(indices.size());
    // The bound drops an incomplete last triangle: 7 indices give 6 edges.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = static_cast<int>(indices[i]), b = static_cast<int>(indices[i + 1]);
        const int c = static_cast<int>(indices[i + 2]);
        const int t = static_cast<int>(i);
        edges.push_back({a, b, t});
        edges.push_back({b, c, t});
        edges.push_back({c, a, t});
    }
    return edges;
}

std::vector<EdgeHelpers::Edge> EdgeHelpers::FindBoundary(std::span<const Edge> edges)
{
    const std::size_t n = edges.size();
    if (n < 2) return {edges.begin(), edges.end()};
    // Positions of every directed edge, grouped by edge and ascending within a group. Walking down, positions
    // at or above the current one can never be partners again, so each group only shrinks from its top.
    std::vector<std::pair<uint64_t, uint32_t>> sorted(n);
    for (std::size_t i = 0; i < n; ++i)
        sorted[i] = {Key(edges[i].v1, edges[i].v2), static_cast<uint32_t>(i)};
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint64_t> groupKey;
    std::vector<uint32_t> groupStart, groupTop;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || sorted[i].first != sorted[i - 1].first) {
            groupKey.push_back(sorted[i].first);
            groupStart.push_back(static_cast<uint32_t>(i));
            groupTop.push_back(static_cast<uint32_t>(i));
        }
        ++groupTop.back();
    }
    std::vector<bool> removed(n, false);
    for (std::size_t k = n; k-- > 0;) {
        if (removed[k]) continue;
        const uint64_t reversed = Key(edges[k].v2, edges[k].v1);
        const auto it = std::lower_bound(groupKey.begin(), groupKey.end(), reversed);
        if (it == groupKey.end() || *it != reversed) continue;
        const auto g = static_cast<std::size_t>(it - groupKey.begin());
        uint32_t& top = groupTop[g];
        // Skips positions not before k and those already paired. The >= also keeps an edge with v1
        // == v2, which is its own reverse, from pairing with itself.
        while (top > groupStart[g] && (sorted[top - 1].second >= k || removed[sorted[top - 1].second]))
            --top;
        if (top == groupStart[g]) continue;
        removed[k] = true;
        removed[sorted[top - 1].second] = true;
        --top;
    }
    std::vector<Edge> out;
    for (std::size_t i = 0; i < n; ++i)
        if (!removed[i]) out.push_back(edges[i]);
    return out;
}

std::vector<EdgeHelpers::Edge> EdgeHelpers::SortEdges(std::span<const Edge> edges)
{
    std::vector<Edge> out(edges.begin(), edges.end());
    const std::size_t n = out.size();
    if (n < 3) return out;
    std::unordered_map<int, std::set<std::size_t>> byStart; // current positions of edges by their v1
    byStart.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        byStart[out[i].v1].insert(i);
    for (std::size_t i = 0; i + 2 < n; ++i) {
        auto it = byStart.find(out[i].v2);
        if (it == byStart.end()) continue;
        const auto found = it->second.upper_bound(i);
        // With no later edge starting here the chain breaks, and whatever edge already sits at i +
        // 1 starts the next one.
        if (found == it->second.end()) continue;
        const std::size_t j = *found;
        if (j == i + 1) continue;
        // Both positions leave the index before the swap, while out still holds the v1 values they
        // are filed under; afterwards they are filed again under their new v1.
        auto& atJ = byStart[out[j].v1];
        auto& atNext = byStart[out[i + 1].v1];
        atJ.erase(j);
        atNext.erase(i + 1);
        std::swap(out[i + 1], out[j]);
        byStart[out[i + 1].v1].insert(i + 1);
        byStart[out[j].v1].insert(j);
    }
    return out;
}

std::vector<engine::Vec2> EdgeHelpers::OutlinePath(const MeshData& mesh)
{
    const auto edges = SortEdges(FindBoundary(GetEdges(mesh.Indices)));
    std::vector<engine::Vec2> path;
    path.reserve(edges.size());
    std::set<std::pair<float, float>> seen;
    for (const Edge& e : edges) {
        const engine::Vec3& v = mesh.Vertices[static_cast<std::size_t>(e.v1)];
        // Only v1 is needed, as in a closed chain each v2 is the next edge's v1. Points are
        // compared by exact x and y, so vertices that differ only in z collapse into one.
        if (seen.insert({v.x, v.y}).second) path.push_back(v.xy());
    }
    return path;
}

} // namespace QMX::Core
