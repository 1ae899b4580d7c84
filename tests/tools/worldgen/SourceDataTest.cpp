/*
 * Checks that the city stream and the region JSON are read back as they should be, and that
 * unreadable files raise an error. Each test writes its input into a folder of its own and hands
 * the path to the reader, so the file path is covered as well as the parsing. City bytes come from
 * the matching encoder, which ties the two directions together, while the region text is written
 * out by hand so that single features can be broken.
 */
#include "worldgen/SourceData.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "WorldgenFixture.hpp"
#include "support/TestFolder.hpp"

namespace QMX::Worldgen {
namespace {

/// Source files of one test, in its own folder.
struct SourceFiles
{
    qmxtest::TestFolder folder{"qmx_worldgen"};

    // Writes and hands back the path in one call, so it can stand as the reader's argument. The
    // folder belongs to this object, which therefore has to outlive the reading.
    std::filesystem::path operator()(const std::string& name, const std::string& text) const
    {
        folder.Write(name, text);
        return folder / name;
    }
};

} // namespace

TEST(SourceData, CityStreamRoundTripsWithDeltaCodedPositions)
{
    auto cities = Testing::FixtureCities();
    cities[0].Name = "Zürich"; // UTF-8 passes through
    SourceFiles files;
    auto file = files("cities.pbf", EncodeCitiesPbf(cities));
    auto back = ReadCitiesPbf(file);
    ASSERT_EQ(back.size(), cities.size());
    for (size_t i = 0; i < cities.size(); ++i) {
        EXPECT_EQ(back[i].Id, cities[i].Id);
        EXPECT_EQ(back[i].Name, cities[i].Name);
        EXPECT_EQ(back[i].Country, cities[i].Country);
        EXPECT_EQ(back[i].Population, cities[i].Population);
        // The tolerance leaves room for rounding in the encoding; the other fields must match
        // exactly and in the same order.
        EXPECT_NEAR(back[i].Longitude, cities[i].Longitude, 1e-9);
        EXPECT_NEAR(back[i].Latitude, cities[i].Latitude, 1e-9);
    }
}

TEST(SourceData, BrokenCityStreamFailsInsteadOfReadingGarbage)
{
    SourceFiles files;
    auto bytes = EncodeCitiesPbf(Testing::FixtureCities());
    // Three bytes off the end leave the last piece of the stream shorter than it claims to be.
    EXPECT_THROW(ReadCitiesPbf(files("cut.pbf", bytes.substr(0, bytes.size() - 3))), std::runtime_error);
    // "absent" is written as a plain file, so a path below it cannot be opened.
    EXPECT_THROW(ReadCitiesPbf(files("absent", "") / "nothing"), std::runtime_error);
}

TEST(SourceData, AdminRegionsKeepOnlyUsableFeatures)
{
    SourceFiles files;
    // The first feature is usable and the other six each spoil one thing: the number in the code,
    // the country, the geometry type, positions with too few numbers, text in place of numbers,
    // and an id of twenty digits, which no 64-bit integer holds.
    const std::string text = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"adm1_code":"AAA-17","iso_a2":"AA","iso_3166_2":"AA-X","name":"Ok"},
 "geometry":{"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[2,2],[3,2],[3,3],[2,2]]]]}},
{"type":"Feature","properties":{"adm1_code":"GAZ+00?","iso_a2":"PS","name":"No number"},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}},
{"type":"Feature","properties":{"adm1_code":"BBB-3","iso_a2":"-99","name":"No country"},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}},
{"type":"Feature","properties":{"adm1_code":"CCC-4","iso_a2":"CC","name":"Line"},
 "geometry":{"type":"LineString","coordinates":[[0,0],[1,1]]}},
{"type":"Feature","properties":{"adm1_code":"DDD-5","iso_a2":"DD","name":"Short positions"},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],[1],[1,1],[],[0,0]]]}},
{"type":"Feature","properties":{"adm1_code":"EEE-6","iso_a2":"EE","name":"Text position"},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],"1,0",[1,1],[0,"x"],[0,0]]]}},
{"type":"Feature","properties":{"adm1_code":"FFF-99999999999999999999","iso_a2":"FF","name":"Huge id"},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}}
]})";
    auto regions = ReadAdminRegions(files("admin1.json", text));
    ASSERT_EQ(regions.size(), 1u);
    // The id is the number behind the dash of "AAA-17", while the code comes from iso_3166_2. Both
    // polygons of the multipolygon stay as parts of one region.
    EXPECT_EQ(regions[0].Id, 17);
    EXPECT_EQ(regions[0].Country, "AA");
    EXPECT_EQ(regions[0].Code, "AA-X");
    EXPECT_EQ(regions[0].Geometry.NumGeometries(), 2);
    EXPECT_THROW(ReadAdminRegions(files("bad.json", "{")), std::runtime_error);
}

} // namespace QMX::Worldgen
