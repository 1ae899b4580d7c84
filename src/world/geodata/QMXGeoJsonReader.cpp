/*
 * Parses GeoJSON text with simdjson and builds geometries whose positions are projected from
 * longitude and latitude as they are read. Reading descends from feature to geometry to rings to
 * positions, and the first malformed piece aborts the whole read with std::invalid_argument.
 * Attributes are copied into nlohmann::json, so results do not depend on the parser, which lives
 * only for the duration of one call.
 */
#include "world/geodata/QMXGeoJsonReader.hpp"

#include <stdexcept>
#include <string>

#include <simdjson.h>

#include "core/geometry/Wgs84ToQmxProjection.hpp"

namespace QMX::World {
namespace {

using Core::Coord;
using Core::Geometry;
using Core::GeometryType;
using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// Marked noreturn so that callers may go on to use a value right after the check that guards it.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::invalid_argument("GeoJSON: " + what);
}

// simdjson sorts numbers by how they are written: 5 is an int64, 5.0 a double, and only integers
// above the int64 range are uint64. All three must be accepted, since a coordinate may be written
// as any of them.
double Number(element e)
{
    double v = 0;
    if (e.is_double()) return double(e);
    if (e.is_int64()) return double(int64_t(e));
    if (e.is_uint64()) return double(uint64_t(e));
    Fail("a coordinate is not a number");
    return v;
}

// GeoJSON puts longitude before latitude. Further elements, such as an altitude, are ignored.
Coord Position(element e)
{
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS || a.size() < 2) Fail("a position needs two numbers");
    auto it = a.begin();
    double lon = Number(*it);
    ++it;
    double lat = Number(*it);
    return Core::Wgs84ToQmxProjection::Project(lon, lat);
}

std::vector<Coord> Positions(element e)
{
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) Fail("expected an array of positions");
    std::vector<Coord> pts;
    pts.reserve(a.size());
    for (element p : a)
        pts.push_back(Position(p));
    return pts;
}

std::vector<std::vector<Coord>> Rings(element e)
{
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) Fail("expected an array of rings");
    std::vector<std::vector<Coord>> rings;
    for (element r : a) {
        rings.push_back(Positions(r));
        // The smallest ring is a triangle with its first corner repeated: A, B, C, A. The size
        // test comes first, so front and back are never read from an empty ring. The ends are
        // compared after projection and must match exactly.
        if (rings.back().size() < 4 || rings.back().front() != rings.back().back())
            Fail("a polygon ring must be closed and have at least 4 positions");
    }
    return rings;
}

// Calls itself for the members of a GeometryCollection, so collections may nest. That type is
// handled before the coordinates are looked up, because it has none of its own.
Geometry ReadGeometryObject(element e)
{
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) Fail("a geometry must be an object");
    std::string_view type;
    // simdjson carries a lookup error through the chain, so a missing key and a value of the wrong
    // kind both end here.
    if (o["type"].get_string().get(type) != simdjson::SUCCESS) Fail("a geometry lacks its type");
    if (type == "GeometryCollection") {
        array parts;
        if (o["geometries"].get_array().get(parts) != simdjson::SUCCESS) Fail("GeometryCollection lacks geometries");
        std::vector<Geometry> geoms;
        for (element p : parts)
            geoms.push_back(ReadGeometryObject(p));
        return Geometry::MakeCollection(GeometryType::GeometryCollection, std::move(geoms));
    }
    element coords;
    if (o["coordinates"].get(coords) != simdjson::SUCCESS) Fail(std::string(type) + " lacks coordinates");
    if (type == "Point") return Geometry::MakePoint(Position(coords));
    if (type == "LineString") {
        auto pts = Positions(coords);
        if (pts.size() < 2) Fail("a LineString needs two positions");
        return Geometry::MakeLineString(pts);
    }
    if (type == "Polygon") return Geometry::MakePolygonFromRings(Rings(coords));
    // The remaining known types are the Multi kinds, whose coordinates are an array with one entry
    // per part; each part obeys the same rules as its single form.
    array parts;
    if (coords.get_array().get(parts) != simdjson::SUCCESS) Fail(std::string(type) + " coordinates must be an array");
    std::vector<Geometry> geoms;
    if (type == "MultiPoint") {
        for (element p : parts)
            geoms.push_back(Geometry::MakePoint(Position(p)));
        return Geometry::MakeCollection(GeometryType::MultiPoint, std::move(geoms));
    }
    if (type == "MultiLineString") {
        for (element p : parts) {
            auto pts = Positions(p);
            if (pts.size() < 2) Fail("a LineString needs two positions");
            geoms.push_back(Geometry::MakeLineString(pts));
        }
        return Geometry::MakeCollection(GeometryType::MultiLineString, std::move(geoms));
    }
    if (type == "MultiPolygon") {
        for (element p : parts)
            geoms.push_back(Geometry::MakePolygonFromRings(Rings(p)));
        return Geometry::MakeCollection(GeometryType::MultiPolygon, std::move(geoms));
    }
    Fail("unknown geometry type " + std::string(type));
}

