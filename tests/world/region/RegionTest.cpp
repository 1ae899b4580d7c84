// The regional map built from a small hand-made region: first build against rebuild, the rank filter and
// sub-cities, the gates, the border collider, resource patches placed and restored, and the build's errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "core/contracts/HudSignals.hpp"
#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics3d/Body3D.hpp"
#include "engine/render/MeshSplitter.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/region/GroundBlockers.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/region/RegionStateHandler.hpp"
#include "world/region/RegionTemplate.hpp"
#include "world/region/RegionalLocationFinder.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourcePlacement.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {
namespace {

// Builds a small region from hand-written features and follows it through its life. MakeAtlas
// supplies the geometry, MakeRegion assembles the object from the template, Initialize builds
// roads, cities, border and fog, and the next Frame starts the components, which is when resources
// are placed. A rebuild passes a snapshot to Initialize and gets its patches back during that
// call. The content tests then move a fake world between regions and views and watch which
// renderers, bodies and objects are switched. Tests that touch 2D queries synchronise the physics
// transforms first.
GeoFeature Feature(const std::string& wkt, nlohmann::json attributes)
{
    return {Core::Geometry::ReadWkt(wkt), std::move(attributes)};
}

// Writes a closed ring of five points that starts and ends at the lower left corner. The repeated
// point matters to the tests: a collider path made from this ring has 5 points.
std::string Square(double x, double y, double side)
{
    return "POLYGON((" + std::to_string(x) + " " + std::to_string(y) + ", " + std::to_string(x) + " " +
           std::to_string(y + side) + ", " + std::to_string(x + side) + " " + std::to_string(y + side) + ", " +
           std::to_string(x + side) + " " + std::to_string(y) + ", " + std::to_string(x) + " " + std::to_string(y) +
           "))";
}

/// The patches' plots, in creation order.
std::vector<std::string> PlotsOf(const std::vector<ResourcePatch*>& patches)
{
    std::vector<std::string> ids;
    for (const ResourcePatch* patch : patches)
        ids.push_back(patch->ReservationId());
    return ids;
}

// Members are initialised in declaration order and several hold references to earlier ones:
// loading needs frames and device, routes needs pathfinder, scheduler needs frames and clock, and
// world needs bus. Moving one above what it refers to would hand it an object that is not yet
// constructed.
class RegionFixture : public ::testing::Test
{
protected:
    engine::ScopedMemorySink logs;
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    engine::MemoryClipboard clipboard;
    Core::DeviceInfo device;
    // Replaces the random choice by a fixed one, max - 1, so that nothing drawn through it differs
    // between runs.
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    RegionRouteFinder routes{pathfinder};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    Testing::FakeRegion strategic; // only its facts and chain are read by the regional map
    engine::SignalBus bus;
    Testing::FakeWorld world{bus};

    RegionFixture()
    {
        // Declared in the constructor, ahead of the regions the tests build, because the regions'
        // components listen on this bus and the tests fire on it.
        bus.Declare<Core::MapViewChanged>(true);
        bus.Declare<Core::StartConstructionPlacementViewSignal>(true);
        bus.Declare<Core::StartMapViewSignal>(true);
        bus.Declare<Persistence::SaveSignal>(true); // the save store's, which the regions hear
        bus.Declare<Persistence::LoadSignal>(true);
        // Region 7 is the one under test, matching the id given to strategic below. Region 8
        // exists so that a test can enter a different region and see the content of 7 stay hidden.
        world.AddRegion(7, {}, {});
        world.AddRegion(8, {}, {});
        strategic.InfoData.Id = 7;
        strategic.InfoData.Text = "Testburg";
    }

