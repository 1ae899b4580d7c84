#pragma once
/// An STR-packed R-tree over the straight pieces of a set of lines, answering "which piece is nearest" with
/// exactly the location the scan of every piece would give.

#include <cstdint>
#include <vector>

#include "world/roads/LinearReferencing.hpp"

namespace QMX::World {

class RoadPieceTree
{
public:
    explicit RoadPieceTree(const LinearGeometry& lines);

    /// The nearest location on the lines, the lowest one on a tie (as `LocationIndexedLine::Project`); the
    /// default location when there are no pieces.
    LinearLocation Nearest(Core::Coord p) const;
    std::size_t PieceCount() const { return pieces_.size(); }

private:
    static constexpr int NodeCapacity = 8;

    struct Box
    {
        double minX, minY, maxX, maxY;
        double Distance(Core::Coord p) const;
    };
    struct Piece
    {
        Core::Coord a, b;
        int32_t line, segment;
        uint32_t order; // place in line and segment order, for ties
    };
    struct Node
    {
        Box box;
        uint32_t first, count; // children (nodes, or pieces at the leaf level)
        bool leaf;
    };

    std::vector<Piece> pieces_;
    std::vector<Node> nodes_;
    uint32_t root_ = 0;
};

} // namespace QMX::World
