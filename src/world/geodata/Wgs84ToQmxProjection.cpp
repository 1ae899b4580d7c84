/*
 * Converts single points and whole geometries between degrees and the game plane; each Apply runs
 * its class's point conversion on the coordinates that Geos::Transform hands it.
 */
#include "world/geodata/Wgs84ToQmxProjection.hpp"

#include "core/geometry/GamePlaneProjection.hpp"

namespace QMX::World {

Geos::XY Wgs84ToQmxProjection::Project(double longitude, double latitude)
{
    auto c = Core::GamePlaneProjection::FromWgs84(longitude, latitude);
    return {c.x, c.y};
}

Geos::GeomPtr Wgs84ToQmxProjection::Apply(const GEOSGeometry* wgs84)
{
    // The callback gets longitude in x and latitude in y. Both are converted together before
    // either is overwritten, because the result is written back in place.
    return Geos::Transform(wgs84, [](double& x, double& y) {
        auto p = Project(x, y);
        x = p.x;
        y = p.y;
    });
}

Geos::XY InverseWgs84ToQmxProjection::Unproject(double x, double y)
{
    auto c = Core::GamePlaneProjection::ToWgs84(x, y);
    return {c.x, c.y};
}

Geos::GeomPtr InverseWgs84ToQmxProjection::Apply(const GEOSGeometry* gamePlane)
{
    return Geos::Transform(gamePlane, [](double& x, double& y) {
        auto p = Unproject(x, y);
        x = p.x;
        y = p.y;
    });
}

} // namespace QMX::World
