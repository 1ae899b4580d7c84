/*
 * Loads a small fixture world, and once the committed one, through the Atlas and checks region
 * lookup, caching, reservations and error reporting. Load reads the world file and the world
 * border; GetRegionData then reads a region's own files on demand and keeps the result. Broken
 * input is produced by an overlay source that replaces or hides single files in memory while the
 * rest come from disk. Errors tied to one region are expected as RegionDataException carrying its
 * id, others as ordinary exceptions with a telling message. Further tests cover RegionInformation
 * equality, distance parsing, the task-based load and the container binding.
 */
#include "world/atlas/Atlas.hpp"

#include <filesystem>
#include <fstream>
#include <set>
#include <typeinfo>

#include <gtest/gtest.h>

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "world/atlas/RegionDataException.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::World {
namespace {

// Anchored at the source directory, so the tests do not depend on the working directory they are
// started from.
const std::filesystem::path FixtureRoot = std::filesystem::path(QMX_SOURCE_DIR) / "tests/fixtures/world";

/// Serves the fixture, with single files replaced in memory to show broken data.
class OverlaySource final : public IWorldDataSource
{
public:
    std::map<std::string, std::string> overrides;
    std::set<std::string> missing;
    // A path listed as missing wins over an override, and an override wins over the disk. An
    // override with empty text still counts: the file then exists and has no content.
    std::string ReadText(std::string_view path) const override
    {
        if (missing.count(std::string(path))) throw std::runtime_error("No such asset: " + std::string(path));
        if (auto it = overrides.find(std::string(path)); it != overrides.end()) return it->second;
        return disk.ReadText(path);
    }
    FolderWorldDataSource disk{FixtureRoot};
};

// Member order matters: the atlas is built last because it takes the source and a callback that
// writes into problems. The callback captures this, so an instance must stay where it was created.
// Overrides have to be filled in before the load that should see them.
struct LoadedAtlas
{
    OverlaySource source;
    std::vector<std::string> problems;
    Atlas atlas{source, [this](const std::string& p) { problems.push_back(p); }};
};

std::string FixtureText(const std::string& rel)
{
    return FolderWorldDataSource(FixtureRoot).ReadText(rel);
}

// Longitude comes first. Atlas positions and bounds are in projected coordinates, so expected
// values have to go through the same projection.
Core::Coord At(double lon, double lat)
{
    return Core::Wgs84ToQmxProjection::Project(lon, lat);
}

} // namespace

TEST(Atlas, LoadsTheFixtureWorldInFileOrder)
{
    LoadedAtlas a;
    a.atlas.Load(StoragePaths::WorldMetaFileAddress);
    const auto& regions = a.atlas.Regions();
    ASSERT_EQ(regions.size(), 4u);
    EXPECT_EQ(regions[0]->RegionId(), 101);
    EXPECT_EQ(regions[3]->RegionId(), 202);
    EXPECT_EQ(regions[0]->Country(), "AA");
    EXPECT_EQ(regions[2]->Country(), "BB");
    EXPECT_EQ(regions[1]->RegionName(), "Beta");
    EXPECT_EQ(regions[1]->ToString(), "Region 102 with Beta");
    EXPECT_EQ(regions[3]->RegionName(), "");
    // A region without a name keeps the trailing space; the text is not shortened.
    EXPECT_EQ(regions[3]->ToString(), "Region 202 with ");
    EXPECT_EQ(regions[0]->ConnectedRegions(), (std::vector<int32_t>{102, 201}));
    auto b = regions[0]->Bounds();
    // Bounds are projected too: the south-west corner at 10, 50 gives the minimum and the
    // north-east corner at 11, 51 the maximum.
    EXPECT_NEAR(b.minX, At(10, 50).x, 1e-9);
    EXPECT_NEAR(b.maxY, At(11, 51).y, 1e-9);
    EXPECT_NEAR(regions[0]->BiggestCityPosition().x, At(10.3, 50.3).x, 1e-9);
    ASSERT_TRUE(a.atlas.WorldBorder());
    EXPECT_EQ(a.atlas.WorldBorder().Type(), Core::GeometryType::LineString);
    EXPECT_TRUE(a.problems.empty());
}

