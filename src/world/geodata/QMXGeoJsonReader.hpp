#pragma once
/// Reads GeoJSON layers in WGS84 and hands them out projected into the game plane.

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::World {

/// One feature: a projected geometry and its attribute table.
struct GeoFeature
{
    Core::Geometry Geometry;
    nlohmann::json Attributes = nlohmann::json::object();
};
using FeatureCollection = std::vector<GeoFeature>;

enum class GeometryKind
{
    Point,
    LineString,
    Polygon,
    MultiLineString,
    MultiPolygon,
};

class QMXGeoJsonReader
{
public:
    static FeatureCollection ReadFeatureCollection(std::string_view text);
    static GeoFeature ReadFeature(std::string_view text);
    /// The single geometry of a layer when it is of `kind`, else null. A collection (told by its first
    /// 100 characters) must hold exactly one feature.
    static Core::Geometry ReadGeometry(std::string_view text, GeometryKind kind);
    /// Whether the layer rule treats the text as a feature collection.
    static bool LooksLikeCollection(std::string_view text);
};

} // namespace QMX::World