    /// A 100 km square with a road grid; three "resource" plots along the road, farther and farther from the
    /// "hq" plot near the origin.
    /// Three resource plots unless fewer are asked for.
    AtlasRegion MakeAtlas(const std::string& roads = "MULTILINESTRING((0 10, 100 10), (10 0, 10 100))",
                          std::size_t resourcePlots = 3)
    {
        FeatureCollection cities;
        // The six features cover the cases of the city filter. "Main" and "Big" have accepted
        // ranks; "NoRank" has none and "village" is not accepted. "Sub" names its parent as the
        // string "1", which is a position among the accepted cities and not among the features, so
        // it means "Big". "Orphan" gives the number 5, and there is no such city.
        cities.push_back(Feature("POINT(10 10)", {{"name", "Main"}, {"rank", "main"}}));
        cities.push_back(Feature("POINT(20 20)", {{"name", "NoRank"}}));
        cities.push_back(Feature("POINT(30 30)", {{"name", "Village"}, {"rank", "village"}}));
        cities.push_back(Feature("POINT(40 40)", {{"name", "Big"}, {"rank", "big"}}));
        cities.push_back(Feature("POINT(41 41)", {{"name", "Sub"}, {"parent", "1"}}));
        cities.push_back(Feature("POINT(42 42)", {{"name", "Orphan"}, {"parent", 5}}));
        FeatureCollection plots;
        // The x positions are out of order on purpose of the check: by distance the plots are 1,
        // 2, 0, so a placement that kept the file order would be noticed. All three start at y =
        // 12, which is 2 km off the default road at y = 10.
        const double resourceAt[] = {80, 20, 50};
        // The limit of 3 keeps the index within resourceAt, whatever count is asked for.
        for (std::size_t i = 0; i < std::min<std::size_t>(resourcePlots, 3); ++i)
            plots.push_back(Feature(Square(resourceAt[i], 12, 4), {{"Name", "resource" + std::to_string(i)}}));
        // The headquarters plot spans 12 to 14 on both axes, near the crossing of the default
        // roads at (10, 10). Seen from there the resource plots at x = 20, 50 and 80 lie in rising
        // order of distance.
        plots.push_back(Feature(Square(12, 12, 2), {{"Name", "hq0"}}));
        return AtlasRegion(strategic.InfoData, Core::Geometry::ReadWkt("POLYGON((0 0, 0 100, 100 100, 100 0, 0 0))"),
                           Core::Geometry::ReadWkt(roads), std::move(cities), std::move(plots));
    }

