#include "world/geodata/LocalizedGeometry.hpp"

namespace QMX::World {

LocalizedGeometry::LocalizedGeometry(const GEOSGeometry* geometry) : centroid_(Geos::Centroid(geometry))
{
    geometry_ = (centroid_.x != 0 || centroid_.y != 0) ? NormalizeCentroid(geometry) : Geos::Clone(geometry);
}

Geos::GeomPtr LocalizedGeometry::NormalizeCentroid(const GEOSGeometry* geometry)
{
    const Geos::XY c = Geos::Centroid(geometry);
    return Geos::Transform(geometry, [c](double& x, double& y) {
        x -= c.x;
        y -= c.y;
    });
}

} // namespace QMX::World
