/*
 * Converts between degrees and the game plane with the closed Mercator formulas, for single points
 * or, through the geometry's own transform, for whole geometries.
 */
#include "core/geometry/GamePlaneProjection.hpp"

#include <cmath>
#include <numbers>

namespace QMX::Core {

namespace {
constexpr double DegToRad = std::numbers::pi / 180.0;
}

Coord GamePlaneProjection::FromWgs84(double longitude, double latitude)
{
    // Longitude is linear: 180 degrees gives pi times the radius, about 20037.5 after the division
    // by 1000.
    const double x = EarthRadiusMetres * longitude * DegToRad;
    const double y = EarthRadiusMetres * std::log(std::tan(std::numbers::pi / 4 + latitude * DegToRad / 2));
    return {x / 1000.0, y / 1000.0};
}

Coord GamePlaneProjection::ToWgs84(double x, double y)
{
    const double mx = x * 1000.0;
    const double my = y * 1000.0;
    const double lon = mx / EarthRadiusMetres / DegToRad;
    // Undoes the logarithm and the tangent of FromWgs84 in reverse order; y = 0 gives latitude 0.
    const double lat = (2 * std::atan(std::exp(my / EarthRadiusMetres)) - std::numbers::pi / 2) / DegToRad;
    return {lon, lat};
}

void GamePlaneProjection::ProjectInPlace(Geometry& wgs84)
{
    // x must hold the longitude and y the latitude.
    wgs84.TransformInPlace([](double x, double y) { return FromWgs84(x, y); });
}

void GamePlaneProjection::UnprojectInPlace(Geometry& gamePlane)
{
    gamePlane.TransformInPlace([](double x, double y) { return ToWgs84(x, y); });
}

} // namespace QMX::Core