    // Returns a region that is assembled but not initialised; the caller runs Initialize. Without
    // assets the patches have no pictures to draw and show their tint. The fog gets the bus and
    // the world here, so it takes part in view changes.
    Region& MakeRegion(const engine::AssetStore* assets = nullptr)
    {
        RegionTemplateServices services{RoadNetworkServices{pathfinder, console, clipboard, routes, loading},
                                        HiddenAreaServices{&bus, &world, &loading, &console},
                                        ResourceSystemServices{&console, {}, &bus, assets},
                                        GroundDecorServices{},
                                        RoadDecorServices{},
                                        {}};
        return RegionTemplate::Build(scene.CreateObject("Region"), services);
    }
    bool FogJobOpen() const
    {
        const auto job = loading.FindJob(Core::LoadingJobType::Fog);
        return job && job->TimeTokens().TokenCount > 0;
    }
    // Scenes go first, so tasks that a component starts during its update get their first pump in
    // the same frame.
    void Frame()
    {
        scenes.Update();
        scheduler.Pump();
    }
};

TEST_F(RegionFixture, FirstBuild)
{
    const AtlasRegion atlas = MakeAtlas();
    Region& region = MakeRegion();
    region.Initialize(atlas, strategic);

    EXPECT_TRUE(region.IsBuilt());
    EXPECT_EQ(region.Object().Name(), "Region #7 with Testburg");
    // Checked without a frame in between: roads and cities are complete when Initialize returns.
    EXPECT_TRUE(region.LoadOrder().Roads.Completed());
    EXPECT_TRUE(region.LoadOrder().Cities.Completed());
    EXPECT_FALSE(region.LoadOrder().Resources.Completed()); // the resource system places on its start
    EXPECT_TRUE(FogJobOpen());

    // Only the three playable ranks, in feature order; "Sub" joins the city at index 1, "Orphan" is skipped.
    ASSERT_EQ(region.Cities().size(), 2u);
    EXPECT_EQ(region.Cities()[0].Name, "Main");
    EXPECT_EQ(region.Cities()[1].Name, "Big");
    EXPECT_TRUE(region.Cities()[0].SubCityFeatures.empty());
    // The 4 is the position of "Sub" in the atlas's feature collection. The sub-city is kept as an
    // index into the features and does not become a city of its own.
    EXPECT_EQ(region.Cities()[1].SubCityFeatures, std::vector<int>{4});

    ASSERT_NE(region.Collider(), nullptr);
    EXPECT_EQ(region.Object().Layer(), Layers::Regions);
    EXPECT_FALSE(region.Collider()->IsTrigger());
    // A single path of five points is the square border with its closing point repeated.
    EXPECT_EQ(region.Collider()->PathCount(), 1);
    EXPECT_EQ(region.Collider()->GetPath(0).size(), 5u);
    EXPECT_EQ(region.Bounds(), (Core::Envelope{0, 0, 100, 100}));

    // The template hands its own state handler the region.
    Frame();
    EXPECT_FALSE(logs.Sink().Contains("found through the scene"));
}

TEST_F(RegionFixture, RegionIdMustBePositive)
{
    // Changed before the atlas is made, so both carry the same id. Zero is the largest value that
    // has to be refused.
    strategic.InfoData.Id = 0;
    const AtlasRegion atlas = MakeAtlas();
    Region& region = MakeRegion();
    // A try block in place of EXPECT_THROW, because the message is checked as well as the type.
    try {
        region.Initialize(atlas, strategic);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Region Id needs to be a positive number.");
    }
    EXPECT_FALSE(region.IsBuilt());
    // The id is refused before building begins, so neither a road network nor a fog job may be
    // left behind.
    EXPECT_EQ(region.Roads(), nullptr);
    EXPECT_FALSE(FogJobOpen());
}

TEST_F(RegionFixture, FailingRoadNetworkLeavesRoadsOpenAndStartsNoFog)
{
    // A polygon where the road network expects lines makes its construction fail.
    const AtlasRegion atlas = MakeAtlas("POLYGON((0 0, 0 1, 1 1, 0 0))");
    Region& region = MakeRegion();
    EXPECT_ANY_THROW(region.Initialize(atlas, strategic));
    // The gate has to stay open-ended after the failure: completing it would let code that waits
    // for roads continue without a network.
    EXPECT_FALSE(region.LoadOrder().Roads.Completed());
    EXPECT_FALSE(FogJobOpen());
    EXPECT_FALSE(region.IsBuilt());
}

TEST_F(RegionFixture, ConsoleCommandsLeaveWithTheirRegion)
{
    const AtlasRegion atlas = MakeAtlas();
    Region& region = MakeRegion();
    region.Initialize(atlas, strategic);
    console.Execute("cities 0");
    // The command switches the parent object of the cities, so one flag hides them together.
    EXPECT_FALSE(region.CityParentObject->Object().ActiveSelf());
    console.Execute("cities 1");
    EXPECT_TRUE(region.CityParentObject->Object().ActiveSelf());
    // The region is gone after this call and the reference must not be used; the remaining checks
    // ask the console only. A command left behind would call into destroyed components.
    region.DestroyRegion();
    EXPECT_FALSE(console.Has("cities"));
    EXPECT_FALSE(console.Has("buildings"));
    EXPECT_FALSE(console.Has("fog"));
}

// Each expected pair is a definition index followed by a plot index, in the order of placement.
// Reached plots come before unreached ones; within each group the shorter distance wins and a
// missing distance goes last. In the third case this orders the plots 3 (20), 1 (30), 2 (reached,
// no distance) and 0 (5, unreached), and the two definitions repeat as 0, 1, 0, 1.
TEST(ResourcePlacement, AssignTable)
{
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    using Plot = ResourcePlacement::Plot;
    struct Case
    {
        std::vector<Plot> plots;
        // Zero definitions give an empty result even when there are plots, so a region whose chain
        // extracts nothing is no error.
        std::size_t definitions;
        Pairs expected;
    } const cases[] = {
        // Three plots, two tiers: the nearest gets the lowest tier, the definitions repeat.
        {{{30.0}, {10.0}, {20.0}}, 2, {{0, 1}, {1, 2}, {0, 0}}},
        // Ties keep the file order; a plot without a route goes last.
        {{{std::nullopt}, {5.0}, {5.0}}, 3, {{0, 1}, {1, 2}, {2, 0}}},
        // A plot no road reaches goes after every plot one does, however near: the lowest tiers stay buildable.
        {{{5.0, false}, {30.0}, {std::nullopt}, {20.0}}, 2, {{0, 3}, {1, 1}, {0, 2}, {1, 0}}},
        // Among unreached plots the road distance still decides.
        {{{9.0, false}, {3.0, false}, {40.0}}, 3, {{0, 2}, {1, 1}, {2, 0}}},
        {{}, 0, {}},
        {{{1.0}, {2.0}}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourcePlacement::Assign(c.plots, c.definitions), c.expected) << c.plots.size();
    // One plot cannot hold two definitions. Repeating definitions over surplus plots is fine, but
    // leaving one out would make its product unobtainable, so Assign throws.
    try {
        ResourcePlacement::Assign({{1.0}}, 2);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Not enough resource patches to fit all required products.");
    }
}

/// The committed definitions, for a chain whose patches are real.
struct Definitions
{
    // The real asset folder in the source tree, found through a path set at build time.
    engine::AssetStore store{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    std::unique_ptr<MapObjects::ProductionDefinitions> production;
    // The production definitions are held by pointer so that their construction can wait until the
    // texts have been loaded in this body.
    Definitions()
    {
        texts.LoadFromAssets(store);
        production = std::make_unique<MapObjects::ProductionDefinitions>(store, texts);
    }
    /// A chain of at most `maxPatches` extractor patches.
    const Economy::IProductionChainDefinition* ChainWithPatches(std::size_t min, std::size_t max) const
    {
        // Both limits are inclusive and the first match in the map's order is returned, or null
        // when no chain fits; callers assert on that. The chain belongs to production, so the
        // pointer is valid only while this object lives.
        for (const auto& [name, chain] : production->AvailableProductionChains().Definitions()) {
            const std::size_t n = ResourceSystem::PatchDefinitions(chain.get()).size();
            if (n >= min && n <= max) return chain.get();
        }
        return nullptr;
    }
};

TEST_F(RegionFixture, PatchesPlacedByRoadDistanceAndRestoredFromTheSnapshot)
{
    const Definitions definitions;
    // At least two patches, so that the order of tiers can be seen, and at most three, because the
    // atlas has three plots and each definition needs one.
    strategic.Chain = definitions.ChainWithPatches(2, 3);
    ASSERT_NE(strategic.Chain, nullptr);
    const auto patchDefinitions = ResourceSystem::PatchDefinitions(strategic.Chain);
    // Assign knows nothing of tiers and hands out definitions by index. The nearest plot gets the
    // lowest tier only because this list is sorted by tier; equal tiers may follow each other.
    for (std::size_t i = 1; i < patchDefinitions.size(); ++i)
        EXPECT_LE(patchDefinitions[i - 1]->ExtractableProduct()->Tier(),
                  patchDefinitions[i]->ExtractableProduct()->Tier());

    const AtlasRegion atlas = MakeAtlas();
    // Declared outside the block so that it outlives the first region, which is destroyed before
    // the second one is built.
    Persistence::RegionSaveModel snapshot;
    {
        Region& region = MakeRegion();
        region.Initialize(atlas, strategic);
        // The first frame starts the resource system, which places the patches and completes its
        // gate.
        Frame();
        EXPECT_TRUE(region.LoadOrder().Resources.Completed());
        auto* resources = region.Object().GetComponent<ResourceSystem>();
        const auto patches = resources->ResourcePatches();
        ASSERT_EQ(patches.size(), 3u);
        // Nearest the headquarters first: resource1 (20 km), resource2 (50 km), resource0 (80 km).
        EXPECT_EQ(PlotsOf(patches), (std::vector<std::string>{"resource1", "resource2", "resource0"}));
        // Only the first two are compared by index. The third patch has definition 2 in a chain of
        // three but wraps round to definition 0 in a chain of two.
        EXPECT_EQ(patches[0]->ExtractableProduct(), patchDefinitions[0]->ExtractableProduct());
        EXPECT_EQ(patches[1]->ExtractableProduct(), patchDefinitions[1]->ExtractableProduct());
        // The collider path keeps the repeated closing point of the ring and has 5 points. The
        // outline has just the 4 corners.
        EXPECT_EQ(patches[0]->Object().GetComponent<engine::PolygonCollider2D>()->GetPath(0).size(), 5u);
        EXPECT_EQ(patches[0]
                      ->Object()
                      .FindChild("Highlight/Outline")
                      ->GetComponent<engine::LineRenderer>()
                      ->Positions()
                      .size(),
                  4u);
        // The patches were created and moved in this frame. The overlap queries below see their
        // colliders at the new positions once the transforms are synchronised.
        engine::Physics2D::SyncTransforms();
        for (ResourcePatch* patch : patches) {
            // Construction finds extractor places through the trait-area layer and the resources trait.
            EXPECT_EQ(patch->Object().Layer(), Layers::TraitArea);
            const auto* area = patch->Object().GetComponent<TraitArea>();
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(area->HasTraits(static_cast<int32_t>(MapObjects::TraitMask::Resources)));
            const engine::Vec3 centre = patch->Object().Transform().Position();
            // Room for four hits, of which the first n are valid. The query may also return a
            // neighbour, so the check asks whether the patch itself is among them and does not
            // compare the first hit.
            std::array<engine::Collider2D*, 4> hits{};
            engine::QueryFilter filter;
            filter.Mask = Layers::LayerMask(Layers::TraitArea);
            const std::size_t n = engine::Physics2D::OverlapCircle({centre.x, centre.y}, 0.1f, hits, filter);
            EXPECT_TRUE(std::any_of(hits.begin(), hits.begin() + n,
                                    [patch](engine::Collider2D* c) { return c && &c->Object() == &patch->Object(); }));
            EXPECT_NE(patch->Object().GetComponent<engine::MeshFilter>()->Mesh, nullptr);
            // Scattering is optional for a patch, but the flag and the background mesh must agree:
            // a scattered patch has a mesh there and any other has none.
            EXPECT_EQ(patch->IsScattered(),
                      patch->Object().FindChild("Background")->GetComponent<engine::MeshFilter>()->Mesh != nullptr);
        }
        // Placing an extractor highlights the patches of its product only; any other building nothing; the map
        // view hides them all.
        auto highlighted = [&] {
            // Reads the state afresh at each call, so the same helper serves before and after
            // every signal.
            std::vector<bool> on;
            for (ResourcePatch* patch : patches)
                on.push_back(patch->Object().FindChild("Highlight")->ActiveSelf());
            return on;
        };
        const MapObjects::BuildingDefinition* extractor = nullptr;
        const MapObjects::BuildingDefinition* other = nullptr;
        for (const auto& [name, building] : definitions.production->Buildings().Definitions()) {
            // The cast gives null for a building that is not an extractor. Such a building becomes
            // the counterexample, while the extractor must yield the same product as the second
            // patch.
            const auto* e = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(building.get());
            if (e && e->ResourcePatch && e->ResourcePatch->ExtractableProduct() == patches[1]->ExtractableProduct())
                extractor = e;
            if (!e) other = building.get();
        }
        ASSERT_NE(extractor, nullptr);
        ASSERT_NE(other, nullptr);
        // The other building comes first, while nothing is highlighted yet, so its result does not
        // depend on an earlier signal being undone.
        bus.Fire(Core::StartConstructionPlacementViewSignal{other});
        EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, false}));
        bus.Fire(Core::StartConstructionPlacementViewSignal{extractor});
        // Worked out from the products and not written as fixed values, so the check holds for
        // whichever chain was picked, also when two patches share a product.
        std::vector<bool> expected;
        for (ResourcePatch* patch : patches)
            expected.push_back(patch->ExtractableProduct() == patches[1]->ExtractableProduct());
        EXPECT_EQ(highlighted(), expected);
        bus.Fire(Core::StartMapViewSignal{});
        EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, false}));

        // Taken while the patches still exist; after DestroyRegion the snapshot is all that is
        // left to rebuild from.
        snapshot = region.GetSaveSnapshot();
        region.DestroyRegion();
    }
    // Both levels are optional and have to be present before the next line follows them.
    ASSERT_TRUE(snapshot.RegionalSystemsSaveModel && snapshot.RegionalSystemsSaveModel->ResourceSystem);
    EXPECT_EQ(snapshot.RegionalSystemsSaveModel->ResourceSystem->Resources->size(), 3u);

    // A saved patch whose plot is gone is skipped with a warning.
    auto lost = Persistence::Box<Persistence::ResourcePatchSaveModel>::Make();
    lost->ReservationId = "resource99";
    // A valid product id, so the missing plot is the one reason to skip this entry.
    lost->ExtractedProductId = patchDefinitions[0]->ExtractableProduct()->ProductId();
    snapshot.RegionalSystemsSaveModel->ResourceSystem->Resources->push_back(std::move(lost));

    Region& rebuilt = MakeRegion();
    // The snapshot as third argument turns the build into a restore. No assignment by distance is
    // needed, since each saved patch names its plot and product.
    rebuilt.Initialize(atlas, strategic, snapshot);
    EXPECT_TRUE(rebuilt.LoadOrder().Resources.Completed()); // during the rebuild, not on start
    Frame();
    const auto patches = rebuilt.Object().GetComponent<ResourceSystem>()->ResourcePatches();
    // Three and not four: the entry for "resource99" adds no patch and does not stop the others
    // from being restored in their saved order.
    ASSERT_EQ(patches.size(), 3u);
    EXPECT_EQ(patches[0]->ReservationId(), "resource1");
    EXPECT_EQ(patches[0]->ExtractableProduct(), patchDefinitions[0]->ExtractableProduct());
    EXPECT_EQ(patches[2]->ReservationId(), "resource0");
    // Counts matching messages, so the test also fails if the same lost patch is reported twice.
    int warnings = 0;
    for (const auto& m : logs.Sink().Messages())
        warnings += m.find("resource99") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(RegionFixture, PlotsARoadReachesTakeTheLowestTiers)
{
    const Definitions definitions;
    strategic.Chain = definitions.ChainWithPatches(2, 3);
    ASSERT_NE(strategic.Chain, nullptr);
    const auto patchDefinitions = ResourceSystem::PatchDefinitions(strategic.Chain);
    // The plots lie 2 km off the main road. A spur ends 0.05 km short of resource2 (reached), one 0.2 km short of
    // resource1 (not), and one crosses resource0, the farthest.
    const AtlasRegion atlas =
        MakeAtlas("MULTILINESTRING((0 10, 10 10, 22 10, 52 10, 82 10, 100 10), (10 0, 10 100), (52 10, 52 11.95), "
                  "(22 10, 22 11.8), (82 10, 82 20))");
    // The main road has points of its own at x = 22, 52 and 82, where the spurs begin, so each
    // spur shares a point with it and can be joined to the network.
    Region& region = MakeRegion();
    region.Initialize(atlas, strategic);
    Frame();
    const auto patches = region.Object().GetComponent<ResourceSystem>()->ResourcePatches();
    ASSERT_EQ(patches.size(), 3u);
    // By distance alone the order would be 1, 2, 0. Here resource2 and resource0 are reached and
    // take the first two definitions in order of distance, and resource1, although nearest, comes
    // last. The limit for being reached therefore lies between 0.05 and 0.2 km.
    EXPECT_EQ(PlotsOf(patches), (std::vector<std::string>{"resource2", "resource0", "resource1"}));
    EXPECT_EQ(patches[0]->ExtractableProduct(), patchDefinitions[0]->ExtractableProduct());
    EXPECT_EQ(patches[1]->ExtractableProduct(), patchDefinitions[1]->ExtractableProduct());
}

