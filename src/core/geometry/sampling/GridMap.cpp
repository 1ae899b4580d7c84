/*
 * Converts between positions and the cells of a regular grid, with rows counted along y and
 * columns along x from the envelope's minimum corner. GetCell divides and clamps, GetCells applies
 * it to two corners, and GetEnvelope multiplies back.
 */
#include "core/geometry/sampling/GridMap.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace QMX::Core {

namespace {

// Truncation of a quotient, clamped; a zero-size axis (or a non-finite position) lands in cell 0.
int Index(double offset, double cellSize, int count)
{
    const double q = offset / cellSize;
    if (!std::isfinite(q)) return q > 0 ? count - 1 : 0;
    // Clamped before the cast, since converting an out-of-range double to int is undefined. With 4
    // columns over a width of 100, x = 100 gives 4 and is clamped to column 3.
    return static_cast<int>(std::clamp(std::trunc(q), 0.0, static_cast<double>(count - 1)));
}

} // namespace

GridMap::GridMap(const Envelope& env, int rowCount, int colCount)
    : rowCount_(rowCount), colCount_(colCount), minX_(env.minX), minY_(env.minY), maxX_(env.maxX), maxY_(env.maxY),
      gridWidth_(env.Width()), gridHeight_(env.Height()), cellWidth_(gridWidth_ / colCount),
      cellHeight_(gridHeight_ / rowCount)
{
    if (rowCount <= 0 || colCount <= 0) throw std::invalid_argument("A grid map needs at least one row and one column");
}

GridMap::Cell GridMap::GetCell(double x, double y) const
{
    return {Index(y - minY_, cellHeight_, rowCount_), Index(x - minX_, cellWidth_, colCount_)};
}

Envelope GridMap::GetEnvelope(int row, int col) const
{
    // Row and column are not clamped here, so indices outside the grid give boxes outside the
    // envelope.
    const double x = minX_ + col * cellWidth_, y = minY_ + row * cellHeight_;
    return {x, y, x + cellWidth_, y + cellHeight_};
}

GridMap::CellRange GridMap::GetCells(const Envelope& bounds) const
{
    const Cell lo = GetCell(bounds.minX, bounds.minY), hi = GetCell(bounds.maxX, bounds.maxY);
    return {lo.row, lo.col, hi.row, hi.col};
}

} // namespace QMX::Core
