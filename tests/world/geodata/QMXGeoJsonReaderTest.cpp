/*
 * Exercises the path from GeoJSON text to game data: the reader parses and projects a geometry or
 * feature, CityProps turns a feature's loosely typed properties into typed values, and
 * LocalizedGeometry moves a shape to the origin while remembering where it was. The number helpers
 * are tested on their own. Malformed input is expected to surface as an exception of a specific
 * type, while a valid geometry of the wrong kind just gives an empty result.
 */
#include "world/geodata/QMXGeoJsonReader.hpp"

#include <gtest/gtest.h>

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/geodata/GeoNumbers.hpp"
#include "world/geodata/LocalizedGeometry.hpp"

namespace QMX::World {
namespace {

const char* PolygonFeature =
    R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[10,50],[11,50],[11,51],[10,50]]]}})";

// Repeats the same feature count times with commas between, so tests can tell one geometry from
// several without changing anything else in the text.
std::string Collection(int count)
{
    std::string features;
    for (int i = 0; i < count; ++i)
        features += std::string(i ? "," : "") + PolygonFeature;
    return R"({"type":"FeatureCollection","features":[)" + features + "]}";
}

// Takes props as raw JSON and pastes it in unquoted, so the caller must pass a complete object.
// The point is fixed at (10, 50), which is why Loc() can be compared with known projected values.
GeoFeature City(const std::string& props)
{
    return QMXGeoJsonReader::ReadFeature(R"({"type":"Feature","properties":)" + props +
                                         R"(,"geometry":{"type":"Point","coordinates":[10,50]}})");
}

} // namespace

TEST(QMXGeoJsonReader, ReadsOneGeometryProjectedAndChecksItsKind)
{
    auto polygon = QMXGeoJsonReader::ReadGeometry(PolygonFeature, GeometryKind::Polygon);
    ASSERT_TRUE(polygon);
    auto first = polygon.Rings()[0][0];
    // Longitude 10 becomes 6378.137 * 10 * pi / 180 = 1113.1949, spherical Mercator in kilometres
    // rather than metres.
    EXPECT_NEAR(first.x, 1113.1949, 1e-4);
    EXPECT_NEAR(first.y, 6446.2758, 1e-4);
    // Asking for the wrong kind is no error: the result tests false, so callers have to check it
    // before use.
    EXPECT_FALSE(QMXGeoJsonReader::ReadGeometry(PolygonFeature, GeometryKind::MultiLineString));
    EXPECT_TRUE(QMXGeoJsonReader::ReadGeometry(Collection(1), GeometryKind::Polygon));
    try {
        QMXGeoJsonReader::ReadGeometry(Collection(2), GeometryKind::Polygon);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "geoJson contains invalid number of geometries. Use ReadFeatureCollection instead.");
    }
}

TEST(QMXGeoJsonReader, OnlyTheFirstHundredCharactersTellACollection)
{
    // The same one-feature collection, with its type member first and then last.
    const std::string typeFirst = Collection(1);
    const std::string typeLast = R"({"features":[)" + std::string(PolygonFeature) + R"(],"type":"FeatureCollection"})";
    ASSERT_GT(typeLast.find("FeatureCollection"), 100u);
    EXPECT_TRUE(QMXGeoJsonReader::LooksLikeCollection(typeFirst));
    EXPECT_FALSE(QMXGeoJsonReader::LooksLikeCollection(typeLast));
    EXPECT_TRUE(QMXGeoJsonReader::ReadGeometry(typeFirst, GeometryKind::Polygon));
    // With its type member past the first hundred characters the collection is taken for a single
    // feature, and reading it as one throws.
    EXPECT_THROW(QMXGeoJsonReader::ReadGeometry(typeLast, GeometryKind::Polygon), std::invalid_argument);
}

TEST(QMXGeoJsonReader, RejectsBrokenGeoJson)
{
    // In order: cut-off JSON, no geometry, a ring of three positions where a closed one needs
    // four, a text coordinate, an unknown geometry type, and a null geometry inside a collection.
    // Both readers get the full list, so each must also refuse these texts with the same exception
    // type.
    const char* cases[] = {
        "{",
        R"({"type":"Feature","properties":{}})",
        R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]}})",
        R"({"type":"Feature","geometry":{"type":"Point","coordinates":["a",1]}})",
        R"({"type":"Feature","geometry":{"type":"Blob","coordinates":[]}})",
        R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":null}]})",
    };
    for (const char* c : cases)
        EXPECT_THROW(QMXGeoJsonReader::ReadFeatureCollection(c), std::invalid_argument) << c;
    for (const char* c : cases)
        EXPECT_THROW(QMXGeoJsonReader::ReadFeature(c), std::invalid_argument) << c;
}

