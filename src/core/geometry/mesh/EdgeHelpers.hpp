#pragma once
/// The outline of a triangle mesh as an ordered chain of edges.

#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/MeshData.hpp"

namespace QMX::Core {

class EdgeHelpers
{
public:
    struct Edge
    {
        int v1 = 0;
        int v2 = 0;
        /// Position in the index array of the first index of the edge's triangle (0, 3, 6, ...).
        int triangleIndex = 0;
        bool operator==(const Edge&) const = default;
    };

    /// The three edges (a, b), (b, c), (c, a) of every triangle.
    static std::vector<Edge> GetEdges(std::span<const uint32_t> indices);
    /// The edges without a reversed partner, in their order. From the last edge down, each is paired with
    /// the nearest earlier unpaired edge that runs the other way; both go. Linear time through a hash map.
    static std::vector<Edge> FindBoundary(std::span<const Edge> edges);
    /// Chains the edges: for each position i below count - 2, the first later edge starting where edge i
    /// ends is swapped into position i + 1.
    static std::vector<Edge> SortEdges(std::span<const Edge> edges);
    /// The mesh outline as a path of x, y points (first occurrence of each point kept).
    static std::vector<engine::Vec2> OutlinePath(const MeshData& mesh);
};

} // namespace QMX::Core