TEST(Atlas, RegionDataIsReadOnceAndCached)
{
    LoadedAtlas a;
    a.atlas.Load(StoragePaths::WorldMetaFileAddress);
    const AtlasRegion& first = a.atlas.GetRegionData(101);
    const AtlasRegion& second = a.atlas.GetRegionData(101);
    // Compares addresses, not contents: the second call must hand back the same cached object.
    EXPECT_EQ(&first, &second);
    // Counts loads of a region, not single files: border, roads and cities are all filled in, and
    // the counter is still 1.
    EXPECT_EQ(a.atlas.RegionFileReads(), 1);
    EXPECT_EQ(first.BasicInfo().RegionId(), 101);
    ASSERT_TRUE(first.Border());
    ASSERT_TRUE(first.Roads());
    EXPECT_EQ(first.Roads().NumGeometries(), 2);
    EXPECT_EQ(first.Cities().size(), 4u);
    EXPECT_NEAR(first.Border().GetEnvelope().maxX, At(11, 51).x, 1e-9);
    // References obtained before this call are not used again below; the region is fetched anew,
    // which raises the read count to 2.
    a.atlas.ClearCache();
    EXPECT_NE(&a.atlas.GetRegionData(101), nullptr);
    EXPECT_EQ(a.atlas.RegionFileReads(), 2);
    EXPECT_THROW(a.atlas.GetRegionData(999), std::out_of_range);
}

TEST(Atlas, FiltersReservationsByPrefixInFileOrder)
{
    LoadedAtlas a;
    a.atlas.Load(StoragePaths::WorldMetaFileAddress);
    const auto& region = a.atlas.GetRegionData(102);
    auto resources = region.GetReservationsFilteredAsGeometries(ReservationNames::ResourcePatch);
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].ReservationId, "resource0");
    EXPECT_EQ(resources[0].HqDistanceKm, 12.5);
    EXPECT_EQ(resources[1].ReservationId, "resource1");
    // A reservation without the attribute has no distance at all, as opposed to a distance of
    // zero.
    EXPECT_FALSE(resources[1].HqDistanceKm.has_value());
    auto c = resources[0].Localized.Geometry().Centroid();
    // Localized geometry is stored relative to its own centre, so its centroid lies at zero. The
    // world position is kept separately and checked on the next line.
    EXPECT_NEAR(c.x, 0, 1e-9);
    EXPECT_NEAR(resources[0].Localized.WorldCentroid().x, At(11.7, 50.5).x, 1e-6);
    auto placeholders = region.GetReservationsFilteredAsGeometries(ReservationNames::PlaceholderPlot);
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(placeholders[0].HqDistanceKm, 40);
    EXPECT_EQ(region.GetReservationsFiltered(ReservationNames::RegionalHq).size(), 1u);
}

TEST(Atlas, FindsTheRegionByPositionWithBordersAndHoles)
{
    LoadedAtlas a;
    a.atlas.Load(StoragePaths::WorldMetaFileAddress);
    struct Case
    {
        double lon, lat;
        int expected; // 0: none
    } const cases[] = {
        {10.5, 50.5, 101}, {11.5, 50.5, 102}, {10.5, 51.5, 201},
        {11.5, 51.5, 202}, {10.8, 50.8, 0}, // in the lake of 101
        {10.0, 50.5, 0},                    // on the outer border line
        {9.0, 50.5, 0},                     // outside every border
        {12.5, 53, 0},
    };
    for (const auto& c : cases) {
        auto p = At(c.lon, c.lat);
        const IRegionInformation* r = a.atlas.FindRegionByPosition(p.x, p.y);
        // Region ids in the fixture are not zero, so 0 can stand for a null result and be compared
        // with the table.
        EXPECT_EQ(r ? r->RegionId() : 0, c.expected) << c.lon << "," << c.lat;
    }
    // On the shared border between 101 and 102: neither contains it.
    auto shared = At(11.0, 50.5);
    EXPECT_EQ(a.atlas.FindRegionByPosition(shared.x, shared.y), nullptr);
}

