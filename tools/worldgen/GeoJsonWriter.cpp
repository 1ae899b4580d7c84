/*
 * Turns game-plane points into WGS84 text, as GeoJSON or WKT. Every coordinate goes through
 * Degrees, which unprojects it and fixes the number of decimals, so both formats agree digit for
 * digit. The larger pieces are joined from finished strings: positions into rings, rings into a
 * geometry, geometry into a feature, features into a collection.
 */
#include "worldgen/GeoJsonWriter.hpp"

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "world/geodata/GeoNumbers.hpp"

namespace QMX::Worldgen {
namespace {

using World::FormatFixed;

std::pair<std::string, std::string> Degrees(Core::Coord p)
{
    auto d = Core::InverseWgs84ToQmxProjection::Unproject(p.x, p.y);
    return {FormatFixed(d.x, CoordinateDecimals), FormatFixed(d.y, CoordinateDecimals)};
}

} // namespace

std::string PositionText(Core::Coord p)
{
    auto [x, y] = Degrees(p);
    return "[" + x + "," + y + "]";
}

std::string PositionsText(const std::vector<Core::Coord>& pts)
{
    std::string out = "[";
    std::string last;
    for (const auto& p : pts) {
        auto text = PositionText(p);
        // Comparing the texts catches points that differ only beyond the last decimal. Only direct
        // neighbours are compared, so a closed ring A, B, C, A keeps its closing point.
        if (text == last) continue; // points closer than the file's precision collapse
        // A size above 1 means that something already follows the opening bracket.
        if (out.size() > 1) out += ",";
        out += text;
        last = std::move(text);
    }
    return out + "]";
}

std::string PolygonGeometry(const std::vector<std::vector<Core::Coord>>& rings)
{
    std::string out = R"({"type":"Polygon","coordinates":[)";
    for (size_t i = 0; i < rings.size(); ++i)
        out += (i ? "," : "") + PositionsText(rings[i]);
    return out + "]}";
}

std::string Feature(const std::string& propertiesJson, const std::string& geometryJson)
{
    // Both arguments are inserted unchanged and must already be valid JSON.
    return R"({"type":"Feature","properties":)" + propertiesJson + R"(,"geometry":)" + geometryJson + "}";
}

std::string FeatureCollection(const std::vector<std::string>& features)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    for (size_t i = 0; i < features.size(); ++i)
        out += features[i] + (i + 1 < features.size() ? ",\n" : "\n");
    return out + "]}\n";
}

std::string PolygonWkt(const std::vector<std::vector<Core::Coord>>& rings)
{
    std::string out = "POLYGON (";
    for (size_t r = 0; r < rings.size(); ++r) {
        out += r ? ", (" : "(";
        // Reset for each ring, so a ring may begin with the point that ended the one before.
        std::string last;
        bool first = true;
        for (const auto& p : rings[r]) {
            auto [x, y] = Degrees(p);
            std::string text = x + " " + y;
            if (text == last) continue;
            out += (first ? "" : ", ") + text;
            first = false;
            last = std::move(text);
        }
        out += ")";
    }
    return out + ")";
}

std::string PointWkt(Core::Coord p)
{
    auto [x, y] = Degrees(p);
    return "POINT (" + x + " " + y + ")";
}

} // namespace QMX::Worldgen
