#pragma once
/// WGS84 degrees to and from the game plane: spherical Web Mercator divided by 1000 (one unit, one km).

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Core {

class GamePlaneProjection
{
public:
    static constexpr double EarthRadiusMetres = 6378137.0;
    /// Half the width of the world in game-plane units (longitude 180 degrees).
    static constexpr double HalfWorldWidth = 20037.508342789244;

    /// Longitude, latitude in degrees to game-plane kilometres. Latitudes at the poles give infinities, as
    /// the closed form does; callers clip geodata to the Mercator range.
    static Coord FromWgs84(double longitude, double latitude);
    /// Game-plane kilometres to longitude, latitude in degrees.
    static Coord ToWgs84(double x, double y);

    /// The same for every coordinate of a geometry, in place.
    static void ProjectInPlace(Geometry& wgs84);
    static void UnprojectInPlace(Geometry& gamePlane);
};

/// Reprojection of geodata into the game plane.
class GeoExtensions
{
public:
    /// Longitude/latitude in degrees become game-plane kilometres; the geometry is changed in place.
    static void ReprojectWgs84IntoQmx(Geometry& geom) { GamePlaneProjection::ProjectInPlace(geom); }
};

} // namespace QMX::Core
