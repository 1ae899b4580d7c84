/*
 * Takes the centroid once for keeping; a geometry already centred on the origin is just cloned.
 */
#include "world/geodata/LocalizedGeometry.hpp"

namespace QMX::World {

LocalizedGeometry::LocalizedGeometry(Core::GeometryView geometry) : centroid_(geometry.Centroid())
{
    geometry_ = (centroid_.x != 0 || centroid_.y != 0) ? NormalizeCentroid(geometry) : geometry.Clone();
}

Core::Geometry LocalizedGeometry::NormalizeCentroid(Core::GeometryView geometry)
{
    const Core::Coord c = geometry.Centroid();
    // A centroid of (10, 5) moves the vertex (12, 5) to (2, 0).
    return geometry.Transformed([c](double x, double y) { return Core::Coord{x - c.x, y - c.y}; });
}

} // namespace QMX::World
