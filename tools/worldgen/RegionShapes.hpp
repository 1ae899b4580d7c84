#pragma once
/// Region outlines in the game plane: one simplified polygon per region, neighbours and the world outline.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/geos/PreparedGeometry.hpp"
#include "worldgen/SourceData.hpp"

namespace QMX::Worldgen {

struct ShapedRegion
{
    const SourceRegion* Source = nullptr;
    Core::Geometry Full;   // projected, all parts, unsimplified
    Core::Geometry Border; // projected, the largest part, simplified and valid
    std::optional<Core::PreparedGeometry> Prepared;
    std::vector<int32_t> Neighbours; // ids, ascending
    double AreaKm2 = 0;
};

struct ShapeOptions
{
    double SimplifyKm = 0.4;
    /// Neighbours get the very same simplified line where they meet (no slivers or gaps between them).
    bool SharedEdges = true;
    /// Two regions are neighbours when their outlines run together for at least this long.
    double MinSharedBorderKm = 1.0;
};

/// Projects and simplifies the chosen regions, in the order given.
std::vector<ShapedRegion> ShapeRegions(const std::vector<const SourceRegion*>& chosen, const ShapeOptions& options);

/// Fills Neighbours from shared borders of the unsimplified outlines.
void FindNeighbours(std::vector<ShapedRegion>& regions, const ShapeOptions& options);

/// Ids of every source region that shares a border with one of `core` (core excluded).
std::vector<int32_t> NeighboursOf(const std::vector<SourceRegion>& all, const std::vector<const SourceRegion*>& core,
                                  const ShapeOptions& options);

/// The outer ring of the largest part of all regions together, open (first point not repeated).
std::vector<Core::Coord> WorldOutline(const std::vector<ShapedRegion>& regions, double simplifyKm);

/// A point on the shared border of two regions, for roads that cross it; none when they do not touch.
std::optional<Core::Coord> BorderCrossing(const ShapedRegion& a, const ShapedRegion& b);

} // namespace QMX::Worldgen