// Makes a deep copy that owns its strings, since simdjson's are views into the parser's buffers.
// Integers stay integers rather than becoming doubles, which lets CityProps read large ids
// exactly. If a key is repeated within an object, the last value wins.
nlohmann::json ToJson(element e)
{
    switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
        auto out = nlohmann::json::array();
        for (element v : array(e))
            out.push_back(ToJson(v));
        return out;
    }
    case simdjson::dom::element_type::OBJECT: {
        auto out = nlohmann::json::object();
        for (auto field : object(e))
            out[std::string(field.key)] = ToJson(field.value);
        return out;
    }
    case simdjson::dom::element_type::INT64:
        return int64_t(e);
    case simdjson::dom::element_type::UINT64:
        return uint64_t(e);
    case simdjson::dom::element_type::DOUBLE:
        return double(e);
    case simdjson::dom::element_type::STRING:
        return std::string(std::string_view(e));
    case simdjson::dom::element_type::BOOL:
        return bool(e);
    case simdjson::dom::element_type::NULL_VALUE:
        return nullptr;
    }
    return nullptr;
}

GeoFeature ReadFeatureObject(element e)
{
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) Fail("a feature must be an object");
    GeoFeature f;
    element geometry;
    // A null geometry is refused like a missing one, although GeoJSON itself permits it.
    if (o["geometry"].get(geometry) != simdjson::SUCCESS || geometry.is_null())
        Fail("every feature must have a geometry");
    f.Geometry = ReadGeometryObject(geometry);
    element props;
    // Missing or null properties are not an error; Attributes then keeps its default value.
    if (o["properties"].get(props) == simdjson::SUCCESS && props.is_object()) f.Attributes = ToJson(props);
    return f;
}

// The returned element points into the parser, so the caller must keep the parser alive while
// reading from it.
element Parse(simdjson::dom::parser& parser, std::string_view text)
{
    element root;
    // The flag lets simdjson copy the text into a padded buffer, because it reads past the end of
    // its input and a string_view promises no spare bytes there.
    auto error = parser.parse(text.data(), text.size(), true).get(root);
    if (error) Fail(std::string("not valid JSON: ") + simdjson::error_message(error));
    return root;
}

} // namespace

// A cheap test without parsing: only the first 100 characters are searched, so the collection's
// type has to stand near the front. Shorter text is searched whole.
bool QMXGeoJsonReader::LooksLikeCollection(std::string_view text)
{
    return text.substr(0, 100).find("FeatureCollection") != std::string_view::npos;
}

FeatureCollection QMXGeoJsonReader::ReadFeatureCollection(std::string_view text)
{
    simdjson::dom::parser parser;
    element root = Parse(parser, text);
    array features;
    if (root["features"].get_array().get(features) != simdjson::SUCCESS) Fail("a FeatureCollection needs features");
    FeatureCollection out;
    out.reserve(features.size());
    for (element f : features)
        out.push_back(ReadFeatureObject(f));
    return out;
}

GeoFeature QMXGeoJsonReader::ReadFeature(std::string_view text)
{
    simdjson::dom::parser parser;
    return ReadFeatureObject(Parse(parser, text));
}

// Accepts a bare feature or a collection of exactly one; zero or several features throw. A
// geometry of another kind than the one asked for does not throw but yields an empty Geometry, so
// callers must test the result.
Core::Geometry QMXGeoJsonReader::ReadGeometry(std::string_view text, GeometryKind kind)
{
    Geometry g;
    if (LooksLikeCollection(text)) {
        auto features = ReadFeatureCollection(text);
        if (features.size() != 1)
            throw std::invalid_argument(
                "geoJson contains invalid number of geometries. Use ReadFeatureCollection instead.");
        g = std::move(features.front().Geometry);
    } else {
        g = std::move(ReadFeature(text).Geometry);
    }
    GeometryType want{};
    switch (kind) {
    case GeometryKind::Point:
        want = GeometryType::Point;
        break;
    case GeometryKind::LineString:
        want = GeometryType::LineString;
        break;
    case GeometryKind::Polygon:
        want = GeometryType::Polygon;
        break;
    case GeometryKind::MultiLineString:
        want = GeometryType::MultiLineString;
        break;
    case GeometryKind::MultiPolygon:
        want = GeometryType::MultiPolygon;
        break;
    }
    const GeometryType type = g.Type();
    // A linear ring is a closed line, so it also satisfies a request for a LineString.
    if (type == want || (want == GeometryType::LineString && type == GeometryType::LinearRing)) return g;
    return {};
}

} // namespace QMX::World