TEST_F(RegionFixture, PatchesShowTheirProductsTiles)
{
    const Definitions definitions;
    strategic.Chain = definitions.ChainWithPatches(2, 100);
    ASSERT_NE(strategic.Chain, nullptr);
    const AtlasRegion atlas = MakeAtlas();
    // This time the asset store is passed on, which is what lets the patches find their products'
    // pictures.
    Region& region = MakeRegion(&definitions.store);
    region.Initialize(atlas, strategic);
    Frame();
    const auto patches = region.Object().GetComponent<ResourceSystem>()->ResourcePatches();
    ASSERT_FALSE(patches.empty());
    for (ResourcePatch* patch : patches) {
        const std::string id = patch->ExtractableProduct()->ProductId();
        const auto* renderer = patch->Object().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer->SharedMaterial->MainTexture, nullptr) << id;
        // Two by two tiles drawn from the product's emoji.
        EXPECT_EQ(renderer->SharedMaterial->MainTexture->Width(), 256) << id;
        const engine::Mesh& mesh = *patch->Object().GetComponent<engine::MeshFilter>()->Mesh;
        ASSERT_FALSE(mesh.UV0.empty()) << id;
        // The texture already holds the repeated tiles, so the coordinates must stay within 0 to
        // 1; the 1e-4 absorbs float rounding.
        for (const engine::Vec3& uv : mesh.UV0) {
            EXPECT_GE(uv.x, -1e-4f) << id;
            EXPECT_LE(uv.x, 1 + 1e-4f) << id;
        }
        // The pictures keep their colours: the surface is white where the tint was.
        EXPECT_EQ(mesh.Colors.front().r, 1.0f) << id;
    }
    // Without the assets the same patches show their tint.
    region.DestroyRegion();
    Region& plain = MakeRegion();
    plain.Initialize(atlas, strategic);
    Frame();
    for (ResourcePatch* patch : plain.Object().GetComponent<ResourceSystem>()->ResourcePatches())
        EXPECT_EQ(patch->Object().GetComponent<engine::MeshRenderer>()->SharedMaterial->MainTexture, nullptr);
}