TEST(Atlas, OverlappingBordersGiveTheFirstInFileOrder)
{
    LoadedAtlas a;
    auto world = FixtureText("WorldData/_world.json");
    // Region 102 takes 101's border too.
    auto m = WorldStorageModel::FromJson(world);
    // Countries and regions are stored as key and value pairs in file order, hence the index
    // followed by second. Regions 101 and 102 now both contain the point 10.5, 50.5, and 101 must
    // win because it comes first.
    m.Countries[0].second.Regions[1].second.BorderWKT = m.Countries[0].second.Regions[0].second.BorderWKT;
    a.source.overrides["WorldData/_world.json"] = m.ToJson();
    a.atlas.Load(StoragePaths::WorldMetaFileAddress);
    auto p = At(10.5, 50.5);
    EXPECT_EQ(a.atlas.FindRegionByPosition(p.x, p.y)->RegionId(), 101);
}

TEST(Atlas, BrokenFilesFailWithAClearMessage)
{
    struct Case
    {
        std::string file, text, mentions;
    } const cases[] = {
        {"WorldData/_world.json", R"({"Countries":{}})", "has no countries"},
        {"WorldData/_world.json", R"({"Countries":{"X":{"Name":"X","Regions":{}}}})", "SerializedCountry X"},
        {"WorldData/_world.json", "not json", "World file"},

        {"WorldData/_world_border.json", R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,1]}})",
         "LineString"},
    };
    for (const auto& c : cases) {
        LoadedAtlas a;
        a.source.overrides[c.file] = c.text;
        try {
            a.atlas.Load(StoragePaths::WorldMetaFileAddress);
            // Reached only when Load accepts the broken file. It records a failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.mentions;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// Swaps one geometry of region 101 in the raw world text, first its border polygon for a line and
// then its city point for a line. Both must already fail in Load, since those geometries belong to
// the world file.
TEST(Atlas, AWorldFileRegionOfTheWrongKindFailsWithTheCastNamingTheRegionInTheException)
{
    const std::string world = FixtureText("WorldData/_world.json");
    for (const auto& [from, to] :
         {std::pair{
              "POLYGON ((10 50, 11 50, 11 51, 10 51, 10 50), (10.7 50.7, 10.7 50.9, 10.9 50.9, 10.9 50.7, 10.7 50.7))",
              "LINESTRING (10 50, 11 50)"},
          std::pair{"\"POINT (10.3 50.3)\"", "\"LINESTRING (10.3 50.3, 10.4 50.4)\""}}) {
        std::string text = world;
        const auto at = text.find(from);
        // Guards against a changed fixture: if the text were not found, the replacement would have
        // nothing to change and the case would be meaningless.
        ASSERT_NE(at, std::string::npos) << from;
        LoadedAtlas a;
        a.source.overrides["WorldData/_world.json"] = text.replace(at, std::string(from).size(), to);
        try {
            a.atlas.Load(StoragePaths::WorldMetaFileAddress);
            ADD_FAILURE() << to;
        } catch (const RegionDataException& e) {
            EXPECT_EQ(e.RegionId(), 101);
            // The wording of bad_cast differs between standard libraries, so it is compared with
            // the text of a fresh one and not with a literal.
            EXPECT_STREQ(e.what(), std::bad_cast().what());
        }
    }
}

TEST(Atlas, BrokenRegionFilesFailWithTheReadersMessageAndTheRegionInTheException)
{
    // An unfinished collection: one complete, valid reservation and the opening of a second. Each
    // case appends the rest of the second, so the fault lies in the later entry while the first
    // one is readable.
    const std::string reservation =
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"Name":"resource1","HqDistanceKm":"1.5"},)"
        R"("geometry":{"type":"Point","coordinates":[11.5,50.5]}},{"type":"Feature","properties":)";
    // Tells which accessor to call once GetRegionData has returned. Region means that loading
    // alone must fail.
    enum class Read
    {
        Region,
        Reservations,
        Plots,
    };
    struct Case
    {
        std::string file, text; // an empty text: the file is missing
        Read read;
        std::string message; // empty: only the region and no "Region [" of our own
    } const cases[] = {
        {"roads.json",
         R"({"type":"FeatureCollection","features":[)"
         R"({"type":"Feature","geometry":{"type":"MultiLineString","coordinates":[[[1,1],[2,2]]]}},)"
         R"({"type":"Feature","geometry":{"type":"MultiLineString","coordinates":[[[1,1],[2,2]]]}}]})",
         Read::Region,
         "WorldData/east/roads.json: geoJson contains invalid number of geometries. Use ReadFeatureCollection "
         "instead."},
        {"reservations.json", reservation + R"({},"geometry":{"type":"Point","coordinates":[11.5,50.5]}}]})",
         Read::Reservations, "a reservation lacks its text attribute \"Name\""},
        {"reservations.json",
         reservation +
             R"({"Name":"resource2","HqDistanceKm":"far"},"geometry":{"type":"Point","coordinates":[1,1]}}]})",
         Read::Plots, "HqDistanceKm \"far\" is not a number"},
        {"cities.json", "", Read::Region, ""},
    };
    for (const auto& c : cases) {
        LoadedAtlas a;
        const std::string path = "WorldData/east/" + c.file;
        // Region 102 lives in the east folder. Empty text hides the file here, so the source's own
        // exception is what must arrive wrapped with the region id.
        if (c.text.empty())
            a.source.missing.insert(path);
        else
            a.source.overrides[path] = c.text;
        a.atlas.Load(StoragePaths::WorldMetaFileAddress);
        try {
            const auto& region = a.atlas.GetRegionData(102);
            if (c.read == Read::Reservations) region.GetReservationsFiltered("resource");
            if (c.read == Read::Plots) region.GetReservationsFilteredAsGeometries("resource");
            ADD_FAILURE() << c.file;
        } catch (const RegionDataException& e) {
            EXPECT_EQ(e.RegionId(), 102);
            if (!c.message.empty()) {
                EXPECT_EQ(e.what(), c.message);
            }
            // The message is the underlying one, without a region prefix; the region is available
            // through RegionId() only.
            EXPECT_EQ(std::string(e.what()).find("Region ["), std::string::npos) << e.what();
        }
    }
}

