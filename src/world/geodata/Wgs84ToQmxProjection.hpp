#pragma once
/// Moves geodata between WGS84 degrees and the game plane (spherical Web Mercator, kilometres).

#include "world/geodata/Geos.hpp"

namespace QMX::World {

class Wgs84ToQmxProjection
{
public:
    static constexpr double EarthRadiusMetres = 6378137.0;

    /// Longitude and latitude in degrees to game-plane kilometres.
    static Geos::XY Project(double longitude, double latitude);
    /// A projected copy of a WGS84 geometry.
    static Geos::GeomPtr Apply(const GEOSGeometry* wgs84);
};

class InverseWgs84ToQmxProjection
{
public:
    static Geos::XY Unproject(double x, double y);
    static Geos::GeomPtr Apply(const GEOSGeometry* gamePlane);
};

} // namespace QMX::World