TEST_F(RegionFixture, TooFewPlotsForTheChain)
{
    const Definitions definitions;
    strategic.Chain = definitions.ChainWithPatches(2, 100);
    ASSERT_NE(strategic.Chain, nullptr);
    // The roads repeat the default only because the plot count comes after them in the parameter
    // list.
    const AtlasRegion atlas = MakeAtlas("MULTILINESTRING((0 10, 100 10), (10 0, 10 100))", 1); // one plot for two+

    Region& region = MakeRegion();
    // Initialize succeeds, since a first build leaves the patches to the resource system's start.
    region.Initialize(atlas, strategic);
    // Start is called directly and not through Frame, so the exception reaches the test from the
    // call that raises it.
    EXPECT_ANY_THROW(region.Object().GetComponent<ResourceSystem>()->Start());
    // A failed placement must leave the gate incomplete, or code waiting for resources would run
    // without them.
    EXPECT_FALSE(region.LoadOrder().Resources.Completed());
}

TEST_F(RegionFixture, IsInsideRegionAndRandomlyPlacedCircle)
{
    const AtlasRegion atlas = MakeAtlas();
    Region& region = MakeRegion();
    region.Initialize(atlas, strategic);
    RegionalLocationFinder& finder = *region.LocationFinder();
    // The border collider was created just now and has to be known to the physics queries before
    // the first probe.
    engine::Physics2D::SyncTransforms();
    struct Case
    {
        engine::Vec2 at;
        float radius;
        bool inside;
    } const cases[] = {{{50, 50}, 1, true}, {{100.5f, 50}, 2, true}, {{150, 50}, 2, false}};
    // Touching the region is enough. The second circle has its centre 0.5 outside the border at x
    // = 100 but reaches back to 98.5, so it counts as inside. The third reaches only to 148 and
    // does not.
    for (const Case& c : cases) {
        engine::SceneObject& probe = scene.CreateObject("Probe");
        auto& circle = probe.AddComponent<engine::CircleCollider2D>();
        circle.SetRadius(c.radius);
        probe.Transform().SetPosition({c.at.x, c.at.y, 0});
        // Needed once per probe: the circle was moved after it was created, and the query must see
        // it at its new place.
        engine::Physics2D::SyncTransforms();
        EXPECT_EQ(finder.IsInsideRegion(circle), c.inside) << c.at.x;
        // Removed at once and not at the end of the frame, so no earlier probe is present when the
        // next one is tested.
        probe.DestroyImmediate();
    }

    // The deterministic source gives the same spot for the same region in every run.
    const auto first = finder.RandomlyPlacedCircle(1, true);
    ASSERT_TRUE(first.has_value());
    // A separate finder with the same id and bounds must arrive at the same spot, so the result
    // cannot depend on what the region's own finder did before.
    RegionalLocationFinder again(7, region.Bounds(), scene, 12345);
    EXPECT_EQ(again.RandomlyPlacedCircle(1, true), first);

    // Covered by an obstacle: none after every try, and the probe goes at the end of the frame.
    engine::SceneObject& block = scene.CreateObject("Block");
    block.SetLayer(Layers::Collidables);
    auto& box = block.AddComponent<engine::BoxCollider2D>();
    // Centred on the object's origin, the box spans -200 to 200 on both axes and so covers the
    // whole region from 0 to 100, leaving no free spot to find.
    box.SetSize({400, 400});
    engine::Physics2D::SyncTransforms();
    EXPECT_FALSE(finder.RandomlyPlacedCircle(1, false).has_value());
    // Runs the deferred destruction by hand; until then the probe may still be found in the scene.
    scenes.EndOfFrame();
    EXPECT_EQ(scene.Find("LocationFinderProbe"), nullptr);
}

