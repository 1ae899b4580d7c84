/*
 * Projects coordinates with the closed spherical Mercator formulas and hands that per-point
 * function to the geometry's transform, which either replaces the geometry or returns a new one;
 * the inverse half undoes the same steps in reverse order.
 */
#include "core/geometry/Wgs84ToQmxProjection.hpp"

#include <cmath>
#include <numbers>

namespace QMX::Core {

namespace {
constexpr double DegToRad = std::numbers::pi / 180.0;
}

Coord Wgs84ToQmxProjection::Project(double longitude, double latitude)
{
    const double x = EarthRadiusMetres * longitude * DegToRad;
    // The log-tangent stretches latitude: 45 degrees gives ln(tan(67.5 degrees)) = 0.8814, so
    // about 5621521 m and, after the division below, 5621.52.
    const double y = EarthRadiusMetres * std::log(std::tan(std::numbers::pi / 4 + latitude * DegToRad / 2));
    return {x / 1000.0, y / 1000.0};
}

void Wgs84ToQmxProjection::ApplyInPlace(Geometry& wgs84)
{
    wgs84.TransformInPlace([](double x, double y) { return Project(x, y); });
}

Geometry Wgs84ToQmxProjection::Apply(GeometryView wgs84)
{
    return wgs84.Transformed([](double x, double y) { return Project(x, y); });
}

Coord InverseWgs84ToQmxProjection::Unproject(double x, double y)
{
    const double mx = x * 1000.0;
    const double my = y * 1000.0;
    const double lon = mx / Wgs84ToQmxProjection::EarthRadiusMetres / DegToRad;
    // Undoes the logarithm, then the tangent; y = 0 gives 2 * atan(1) - pi/2 = 0 degrees.
    const double lat =
        (2 * std::atan(std::exp(my / Wgs84ToQmxProjection::EarthRadiusMetres)) - std::numbers::pi / 2) / DegToRad;
    return {lon, lat};
}

void InverseWgs84ToQmxProjection::ApplyInPlace(Geometry& gamePlane)
{
    gamePlane.TransformInPlace([](double x, double y) { return Unproject(x, y); });
}

Geometry InverseWgs84ToQmxProjection::Apply(GeometryView gamePlane)
{
    return gamePlane.Transformed([](double x, double y) { return Unproject(x, y); });
}

} // namespace QMX::Core
