#pragma once
/// A rows x columns grid over an envelope: positions to cells and cells to envelopes.

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Core {

class GridMap
{
public:
    struct Cell
    {
        int row = 0, col = 0;
        bool operator==(const Cell&) const = default;
    };
    struct CellRange
    {
        int minRow = 0, minCol = 0, maxRow = 0, maxCol = 0;
        bool operator==(const CellRange&) const = default;
    };

    /// Throws std::invalid_argument unless both counts are positive.
    GridMap(const Envelope& env, int rowCount, int colCount);

    /// The cell of a position, clamped to the grid.
    Cell GetCell(double x, double y) const;
    Envelope GetEnvelope(int row, int col) const;
    /// The cells of a box's minimum and maximum corners, clamped.
    CellRange GetCells(const Envelope& bounds) const;

    int RowCount() const { return rowCount_; }
    int ColCount() const { return colCount_; }

private:
    int rowCount_, colCount_;
    double minX_, minY_, maxX_, maxY_;
    double gridWidth_, gridHeight_;
    double cellWidth_, cellHeight_;
};

} // namespace QMX::Core
