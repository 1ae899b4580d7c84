#pragma once
/// Writes geodata as GeoJSON in WGS84 with a fixed number form, so the same data gives the same bytes.

#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Worldgen {

/// Decimals of a degree in the files: 1e-5 degrees is about a metre.
constexpr int CoordinateDecimals = 5;

/// "[lon,lat]" of a game-plane point.
std::string PositionText(Core::Coord gamePlane);
std::string PositionsText(const std::vector<Core::Coord>& gamePlane);
/// A game-plane polygon (closed rings) as a GeoJSON geometry object.
std::string PolygonGeometry(const std::vector<std::vector<Core::Coord>>& rings);
/// One feature line: {"type":"Feature","properties":...,"geometry":...}.
std::string Feature(const std::string& propertiesJson, const std::string& geometryJson);
/// A collection with one feature per line.
std::string FeatureCollection(const std::vector<std::string>& features);

/// WKT of game-plane geometry, written back in WGS84 degrees.
std::string PolygonWkt(const std::vector<std::vector<Core::Coord>>& rings);
std::string PointWkt(Core::Coord gamePlane);

} // namespace QMX::Worldgen
