/*
 * Generates worlds from the small fixture, writes them to a test folder and judges them in two
 * ways: through the validator and through the atlas that loads the written files. One helper runs
 * the path from source regions and cities to files on disk, so a test starts with a finished world
 * and can then read, damage or restore single files. The remaining tests cover repeatable output
 * by seed, roads that meet at a border, spacing of plots, clearing of old folders and the world
 * data kept in the source tree.
 */
#include "worldgen/WorldGenerator.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "WorldgenFixture.hpp"
#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "support/TestFolder.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/geodata/WorldgenException.hpp"
#include "worldgen/WorldValidator.hpp"

namespace QMX::Worldgen {
namespace {

namespace fs = std::filesystem;

// A world generated and written in the constructor. The sources and the in-memory result stay
// beside the files, so a test can compare the two or put a damaged file back.
struct Generated
{
    std::vector<SourceRegion> regions = Testing::FixtureRegions();
    std::vector<SourceCity> cities = Testing::FixtureCities();
    GeneratedWorld world;
    // Has to stay declared before dir: members are initialised in the order of declaration, and
    // dir is built from this folder.
    qmxtest::TestFolder folder;
    fs::path dir;

    // The name keeps the folders of several worlds in one test apart. Asking for AA alone still
    // brings in BB's region, because it borders AA's.
    explicit Generated(const std::string& name, int32_t seed = 1, std::vector<std::string> countries = {"AA"})
        : folder("qmx_worldgen_" + name), dir(folder / "WorldData")
    {
        GeneratorOptions o;
        o.Countries = std::move(countries);
        o.Seed = seed;
        world = GenerateWorld(regions, cities, o);
        WriteWorld(world, dir);
    }
    std::string Read(const std::string& rel) const
    {
        // Binary mode keeps the bytes as they are on disk, line endings included. A file that
        // cannot be opened gives an empty string.
        std::ifstream in(dir / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& rel, const std::string& text) const
    {
        // Replaces the whole file. The stream does not create folders, so a new one must be made
        // before writing into it.
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
};

// Changes the first match and fails the test when there is none; otherwise a changed file format
// would leave the text intact and the case would check an undamaged world.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(WorldGenerator, FixtureWorldPassesTheGamesChecks)
{
    Generated g("valid");
    auto summary = ValidateWorld(g.dir);
    // AA's two regions and BB's one that borders them; CC touches nothing.
    EXPECT_EQ(summary.Regions, 3);
    // 27 plots over three regions, in line with the one headquarters and at least eight resource
    // plots that West is checked for below.
    EXPECT_GE(summary.Plots, 3 * 9);

    // The source is rooted one level above dir, which is why the path given to Load begins with
    // WorldData.
    World::FolderWorldDataSource source(g.dir.parent_path());
    World::Atlas atlas(source);
    atlas.Load("WorldData/_world.json");
    ASSERT_EQ(atlas.Regions().size(), 3u);
    EXPECT_EQ(atlas.Regions()[0]->RegionId(), 11);
    EXPECT_EQ(atlas.Regions()[0]->Country(), "AA");
    EXPECT_EQ(atlas.Regions()[2]->Country(), "BB");
    EXPECT_EQ(atlas.Regions()[0]->BiggestCity(), "Westburg");
    // West shares the 11 degree line with East (12) and the 51 degree line with North (21). The
    // lists are compared in ascending order of id.
    EXPECT_EQ(atlas.Regions()[0]->ConnectedRegions(), (std::vector<int32_t>{12, 21}));
    EXPECT_EQ(atlas.Regions()[2]->ConnectedRegions(), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(atlas.Model().RegionIndex.at(11).FolderName, "AA-W");
    // The world border is an open line around all three regions; the game closes it itself.
    auto outline = atlas.WorldBorder().Coordinates();
    ASSERT_GE(outline.size(), 4u);
    EXPECT_NE(outline.front(), outline.back());
    auto env = atlas.WorldBorder().GetEnvelope();
    // The three regions span 10 to 12 degrees east and 50 to 52 north, so the west edge gives the
    // smallest x and the north edge the largest y.
    EXPECT_NEAR(env.minX, Core::Wgs84ToQmxProjection::Project(10, 50).x, 0.5);
    EXPECT_NEAR(env.maxY, Core::Wgs84ToQmxProjection::Project(12, 52).y, 0.5);

    // The biggest city is placed as main, a city inside its radius is absorbed into it.
    const auto& west = atlas.GetRegionData(11);
    // Three of the fixture's cities lie in West: Westburg, Weststadt and Westdorf. Westdorf is
    // 0.02 degrees from Westburg on both axes, and its parent 0 is Westburg's position in this
    // list.
    ASSERT_GE(west.Cities().size(), 3u);
    EXPECT_EQ(west.Cities()[0].Attributes["rank"], "main");
    bool absorbed = false;
    for (const auto& c : west.Cities())
        if (c.Attributes["name"] == "Westdorf")
            absorbed = c.Attributes["rank"] == "merged" && c.Attributes["parent"] == 0;
    EXPECT_TRUE(absorbed);
    // Reservations: the headquarters first, resources named nearest first with distances.
    auto resources = west.GetReservationsFilteredAsGeometries("resource");
    ASSERT_GE(resources.size(), 8u);
    for (size_t i = 1; i < resources.size(); ++i)
        EXPECT_LE(*resources[i - 1].HqDistanceKm, *resources[i].HqDistanceKm);
    EXPECT_EQ(west.GetReservationsFiltered("hq").size(), 1u);
}

TEST(WorldGenerator, SameSeedSameBytesOtherSeedOtherRoads)
{
    // Two worlds share seed 5 but not the folder, so equal results also show that the target path
    // does not leak into the contents.
    Generated a("seed_a", 5), b("seed_b", 5), c("seed_c", 6);
    EXPECT_EQ(a.world.WorldFile, b.world.WorldFile);
    EXPECT_EQ(a.world.BorderFile, b.world.BorderFile);
    EXPECT_EQ(a.world.RegionFiles, b.world.RegionFiles);
    // Borders come from the source regions and must not move with the seed; the roads must.
    EXPECT_EQ(a.world.RegionFiles.at("AA-W").at("border.json"), c.world.RegionFiles.at("AA-W").at("border.json"));
    EXPECT_NE(a.world.RegionFiles.at("AA-W").at("roads.json"), c.world.RegionFiles.at("AA-W").at("roads.json"));
}

TEST(WorldGenerator, NeighbourRoadsMeetAtTheSharedBorder)
{
    Generated g("crossing");
    World::FolderWorldDataSource source(g.dir.parent_path());
    World::Atlas atlas(source);
    atlas.Load("WorldData/_world.json");
    // Every road end on the line between West and East has a partner end across it.
    auto ends = [&](int32_t id) {
        std::vector<Core::Coord> out;
        const auto roads = atlas.GetRegionData(id).Roads();
        // Takes the first and last point of each road line and leaves out the points between,
        // since a crossing has to be an end on both sides.
        for (int i = 0; i < roads.NumGeometries(); ++i) {
            auto pts = roads.Part(i).Coordinates();
            out.push_back(pts.front());
            out.push_back(pts.back());
        }
        return out;
    };
    // The shared border is the 11 degree meridian. Its x is taken at one latitude, and ends within
    // 0.01 of it count as lying on the border.
    const double lineX = Core::Wgs84ToQmxProjection::Project(11, 50.5).x;
    int crossings = 0;
    for (auto p : ends(11)) {
        if (std::abs(p.x - lineX) > 0.01) continue;
        ++crossings;
        bool met = false;
        for (auto q : ends(12))
            met = met || std::hypot(p.x - q.x, p.y - q.y) < 0.5;
        EXPECT_TRUE(met);
    }
    // Pins the number of crossings too: with none, the loop above would check nothing and still
    // pass.
    EXPECT_EQ(crossings, 1);
}

// Damages one file of East at a time and expects an error that carries region id 12 and a telling
// piece of the message. After each case the originals go back, so the cases do not build on one
// another.
TEST(WorldGenerator, ValidationNamesTheBrokenRegion)
{
    Generated g("broken");
    const std::string roads = g.Read("AA-E/roads.json");
    const std::string cities = g.Read("AA-E/cities.json");
    const std::string plots = g.Read("AA-E/reservations.json");
    const std::string worldFile = g.Read("_world.json");
    // Parses the untouched text afresh on each call, so a case changes one field of region 12. The
    // ordered form keeps the other keys in their places.
    auto eastWith = [&](const std::string& key, const std::string& value) {
        auto world = nlohmann::ordered_json::parse(worldFile);
        world["Countries"]["AA"]["Regions"]["12"][key] = value;
        return world.dump(1);
    };
    struct Case
    {
        // The file to overwrite, its whole new content, and the words the error message must
        // contain.
        std::string file, text, mentions;
    } const cases[] = {
        {"AA-E/roads.json",
         R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":{"type":"MultiLineString","coordinates":[[[11.2,50.2],[11.3,50.3]],[[11.6,50.6],[11.7,50.7]]]}}]})",
         "2 parts"},
        {"AA-E/roads.json",
         R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":{"type":"MultiLineString","coordinates":[[[11.2,50.2],[13,50.3]]]}}]})",
         "roads leave"},
        {"AA-E/cities.json", Replace(cities, "[11.5,50.4]", "[9.5,50.4]"), "outside the border"},
        {"AA-E/reservations.json", Replace(plots, "\"hq0\"", "\"head0\""), "0 headquarters"},
        {"AA-E/reservations.json", Replace(plots, "\"resource3\"", "\"resource2\""), "appears twice"},
        {"AA-E/cities.json", Replace(cities, "\"pop\":150000,", ""), "pop"},
        {"AA-E/border.json", "{\"type\":\"Feature\"", "AA-E"},
        // Readable but empty: the game would have no border or city to show.
        {"_world.json", eastWith("BorderWKT", "POLYGON EMPTY"), "border is empty"},
        {"_world.json", eastWith("BiggestCityPositionWKT", "POINT EMPTY"), "biggest city position is empty"},
        // 2^32 must not wrap round to the first placed city.
        {"AA-E/cities.json", Replace(cities, "\"rank\":\"main\"", "\"rank\":\"main\",\"parent\":4294967296"),
         "parent that is not placed"},
        {"AA-E/cities.json", Replace(cities, "\"rank\":\"main\"", "\"rank\":\"main\",\"parent\":18446744073709551615"),
         "parent that is not placed"},
    };
    for (const auto& c : cases) {
        g.Write(c.file, c.text);
        try {
            // Getting past this call is a failure. An exception of another type is not caught
            // below and fails the test as well.
            ValidateWorld(g.dir);
            ADD_FAILURE() << c.mentions;
        } catch (const World::WorldgenException& e) {
            EXPECT_EQ(e.RegionId(), 12) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
        // Puts back all the files the cases touch, whichever one was changed; a leftover would
        // make the next case report the earlier damage.
        g.Write("AA-E/roads.json", roads);
        g.Write("AA-E/cities.json", cities);
        g.Write("AA-E/reservations.json", plots);
        g.Write("AA-E/border.json", g.world.RegionFiles.at("AA-E").at("border.json"));
        g.Write("_world.json", worldFile);
    }
    // Shows that the restored world is valid again, so the errors came from the changes made
    // above.
    EXPECT_NO_THROW(ValidateWorld(g.dir));

    // A resource plot shrunk round its middle, off the road that ran through it: no extractor could stand on it.
    auto shrunk = nlohmann::ordered_json::parse(plots);
    for (auto& f : shrunk["features"]) {
        if (f["properties"]["Name"] != "resource0") continue;
        auto& ring = f["geometry"]["coordinates"][0];
        // A closed ring repeats its first point at the end. The loop stops before that copy and
        // divides by one less than the size: a ring of five entries is averaged over four corners.
        // Counting the copy would pull the middle towards the first corner.
        double cx = 0, cy = 0;
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            cx += ring[i][0].get<double>() / double(ring.size() - 1);
            cy += ring[i][1].get<double>() / double(ring.size() - 1);
        }
        // Moves each point to a twentieth of its distance from the middle: one 0.02 degrees away
        // ends 0.001 away. The closing point moves with the first, so the ring stays closed.
        for (auto& v : ring)
            v = {cx + (v[0].get<double>() - cx) * 0.05, cy + (v[1].get<double>() - cy) * 0.05};
    }
    g.Write("AA-E/reservations.json", shrunk.dump());
    try {
        ValidateWorld(g.dir);
        ADD_FAILURE() << "a resource plot off the roads passed";
    } catch (const World::WorldgenException& e) {
        EXPECT_EQ(e.RegionId(), 12) << e.what();
        EXPECT_NE(std::string(e.what()).find("no road crosses resource plot resource0"), std::string::npos) << e.what();
    }
    // The strict check below needs a valid world again, or it would stop at the shrunk plot
    // instead of the count.
    g.Write("AA-E/reservations.json", plots);

    // Fewer resource plots than the game needs.
    World::FolderWorldDataSource source(g.dir.parent_path());
    World::Atlas atlas(source);
    atlas.Load("WorldData/_world.json");
    const int count = int(atlas.GetRegionData(11).GetReservationsFiltered("resource").size());
    ValidationOptions strict;
    // Asks for one more than West holds: with 8 plots the limit is 9 and the message must say "8
    // resource plots".
    strict.MinResourcePlots = count + 1;
    try {
        ValidateWorld(g.dir, strict);
        FAIL();
    } catch (const World::WorldgenException& e) {
        EXPECT_EQ(e.RegionId(), 11);
        EXPECT_NE(std::string(e.what()).find(std::to_string(count) + " resource plots"), std::string::npos) << e.what();
    }
}

TEST(WorldGenerator, WritingCleansOnlyStaleRegionFolders)
{
    Generated g("clean");
    // This folder holds a border.json but is no region of the generated world, so the next write
    // removes it. The notes folder has just a text file and must survive.
    fs::create_directories(g.dir / "OLD-1");
    g.Write("OLD-1/border.json", "{}");
    fs::create_directories(g.dir / "notes");
    g.Write("notes/readme.txt", "keep");
    WriteWorld(g.world, g.dir);
    EXPECT_FALSE(fs::exists(g.dir / "OLD-1"));
    EXPECT_TRUE(fs::exists(g.dir / "notes/readme.txt"));
    // The target differs from the accepted one in its last part, which is not WorldData. Since
    // writing deletes folders, such a target is refused.
    EXPECT_THROW(WriteWorld(g.world, g.dir.parent_path() / "Elsewhere"), std::invalid_argument);
}

TEST(WorldGenerator, UnknownCountryFails)
{
    GeneratorOptions o;
    o.Countries = {"QQ"};
    // No fixture region carries this country, which must be an error and not an empty world.
    EXPECT_THROW(GenerateWorld(Testing::FixtureRegions(), Testing::FixtureCities(), o), std::invalid_argument);
}

} // namespace QMX::Worldgen

namespace QMX::Worldgen {

TEST(CommittedWorldData, PassesValidation)
{
    // The path starts at the source folder, so the test does not depend on the directory it is run
    // from.
    auto summary = ValidateWorld(std::filesystem::path(QMX_SOURCE_DIR) / "assets/WorldData");
    EXPECT_GT(summary.Regions, 50);
}

} // namespace QMX::Worldgen

namespace QMX::Worldgen {

TEST(WorldGenerator, PlotsAreApartSpreadOverDistancesResourcesOnTheRoadsPlaceholdersOff)
{
    Generated g("plots");
    World::FolderWorldDataSource source(g.dir.parent_path());
    World::Atlas atlas(source);
    atlas.Load("WorldData/_world.json");
    for (const auto* info : atlas.Regions()) {
        const auto& region = atlas.GetRegionData(info->RegionId());
        const auto plots = region.GetReservationsFiltered("");
        // The inner index starts after the outer one, so each pair is compared once and no plot
        // with itself.
        for (size_t i = 0; i < plots.size(); ++i)
            for (size_t j = i + 1; j < plots.size(); ++j)
                EXPECT_FALSE(plots[i]->Geometry.Intersects(plots[j]->Geometry))
                    << info->RegionId() << " " << plots[i]->Attributes["Name"] << " " << plots[j]->Attributes["Name"];
        // These come nearest first, so front and back are the nearest and the farthest. With the
        // nearest at 10 km, the farthest has to be more than 20 km away.
        auto resources = region.GetReservationsFilteredAsGeometries("resource");
        ASSERT_FALSE(resources.empty());
        for (const auto* r : region.GetReservationsFiltered("resource"))
            EXPECT_TRUE(r->Geometry.Intersects(region.Roads())) << info->RegionId() << " " << r->Attributes["Name"];
        // Some near the headquarters, some far from it.
        EXPECT_GT(*resources.back().HqDistanceKm, 2 * *resources.front().HqDistanceKm) << info->RegionId();
        for (const auto* p : region.GetReservationsFiltered("placeholder")) {
            EXPECT_GE(p->Geometry.Distance(region.Roads()), 0.9) << info->RegionId();
        }
    }
}

} // namespace QMX::Worldgen