/// Content of the region with its own handler: a plain renderer, a split one and a collider.
struct Content
{
    // The pointers are borrowed from the scene and end with Object, so a Content must not be used
    // after its object is destroyed.
    engine::SceneObject* Object;
    engine::MeshRenderer* Drawn;
    engine::MeshRenderer* Split;
    engine::CircleCollider2D* Collider;
    engine::Body3D* Body;
    RegionStateHandler* Handler;
    engine::Image* Label;
};

Content AddContent(Region& region, IWorld& world, engine::SignalBus& bus, bool everything, bool graphics,
                   bool colliders)
{
    // Added below the region's own object, which ties the content to that region and also puts it
    // in reach of the template's handler.
    engine::SceneObject& object = region.Object().AddChild("Content");
    Content c{&object, &object.AddComponent<engine::MeshRenderer>(),
              nullptr, &object.AddComponent<engine::CircleCollider2D>(),
              nullptr, nullptr,
              nullptr};
    // On a child that is switched off itself: the handler reaches it all the same.
    engine::SceneObject& solid = object.AddChild("Solid");
    solid.SetActive(false);
    c.Body = &solid.AddComponent<engine::Body3D>();
    c.Label = &object.AddChild("Label").AddComponent<engine::Image>();
    engine::SceneObject& pieces = object.AddChild("Split");
    c.Split = &pieces.AddComponent<engine::MeshRenderer>();
    // The splitter next to the renderer marks it as one whose pieces are drawn in its place, so
    // showing it again would draw the surface twice.
    pieces.AddComponent<engine::MeshSplitter>();
    c.Handler = &object.AddComponent<RegionStateHandler>(&world, &bus);
    // The switches are set after the component is added but before the next Frame starts it, so
    // its first hiding already obeys them.
    c.Handler->DisableEverything = everything;
    c.Handler->DisableGraphics = graphics;
    c.Handler->DisableColliders = colliders;
    return c;
}