TEST(Atlas, AGeodataFileThatIsNoJsonIsNamedInTheMessage)
{
    const std::string roads = FixtureText("WorldData/east/roads.json");
    const std::string border = FixtureText("WorldData/_world_border.json");
    struct Case
    {
        std::string file, text;
    } const cases[] = {
        {"WorldData/east/roads.json", roads.substr(0, roads.size() / 2)},
        {"WorldData/east/border.json", "\x89PNG garbage where a border should be"},
        {"WorldData/east/cities.json", ""},
        {"WorldData/_world_border.json", border.substr(0, border.size() - 3)},
    };
    for (const auto& c : cases) {
        LoadedAtlas a;
        // An empty text is content here, unlike in the previous test: cities.json exists but holds
        // nothing, which is not valid JSON.
        a.source.overrides[c.file] = c.text;
        try {
            a.atlas.Load(StoragePaths::WorldMetaFileAddress);
            // Within the same try block because the broken world border already fails in Load,
            // while the files of the east folder are read only here.
            a.atlas.GetRegionData(102);
            ADD_FAILURE() << c.file;
        } catch (const std::exception& e) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the file's path.
            EXPECT_EQ(std::string(e.what()).rfind(c.file + ": GeoJSON: not valid JSON", 0), 0u) << e.what();
        }
    }
}

TEST(Atlas, ARegionFileOfAnotherKindIsOnlyReported)
{
    LoadedAtlas a;
    a.source.overrides["WorldData/east/border.json"] =
        R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,1]}})";
    a.atlas.Load(StoragePaths::WorldMetaFileAddress);
    // Valid GeoJSON of the wrong geometry type does not throw: the border stays empty and the
    // problem callback gets exactly one message.
    EXPECT_FALSE(a.atlas.GetRegionData(102).Border());
    EXPECT_EQ(a.problems, std::vector<std::string>{"Assertion failed (Border != null)"});
}

