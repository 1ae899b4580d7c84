#pragma once
/// Buckets by position over a rectangle of the game plane, so a query looks at the few cells near a place
/// instead of everything in the region.

#include <span>
#include <vector>

#include "core/geometry/sampling/GridMap.hpp"

namespace QMX::World {

template <typename T> class GridCollectionCell
{
public:
    std::span<const T> Items() const { return items_; }
    void Insert(T item) { items_.push_back(std::move(item)); }
    void Clear() { items_.clear(); }

private:
    std::vector<T> items_;
};

/// A list of items per cell; an item lives in exactly the cell it was inserted into.
template <typename T> class GridCollection
{
public:
    GridCollection(const Core::Envelope& envelope, int gridSize)
        : gridMap_(envelope, gridSize, gridSize), gridSize_(gridSize),
          cells_(static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize))
    {}

    /// A position outside the envelope maps to the nearest edge cell.
    GridCollectionCell<T>& Get(float positionX, float positionY)
    {
        const auto cell = gridMap_.GetCell(positionX, positionY);
        return cells_[Index(cell.row, cell.col)];
    }

    void Clear(const Core::Envelope& b)
    {
        const auto range = gridMap_.GetCells(b);
        for (int row = range.minRow; row <= range.maxRow; ++row)
            for (int col = range.minCol; col <= range.maxCol; ++col)
                cells_[Index(row, col)].Clear();
    }

private:
    size_t Index(int row, int col) const { return static_cast<size_t>(row) * gridSize_ + col; }

    Core::GridMap gridMap_;
    int gridSize_;
    std::vector<GridCollectionCell<T>> cells_;
};

/// One value per cell; T's default value is the empty cell (a null pointer, an empty handle).
template <typename T> class GridWrapper
{
public:
    GridWrapper(const Core::Envelope& envelope, int rows, int cols)
        : gridMap_(envelope, rows, cols), cols_(cols), items_(static_cast<size_t>(rows) * static_cast<size_t>(cols))
    {}

    const T& Get(float positionX, float positionY) const
    {
        const auto cell = gridMap_.GetCell(positionX, positionY);
        return items_[Index(cell.row, cell.col)];
    }
    void Set(float positionX, float positionY, T value)
    {
        const auto cell = gridMap_.GetCell(positionX, positionY);
        items_[Index(cell.row, cell.col)] = std::move(value);
    }
    void Set(int row, int col, T value) { items_[Index(row, col)] = std::move(value); }
    const T& At(int row, int col) const { return items_[Index(row, col)]; }
    Core::Envelope GetEnvelope(int row, int col) const { return gridMap_.GetEnvelope(row, col); }

    /// Calls fn with the value of every cell under the box, empty ones included, rows then columns ascending.
    /// Values set meanwhile are seen.
    template <typename Fn> void ForEachIn(const Core::Envelope& b, Fn&& fn) const
    {
        const auto range = gridMap_.GetCells(b);
        for (int row = range.minRow; row <= range.maxRow; ++row)
            for (int col = range.minCol; col <= range.maxCol; ++col)
                fn(items_[Index(row, col)]);
    }

    /// Every non-empty value, row by row.
    template <typename Fn> void ForEach(Fn&& fn) const
    {
        for (const T& item : items_)
            if (item) fn(item);
    }

    int Rows() const { return gridMap_.RowCount(); }
    int Cols() const { return cols_; }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    size_t Index(int row, int col) const { return static_cast<size_t>(row) * cols_ + col; }

    Core::GridMap gridMap_;
    int cols_;
    std::vector<T> items_;
};

} // namespace QMX::World