TEST_F(RegionFixture, ContentFollowsTheLocalViewOfItsRegion)
{
    const AtlasRegion atlas = MakeAtlas();
    Region& region = MakeRegion();
    region.Initialize(atlas, strategic);
    const Content c = AddContent(region, world, bus, false, true, false);
    auto* ground = region.Object().FindChild("Ground")->GetComponent<engine::MeshRenderer>();
    Frame(); // starts: no current region, hidden
    EXPECT_FALSE(c.Drawn->Enabled());
    EXPECT_FALSE(ground->Enabled()) << "the template hides the region's graphics too";
    // Entering the region shows the content on the following frame, when the handler's update sees
    // the new state.
    world.Enter(7);
    Frame();
    EXPECT_TRUE(c.Drawn->Enabled());
    EXPECT_TRUE(ground->Enabled());
    EXPECT_FALSE(c.Split->Enabled()) << "a split renderer is never enabled";
    // Checked without a frame in between: leaving the local view hides the content as soon as the
    // change is announced.
    world.TransitionToView(Core::MapViewState::Global);
    EXPECT_FALSE(c.Drawn->Enabled());
    EXPECT_TRUE(c.Collider->Enabled()) << "graphics only";
    world.TransitionToView(Core::MapViewState::Local);
    // Hides the content although the view is local again. The frame after it must not undo this,
    // because the local view has not changed since the last check.
    region.RaiseVisibilityChanged(false);
    EXPECT_FALSE(c.Drawn->Enabled());
    Frame(); // the per-frame check acts only when the local view changes
    EXPECT_FALSE(c.Drawn->Enabled());
    // Region 8 is now the current one, so the local view no longer belongs to this content.
    world.Enter(8);
    Frame();
    EXPECT_FALSE(c.Drawn->Enabled());
}

