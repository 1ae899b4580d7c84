#pragma once
/// WGS84 degrees to and from the game plane: spherical Web Mercator divided by 1000 (one unit, one km).

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Core {

/// Moves geodata from longitude/latitude in degrees into game-plane kilometres.
class Wgs84ToQmxProjection
{
public:
    static constexpr double EarthRadiusMetres = 6378137.0;
    /// Half the width of the world in game-plane units (longitude 180 degrees).
    static constexpr double HalfWorldWidth = 20037.508342789244;

    /// Latitudes at the poles give infinities, as the closed form does; callers clip geodata to the
    /// Mercator range.
    static Coord Project(double longitude, double latitude);
    /// Every coordinate of the geometry, in place; the envelope follows.
    static void ApplyInPlace(Geometry& wgs84);
    /// A projected copy; the source is not changed.
    static Geometry Apply(GeometryView wgs84);
};

/// Moves game-plane kilometres back to longitude/latitude in degrees.
class InverseWgs84ToQmxProjection
{
public:
    static Coord Unproject(double x, double y);
    static void ApplyInPlace(Geometry& gamePlane);
    static Geometry Apply(GeometryView gamePlane);
};

/// Reprojection of geodata into the game plane.
class GeoExtensions
{
public:
    /// Longitude/latitude in degrees become game-plane kilometres; the geometry is changed in place.
    static void ReprojectWgs84IntoQmx(Geometry& geom) { Wgs84ToQmxProjection::ApplyInPlace(geom); }
};

} // namespace QMX::Core