// The folder names cover parent steps, absolute paths, a backslash, a drive prefix and an empty
// name. Load itself must still succeed with them; the refusal comes when the region is read.
TEST(Atlas, FolderNamesStayInsideTheAssetRoot)
{
    for (const char* folder : {"../../etc", "/etc", "a/../../b", "..", "a\\b", "C:x", ""}) {
        LoadedAtlas a;
        auto m = WorldStorageModel::FromJson(FixtureText("WorldData/_world.json"));
        m.Countries[0].second.Regions[0].second.FolderName = folder;
        a.source.overrides["WorldData/_world.json"] = m.ToJson();
        a.atlas.Load(StoragePaths::WorldMetaFileAddress);
        EXPECT_THROW(a.atlas.GetRegionData(101), RegionDataException) << folder;
    }
    FolderWorldDataSource disk(FixtureRoot);
    // Asked directly, the source throws invalid_argument; through GetRegionData the refusal
    // arrives as a RegionDataException.
    EXPECT_THROW(disk.Resolve("WorldData/../../x"), std::invalid_argument);
    EXPECT_NO_THROW(disk.Resolve("WorldData/west/border.json"));
}

TEST(RegionInformation, EqualityAndHashFollowTheStoredFacts)
{
    auto m = WorldStorageModel::FromJson(FixtureText("WorldData/_world.json"));
    m.BuildIndex();
    // Two separate objects built from the same stored data, so equality has to compare values and
    // not addresses.
    RegionInformation a(m.RegionIndex.at(102)), b(m.RegionIndex.at(102));
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.Equals(nullptr));

    // A corner moved inside the 1 km tolerance without touching the bounds: equal, so the hash must agree.
    auto moved = m.RegionIndex.at(102);
    // The corner at 12, 51 moves by 0.001 degrees each way, roughly 110 m north to south and 70 m
    // east to west. The corners 12, 50 and 11, 51 still hold the maximum values, so the bounds are
    // unchanged.
    moved.BorderWKT = "POLYGON ((11 50, 12 50, 11.999 50.999, 11 51, 11 50))";
    RegionInformation near(moved);
    EXPECT_TRUE(a.Equals(&near));
    EXPECT_EQ(a.GetHashCode(), near.GetHashCode());
    // Bounds compare exactly; a far corner fails the border test too.
    moved.BorderWKT = "POLYGON ((11 50, 12.000001 50, 12 51, 11 51, 11 50))";
    RegionInformation tiny(moved);
    EXPECT_FALSE(a.Equals(&tiny));
    // Here the corner moves by 0.1 degrees, about 11 km in latitude. The bounds are the same as
    // the original's, so only the border comparison can tell the two apart.
    moved.BorderWKT = "POLYGON ((11 50, 12 50, 11.9 50.9, 11 51, 11 50))";
    RegionInformation far(moved);
    EXPECT_FALSE(a.Equals(&far));
    auto other = m.RegionIndex.at(102);
    other.Country = "ZZ";
    EXPECT_FALSE(a.Equals(std::make_unique<RegionInformation>(other).get()));
    // Tries all 16 ordered pairs, each region with itself included. Equal regions must share a
    // hash; unequal ones are left unchecked because their hashes may coincide.
    for (const RegionInformation* x : {&a, &near, &tiny, &far})
        for (const RegionInformation* y : {&a, &near, &tiny, &far})
            if (x->Equals(y)) {
                EXPECT_EQ(x->GetHashCode(), y->GetHashCode());
            }

    auto pointBorder = m.RegionIndex.at(102);
    pointBorder.BorderWKT = "POINT (1 1)";
    // Constructed directly, the region throws a bare bad_cast; it is Load that wraps it with the
    // region id.
    EXPECT_THROW(RegionInformation{pointBorder}, std::bad_cast);
    auto lineCity = m.RegionIndex.at(102);
    lineCity.BiggestCityPositionWKT = "LINESTRING (1 1, 2 2)";
    EXPECT_THROW(RegionInformation{lineCity}, std::bad_cast);
}

} // namespace QMX::World

#include "engine/assets/AssetStore.hpp"