TEST(CityProps, ReadsAttributesRanksAndRadii)
{
    // An unrecognised rank such as "merged" and an explicit null both fall back to Small instead
    // of failing. Outer shares the radius 14 with Small, so the radius alone does not identify the
    // rank.
    struct Case
    {
        const char* rank;
        CityRank expected;
        int radius;
    } const cases[] = {
        {R"("main")", CityRank::Main, 26},   {R"("big")", CityRank::Big, 18},      {R"("small")", CityRank::Small, 14},
        {R"("outer")", CityRank::Outer, 14}, {R"("merged")", CityRank::Small, 14}, {"null", CityRank::Small, 14},
    };
    for (const auto& c : cases) {
        CityProps city(City(std::string(R"({"id":7,"name":"A","pop":12,"area":1.5,"rank":)") + c.rank + "}"));
        EXPECT_EQ(city.Rank(), c.expected) << c.rank;
        EXPECT_EQ(city.Radius(), c.radius) << c.rank;
    }
    // The id is 2^53 + 1, which a double cannot hold, so a JSON integer must not pass through
    // floating point. The other values show the lenient conversions: a numeric name counts as no
    // name, a null population as 0, and a quoted area is parsed.
    CityProps noRank(City(R"({"id":9007199254740993,"name":5,"pop":null,"area":"2.5"})"));
    EXPECT_EQ(noRank.Id(), 9007199254740993);
    EXPECT_FALSE(noRank.Name().has_value());
    EXPECT_EQ(noRank.Population(), 0);
    EXPECT_EQ(noRank.Area(), 2.5);
    EXPECT_EQ(noRank.Rank(), CityRank::Small);
    EXPECT_NEAR(noRank.Loc().x, 1113.1949, 1e-4);
}

TEST(CityProps, MissingAttributesAndWrongGeometryFail)
{
    // A key that is absent throws, unlike one that is present with null or an unexpected type.
    // Rank is left out of all four texts because it is optional.
    for (const char* missing : {R"({"name":"A","pop":1,"area":1})", R"({"id":1,"pop":1,"area":1})",
                                R"({"id":1,"name":"A","area":1})", R"({"id":1,"name":"A","pop":1})"})
        EXPECT_THROW(CityProps{City(missing)}, std::invalid_argument) << missing;
    auto line = QMXGeoJsonReader::ReadFeature(
        R"({"type":"Feature","properties":{"id":1,"name":"A","pop":1,"area":1},"geometry":{"type":"LineString","coordinates":[[0,0],[1,1]]}})");
    EXPECT_THROW(CityProps{line}, std::bad_cast);
    // 3000000000 is valid JSON but exceeds 2147483647, the largest 32-bit int, so it must be
    // refused rather than wrapped.
    EXPECT_THROW(CityProps{City(R"({"id":1,"name":"A","pop":3000000000,"area":1})")}, std::out_of_range);
    // Read as a decimal it rounds up to 2^63, one past the largest id.
    EXPECT_THROW(CityProps{City(R"({"id":"9223372036854775807","name":"A","pop":1,"area":1})")}, std::out_of_range);
    // Rounded, this is 2147483648, one above the largest 32-bit int; cutting off the fraction
    // before the range check would let it through.
    EXPECT_THROW(CityProps{City(R"({"id":1,"name":"A","pop":2147483647.6,"area":1})")}, std::out_of_range);
}

TEST(LocalizedGeometry, MovesTheCentroidToTheOrigin)
{
    auto square = Core::Geometry::ReadWkt("POLYGON ((10 10, 14 10, 14 14, 10 14, 10 10))");
    LocalizedGeometry local(square);
    EXPECT_EQ(local.WorldCentroid(), (Core::Coord{12, 12}));
    auto c = local.Geometry().Centroid();
    EXPECT_NEAR(c.x, 0, 1e-12);
    EXPECT_NEAR(c.y, 0, 1e-12);
    EXPECT_EQ(square.ExteriorRing().Coordinates()[0], (Core::Coord{10, 10}));

    // This shape's centroid is already the origin, so the shift is zero and the coordinates must
    // come out exactly equal, not just close.
    auto centred = Core::Geometry::ReadWkt("POLYGON ((-1 -1, 1 -1, 1 1, -1 1, -1 -1))");
    LocalizedGeometry same(centred);
    EXPECT_EQ(same.WorldCentroid(), (Core::Coord{0, 0}));
    EXPECT_TRUE(same.Geometry().EqualsExact(centred));
}

TEST(GeoNumbers, ParsesAndFormatsInvariantly)
{
    EXPECT_EQ(ParseInvariantDouble("12.5"), 12.5);
    EXPECT_EQ(ParseInvariantDouble(" -3 "), -3);
    EXPECT_EQ(ParseInvariantDouble("1e3"), 1000);
    // The decimal separator is a point whatever the locale, so a comma makes the whole text
    // invalid instead of ending the number at 12.
    EXPECT_FALSE(ParseInvariantDouble("12,5"));
    EXPECT_FALSE(ParseInvariantDouble(""));
    EXPECT_FALSE(ParseInvariantDouble("nan"));
    // The second argument is the largest number of decimals: 1.500000 loses its trailing zeros, a
    // value that rounds to zero loses its minus sign, and the zero in 10 stays because it is not a
    // decimal.
    EXPECT_EQ(FormatFixed(1.5000001, 6), "1.5");
    EXPECT_EQ(FormatFixed(-0.0000001, 6), "0");
    EXPECT_EQ(FormatFixed(10, 6), "10");
    EXPECT_EQ(FormatFixed(-12.3456789, 5), "-12.34568");
}

} // namespace QMX::World
