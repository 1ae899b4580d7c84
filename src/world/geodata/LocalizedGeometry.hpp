#pragma once
/// A geometry moved so that its centroid lies at the origin, with the centroid kept.

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::World {

class LocalizedGeometry
{
public:
    explicit LocalizedGeometry(Core::GeometryView geometry);

    Core::Coord WorldCentroid() const { return centroid_; }
    Core::GeometryView Geometry() const { return geometry_; }

    /// A copy translated by minus its centroid.
    static Core::Geometry NormalizeCentroid(Core::GeometryView geometry);

private:
    Core::Coord centroid_;
    Core::Geometry geometry_;
};

} // namespace QMX::World
