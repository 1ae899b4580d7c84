#include "world/geodata/Wgs84ToQmxProjection.hpp"

#include <cmath>
#include <numbers>

namespace QMX::World {
namespace {
constexpr double DegToRad = std::numbers::pi / 180.0;
constexpr double A = Wgs84ToQmxProjection::EarthRadiusMetres;
} // namespace

Geos::XY Wgs84ToQmxProjection::Project(double longitude, double latitude)
{
    const double x = A * longitude * DegToRad;
    const double y = A * std::log(std::tan(std::numbers::pi / 4.0 + latitude * DegToRad / 2.0));
    return {x / 1000.0, y / 1000.0};
}

Geos::GeomPtr Wgs84ToQmxProjection::Apply(const GEOSGeometry* wgs84)
{
    return Geos::Transform(wgs84, [](double& x, double& y) {
        auto p = Project(x, y);
        x = p.x;
        y = p.y;
    });
}

Geos::XY InverseWgs84ToQmxProjection::Unproject(double x, double y)
{
    const double lon = x * 1000.0 / A / DegToRad;
    const double lat = (2.0 * std::atan(std::exp(y * 1000.0 / A)) - std::numbers::pi / 2.0) / DegToRad;
    return {lon, lat};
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