TEST_F(RegionFixture, StateHandlerSwitches)
{
    struct Case
    {
        bool everything, graphics, colliders;
        bool activeWhenHidden, drawnWhenHidden, bodyWhenHidden;
    } const cases[] = {
        {true, true, true, false, true, true},   // the whole object goes, its parts untouched
        {false, false, true, true, true, false}, // the 3D bodies only: it stays drawn
        {false, false, false, true, true, true}, // no switch: nothing changes
        {false, true, false, true, false, true}, // graphics only: the bodies stay
        {false, true, true, true, false, false},
    };
    const AtlasRegion atlas = MakeAtlas();
    Region& region = MakeRegion();
    region.Initialize(atlas, strategic);
    // The template's own handler would switch the content's renderers as well.
    region.Object().GetComponent<RegionStateHandler>()->SetEnabled(false);
    // Each case adds its own content and runs one frame with no current region, which makes the
    // handler hide it. The columns then tell which parts were touched. With DisableEverything the
    // object itself is deactivated, so the renderer and the body keep their own enabled flags even
    // if the other two switches are set.
    for (const Case& c : cases) {
        const Content content = AddContent(region, world, bus, c.everything, c.graphics, c.colliders);
        Frame();
        EXPECT_EQ(content.Object->ActiveSelf(), c.activeWhenHidden) << c.everything << c.graphics << c.colliders;
        EXPECT_EQ(content.Drawn->Enabled(), c.drawnWhenHidden) << c.everything << c.graphics << c.colliders;
        // Interface images follow the same switch as mesh renderers.
        EXPECT_EQ(content.Label->Enabled(), c.drawnWhenHidden) << c.everything << c.graphics << c.colliders;
        EXPECT_TRUE(content.Collider->Enabled()) << "the map's 2D colliders are left alone";
        EXPECT_EQ(content.Body->Enabled(), c.bodyWhenHidden) << c.everything << c.graphics << c.colliders;
        // Showing must bring back every part whichever switches were set, including those that
        // hiding had left alone.
        content.Handler->SetVisibility(true);
        EXPECT_TRUE(content.Body->Enabled());
        EXPECT_TRUE(content.Object->ActiveSelf());
        EXPECT_TRUE(content.Drawn->Enabled());
        EXPECT_TRUE(content.Label->Enabled());
        // Destroyed at once, so the next case's frame runs without this handler.
        content.Object->DestroyImmediate();
    }
}

} // namespace
} // namespace QMX::World
