#include "world/geodata/QMXGeoJsonReader.hpp"

#include <stdexcept>
#include <string>

#include <simdjson.h>

#include "world/geodata/Wgs84ToQmxProjection.hpp"

namespace QMX::World {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

[[noreturn]] void Fail(const std::string& what)
{
    throw std::invalid_argument("GeoJSON: " + what);
}

double Number(element e)
{
    double v = 0;
    if (e.is_double()) return double(e);
    if (e.is_int64()) return double(int64_t(e));
    if (e.is_uint64()) return double(uint64_t(e));
    Fail("a coordinate is not a number");
    return v;
}

Geos::XY Position(element e)
{
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS || a.size() < 2) Fail("a position needs two numbers");
    auto it = a.begin();
    double lon = Number(*it);
    ++it;
    double lat = Number(*it);
    return Wgs84ToQmxProjection::Project(lon, lat);
}

std::vector<Geos::XY> Positions(element e)
{
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) Fail("expected an array of positions");
    std::vector<Geos::XY> pts;
    pts.reserve(a.size());
    for (element p : a)
        pts.push_back(Position(p));
    return pts;
}

std::vector<std::vector<Geos::XY>> Rings(element e)
{
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) Fail("expected an array of rings");
    std::vector<std::vector<Geos::XY>> rings;
    for (element r : a) {
        rings.push_back(Positions(r));
        if (rings.back().size() < 4 || rings.back().front() != rings.back().back())
            Fail("a polygon ring must be closed and have at least 4 positions");
    }
    return rings;
}

Geos::GeomPtr ReadGeometryObject(element e)
{
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) Fail("a geometry must be an object");
    std::string_view type;
    if (o["type"].get_string().get(type) != simdjson::SUCCESS) Fail("a geometry lacks its type");
    if (type == "GeometryCollection") {
        array parts;
        if (o["geometries"].get_array().get(parts) != simdjson::SUCCESS) Fail("GeometryCollection lacks geometries");
        std::vector<Geos::GeomPtr> geoms;
        for (element p : parts)
            geoms.push_back(ReadGeometryObject(p));
        return Geos::MakeCollection(GEOS_GEOMETRYCOLLECTION, std::move(geoms));
    }
    element coords;
    if (o["coordinates"].get(coords) != simdjson::SUCCESS) Fail(std::string(type) + " lacks coordinates");
    if (type == "Point") return Geos::MakePoint(Position(coords));
    if (type == "LineString") {
        auto pts = Positions(coords);
        if (pts.size() < 2) Fail("a LineString needs two positions");
        return Geos::MakeLineString(pts);
    }
    if (type == "Polygon") return Geos::MakePolygon(Rings(coords));
    array parts;
    if (coords.get_array().get(parts) != simdjson::SUCCESS) Fail(std::string(type) + " coordinates must be an array");
    std::vector<Geos::GeomPtr> geoms;
    if (type == "MultiPoint") {
        for (element p : parts)
            geoms.push_back(Geos::MakePoint(Position(p)));
        return Geos::MakeCollection(GEOS_MULTIPOINT, std::move(geoms));
    }
    if (type == "MultiLineString") {
        for (element p : parts) {
            auto pts = Positions(p);
            if (pts.size() < 2) Fail("a LineString needs two positions");
            geoms.push_back(Geos::MakeLineString(pts));
        }
        return Geos::MakeCollection(GEOS_MULTILINESTRING, std::move(geoms));
    }
    if (type == "MultiPolygon") {
        for (element p : parts)
            geoms.push_back(Geos::MakePolygon(Rings(p)));
        return Geos::MakeCollection(GEOS_MULTIPOLYGON, std::move(geoms));
    }
    Fail("unknown geometry type " + std::string(type));
}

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
    if (o["geometry"].get(geometry) != simdjson::SUCCESS || geometry.is_null())
        Fail("every feature must have a geometry");
    f.Geometry = ReadGeometryObject(geometry);
    element props;
    if (o["properties"].get(props) == simdjson::SUCCESS && props.is_object()) f.Attributes = ToJson(props);
    return f;
}

element Parse(simdjson::dom::parser& parser, std::string_view text)
{
    element root;
    auto error = parser.parse(text.data(), text.size(), true).get(root);
    if (error) Fail(std::string("not valid JSON: ") + simdjson::error_message(error));
    return root;
}

} // namespace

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

Geos::GeomPtr QMXGeoJsonReader::ReadGeometry(std::string_view text, GeometryKind kind)
{
    Geos::GeomPtr g;
    if (LooksLikeCollection(text)) {
        auto features = ReadFeatureCollection(text);
        if (features.size() != 1)
            throw std::invalid_argument(
                "geoJson contains invalid number of geometries. Use ReadFeatureCollection instead.");
        g = std::move(features.front().Geometry);
    } else {
        g = ReadFeature(text).Geometry;
    }
    int want = 0;
    switch (kind) {
    case GeometryKind::Point:
        want = GEOS_POINT;
        break;
    case GeometryKind::LineString:
        want = GEOS_LINESTRING;
        break;
    case GeometryKind::Polygon:
        want = GEOS_POLYGON;
        break;
    case GeometryKind::MultiLineString:
        want = GEOS_MULTILINESTRING;
        break;
    case GeometryKind::MultiPolygon:
        want = GEOS_MULTIPOLYGON;
        break;
    }
    int type = Geos::TypeId(g.get());
    if (type == want || (want == GEOS_LINESTRING && type == GEOS_LINEARRING)) return g;
    return nullptr;
}

} // namespace QMX::World
