#pragma once
/// A geometry moved so that its centroid lies at the origin, with the centroid kept.

#include "world/geodata/Geos.hpp"

namespace QMX::World {

class LocalizedGeometry
{
public:
    explicit LocalizedGeometry(const GEOSGeometry* geometry);

    Geos::XY WorldCentroid() const { return centroid_; }
    const GEOSGeometry* Geometry() const { return geometry_.get(); }

    /// A copy translated by minus its centroid.
    static Geos::GeomPtr NormalizeCentroid(const GEOSGeometry* geometry);

private:
    Geos::XY centroid_;
    Geos::GeomPtr geometry_;
};

} // namespace QMX::World