namespace QMX::World {

TEST(Atlas, LoadsTheCommittedWorldThroughTheAssetStore)
{
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    AssetStoreWorldDataSource source(store);
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    // Stops the test here if too little was loaded, as the lookups below would then say nothing
    // useful.
    ASSERT_GT(atlas.Regions().size(), 50u);
    // Munich lies in Bavaria.
    auto munich = Core::Wgs84ToQmxProjection::Project(11.575, 48.137);
    const IRegionInformation* bavaria = atlas.FindRegionByPosition(munich.x, munich.y);
    // Must be an ASSERT: the pointer is dereferenced right after it.
    ASSERT_NE(bavaria, nullptr);
    EXPECT_EQ(bavaria->Country(), "DE");
    EXPECT_EQ(bavaria->BiggestCity(), "Munich");
    const auto& data = atlas.GetRegionData(bavaria->RegionId());
    EXPECT_GE(data.GetReservationsFiltered(ReservationNames::ResourcePatch).size(), 8u);
    EXPECT_THROW(source.ReadText("WorldData/../../etc/passwd"), std::invalid_argument);
}

} // namespace QMX::World

namespace QMX::World {

// Numbers are accepted both as JSON numbers and as text, including exponents: "-3e1" reads as -30.
// An absent attribute gives no value, whereas one that is present but null, or not a number,
// throws.
TEST(AtlasRegion, HqDistanceReadsInTheInvariantCulture)
{
    struct Case
    {
        const char* attributes;
        std::optional<double> expected;
    } const cases[] = {
        {R"({"HqDistanceKm":"12.5"})", 12.5}, {R"({"HqDistanceKm":40})", 40}, {R"({"HqDistanceKm":0.25})", 0.25},
        {R"({"HqDistanceKm":"-3e1"})", -30},  {R"({})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadHqDistance(nlohmann::json::parse(c.attributes)), c.expected) << c.attributes;
    // A comma is a separator in no culture the files are written in: refused, not misread as 125 or 12.
    for (const char* bad : {R"({"HqDistanceKm":"12,5"})", R"({"HqDistanceKm":"far"})", R"({"HqDistanceKm":null})"})
        EXPECT_THROW(ReadHqDistance(nlohmann::json::parse(bad)), std::invalid_argument) << bad;
}

} // namespace QMX::World

namespace QMX::World {

TEST(Atlas, LoadAsTaskCompletesOrFaults)
{
    FolderWorldDataSource source(FixtureRoot);
    Atlas atlas(source);
    auto ok = atlas.LoadAsync(std::string(StoragePaths::WorldMetaFileAddress));
    // The status is read straight after the call, with no frame stepped in between, so the task
    // must already be finished when LoadAsync returns.
    EXPECT_EQ(ok.Status(), engine::TaskStatus::Succeeded);
    EXPECT_EQ(atlas.Regions().size(), 4u);
    Atlas other(source);
    auto bad = other.LoadAsync("WorldData/missing.json");
    // A failing load does not throw out of LoadAsync; the exception is kept in the returned task.
    EXPECT_EQ(bad.Status(), engine::TaskStatus::Faulted);
    EXPECT_TRUE(bad.Exception());
}

} // namespace QMX::World

#include "world/atlas/AtlasInstaller.hpp"

namespace QMX::World {

TEST(AtlasInstaller, BindsOneAtlasOverTheAssetStore)
{
    // The asset store is rooted at the fixture folder, so the usual world file address leads to
    // the small test world.
    engine::AssetStore store(FixtureRoot);
    engine::Container container;
    container.BindInstance<engine::AssetStore>(store);
    AtlasInstaller::Install(container);
    IAtlas& atlas = container.Get<IAtlas>();
    // Repeated requests must give the same object, otherwise a world loaded through one reference
    // would be absent from the next.
    EXPECT_EQ(&atlas, &container.Get<IAtlas>());
    EXPECT_EQ(atlas.LoadAsync(std::string(StoragePaths::WorldMetaFileAddress)).Status(), engine::TaskStatus::Succeeded);
    EXPECT_EQ(atlas.GetRegionData(202).BasicInfo().RegionName(), "");
}

} // namespace QMX::World
