// The regional systems on a committed region: Bavaria's first build places its main headquarters by the road
// and its cities as map objects through the installer's factories; a rebuild from the snapshot restores them
// without a second headquarters; a region whose scene composes no systems keeps their saved branches.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/orders/OrderKit.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/buildings/AtlasBuildingRegionContext.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/cities/CityVisualizer.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/TestFolder.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/atlas/IWorldDataSource.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/debugview/WorldDebugView.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionChainProgress.hpp"
#include "world/region/RegionProductOrderSource.hpp"
#include "world/region/RegionRouteFinder.hpp"
#include "world/region/RegionTemplate.hpp"
#include "world/region/RegionalSystemInstaller.hpp"
#include "world/region/RegionalSystemsKit.hpp"
#include "world/region/RegionalSystems.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::World {
namespace {

namespace P = Persistence;

// The atlas id of the region that nearly every test here builds. The hand-made save models are
// given the same id, so a save and the region it is loaded into agree.
constexpr int32_t kBavaria = 1591;

using Testing::CommittedData;

// The kit is a base class, so its constructor has filled and initialised the container before the
// first member below exists. The members rely on that: they take the bus, the frame clock and the
// committed data from it. They are also destroyed before the kit.
class RegionalSystemsFixture : public ::testing::Test, protected Testing::RegionalSystemsKit
{
protected:
    engine::ScopedMemorySink logs;
    engine::ManualClock clock;
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    engine::MemoryClipboard clipboard;
    Core::DeviceInfo device;
    // The picker ignores its first argument and returns one less than its second, so (0, 5) gives
    // 4 on each call. The loading screen's choice therefore never varies between runs.
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    RegionRouteFinder routes{pathfinder};
    // Declared after the two clocks it refers to. No test moves the manual clock, so work waiting
    // for time to pass on it does not come due; only Frame() pumps the scheduler.
    engine::MainThreadScheduler scheduler{frames, clock};
    // Must stay below the scheduler: members are destroyed in reverse order, so the scope ends
    // while the scheduler still exists.
    engine::SchedulerScope scope{scheduler};
    Testing::FakeRegion strategic;
    Testing::FakeWorld world{kit.bus};
    // Refers into the atlas held by CommittedData, a function static, so it stays valid across
    // tests. The data is shared with the other tests, which is why it is held as const.
    const AtlasRegion& bavaria = data.atlas.GetRegionData(kBavaria);
    // Each region MakeRegion() builds is noted here. These are Refs, not plain pointers, because
    // several tests destroy a region themselves; the destructor asks Get() and passes over those
    // that are gone.
    std::vector<engine::Ref<Region>> regions;

    // The fake strategic region has to carry Bavaria's basic information before a test passes it
    // to Initialize().
    RegionalSystemsFixture() { strategic.Information = &bavaria.BasicInfo(); }
    // The body runs before any member is destroyed, so the regions are taken down while the
    // scheduler, route finder and strategic fakes they were given still exist.
    ~RegionalSystemsFixture() override
    {
        // The regions go before the console, loading screen and path finder they hold.
        for (const engine::Ref<Region>& region : regions)
            if (Region* alive = region.Get()) alive->DestroyRegion();
        // Comes after the loop because the regions' systems were composed from this container's
        // bindings.
        container.Dispose();
    }

    /// A region of the template; with the installer's systems unless told otherwise.
    Region& MakeRegion(bool withSystems = true)
    {
        // Filled by position, so the entries must follow the member order of
        // RegionTemplateServices. The ground and road decor get empty services; the path finder,
        // route finder, console and loading screen are the fixture's own and are shared by all
        // regions of a test.
        RegionTemplateServices services{RoadNetworkServices{pathfinder, console, clipboard, routes, loading},
                                        HiddenAreaServices{&kit.bus, &world, &loading, &console},
                                        ResourceSystemServices{&console, {}},
                                        GroundDecorServices{},
                                        RoadDecorServices{},
                                        {}};
        // Without this the composer stays empty and the region composes no systems of its own. A
        // test can then set another one with SetSystemsComposer(), as long as it does so before
        // Initialize().
        if (withSystems) services.AddRegionalSystems = container.Get<RegionalSystemComposer>().Composer();
        // The region is built but not initialised: the caller still has to call Initialize(), with
        // a save to restore one or without for a first build.
        Region& region = RegionTemplate::Build(kit.world.Object("Region"), services);
        // Noted at once, so a region is still cleaned up when a failed ASSERT leaves the test
        // early.
        regions.emplace_back(&region);
        return region;
    }
    void Frame()
    {
        // The scenes are updated first and the scheduler is pumped once afterwards, so work the
        // update hands to the scheduler can run within the same frame.
        kit.world.scenes.Update();
        scheduler.Pump();
    }
    /// A new region from the snapshot's bytes, as a save and a load would hand it over.
    Region& Rebuild(const P::RegionSaveModel& snapshot, std::vector<std::uint8_t>& bytes)
    {
        // The serializer works on a copy, which leaves the caller's snapshot as it was taken.
        P::RegionSaveModel copy = snapshot;
        // The bytes go back to the caller, who serializes a later snapshot of the rebuilt region
        // and compares the two. Equal bytes mean that the round trip neither lost nor added
        // anything the format stores.
        bytes = P::SaveSerializer::Serialize(copy);
        Region& region = MakeRegion();
        // The region gets the model read back from the bytes, not the one in memory, so a field
        // the format dropped would be missing here as it would be after a real load.
        region.Initialize(bavaria, strategic, P::SaveSerializer::Deserialize<P::RegionSaveModel>(bytes));
        Frame();
        return region;
    }
    // Keeps the order of Cities(), so comparing two lists checks the number of cities and their
    // order as well as their ids. A city without a map object appears as "none" and so cannot pass
    // for one that has an id.
    static std::vector<std::string> CityIds(const Region& region)
    {
        std::vector<std::string> ids;
        for (const SpawnedCity& city : region.Cities())
            ids.push_back(city.Object ? city.Object->Id() : std::string("none"));
        return ids;
    }
};

// Initialize() gets no save model here, which is what makes this a first build: the headquarters
// and the cities have to come from the atlas data alone.
TEST_F(RegionalSystemsFixture, FirstBuildPlacesTheHeadquartersAndTheCities)
{
    Region& region = MakeRegion();
    region.Initialize(bavaria, strategic);
    Frame();

    RegionalSystems* systems = region.Systems();
    ASSERT_NE(systems, nullptr);
    ASSERT_NE(systems->BuildingSystem(), nullptr);
    ASSERT_NE(systems->CitySystem(), nullptr);
    EXPECT_NE(systems->ResourceSystem(), nullptr);
    EXPECT_EQ(systems->ProductOrderSystem(), nullptr); // no order services in this scene
    // The chain progress is evaluated once the headquarters stands; it makes none of the chain's products.
    ASSERT_NE(systems->RegionProgressSystem(), nullptr);
    // The checks above and here are ASSERTs because the lines that follow dereference these
    // pointers; a plain EXPECT would carry on into a null pointer.
    ASSERT_NE(systems->RegionProgressSystem()->Progress(), nullptr);
    EXPECT_TRUE(systems->RegionProgressSystem()->Progress()->IsReady());
    EXPECT_TRUE(systems->RegionProgressSystem()->ProductsOfPurchasedProducers().empty());

    MapObjects::Building* hq = systems->BuildingSystem()->MainRegionAccessBuilding();
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(hq->CurrentState(), MapObjects::BuildingState::Operating);
    EXPECT_EQ(hq->Object().Parent(), &region.BuildingParentObject->Object());
    EXPECT_EQ(hq->ParentRegion(), &region.ParentRegion());
    // Beside the road nearest the "hq" plot.
    const MapObjects::AtlasBuildingRegionContext roads(bavaria, region.BuildingParent(), 0);
    // The expected entrance is worked out afresh from the atlas instead of being read from the
    // building: first the centre of the reserved plot, then the road point closest to it. Both
    // results are dereferenced directly, so the test needs Bavaria's data to have an "hq" plot and
    // a road.
    const engine::Vec2 plot = *roads.HqReservationCentroid();
    const engine::Vec2 road = *roads.ClosestRoadPoint(plot);
    const engine::Vec3 entrance = hq->GetComponent<MapObjects::RegionalTargetable>()->EntrancePosition();
    // Compared exactly, not within a tolerance: the entrance is expected to be the very road point
    // found, with no offset added on the way.
    EXPECT_EQ(entrance.x, road.x);
    EXPECT_EQ(entrance.y, road.y);

    // Every playable city is a map object under the city parent, registered with the region's city system.
    ASSERT_FALSE(region.Cities().empty());
    for (const SpawnedCity& city : region.Cities()) {
        ASSERT_NE(city.Object, nullptr) << city.Name;
        EXPECT_EQ(city.Object->Object().Parent(), &region.CityParentObject->Object());
        EXPECT_EQ(city.Object->Name(), city.Name);
    }
    // Together with the loop above this rules out a city that was spawned but not registered, and
    // a registered one that the region does not list.
    EXPECT_EQ(systems->CitySystem()->RegisteredCities().size(), region.Cities().size());

    // The headquarters is the region's one spawn point, found by its route.
    ASSERT_EQ(region.GetSpawnPoints(), std::vector<engine::SceneObject*>{&hq->Object()});
    // Both modes start from the plot's centre. Driving needs a route over the region's roads,
    // while flying needs no road network, as the RegionRouteFinder test below shows.
    EXPECT_EQ(region.FindClosestSpawnPoint({plot.x, plot.y, 0}, DistanceCalculationMode::Driving), &hq->Object());
    EXPECT_NE(region.FindClosestRegionAccessBuilding({plot.x, plot.y, 0}, DistanceCalculationMode::Flying), nullptr);
}

// The view is made in two layers, the atlas drawing and the map objects over it. The test then
// reads pixels back at the objects' own positions and compares them with the palette, so it checks
// both the drawing and the mapping from map to pixel.
TEST_F(RegionalSystemsFixture, TheDebugViewShowsTheHeadquartersCitiesBuildableRingsAndRoads)
{
    Region& region = MakeRegion();
    region.Initialize(bavaria, strategic);
    Frame();
    MapObjects::Building* hq = region.Systems()->BuildingSystem()->MainRegionAccessBuilding();
    ASSERT_NE(hq, nullptr);
    // Drops the height: the debug view is a flat map and takes only x and y.
    const auto plane = [](engine::Vec3 p) { return Core::Coord{p.x, p.y}; };
    DebugMapObjects objects;
    objects.Headquarters.push_back(
        {plane(hq->Position()), plane(hq->GetComponent<MapObjects::RegionalTargetable>()->EntrancePosition())});
    for (const SpawnedCity& city : region.Cities()) {
        const auto* area = city.Object->Object().GetComponentInChildren<MapObjects::CityArea>(true);
        ASSERT_NE(area, nullptr) << city.Name;
        DebugMapObjects::City drawn{
            plane(city.Object->Position()),
            plane(city.Object->GetComponent<MapObjects::RegionalTargetable>()->EntrancePosition()),
            {}};
        // The polygon's points are relative to the area's centre, while the view wants map
        // positions. With the centre at (10, 5), the point (2, -1) becomes (12, 4).
        for (const engine::Vec2 p : area->Polygon())
            drawn.BuildableRing.push_back({area->Centre().x + p.x, area->Centre().y + p.y});
        ASSERT_GE(drawn.BuildableRing.size(), 8u) << city.Name;
        objects.Cities.push_back(std::move(drawn));
    }
    DebugImage image = RenderRegion(data.atlas, kBavaria, 1024, 1024);
    // Has to follow RenderRegion(): the objects are painted over the finished map, and the colour
    // checks below count on finding them on top.
    DrawMapObjects(image, objects);
    qmxtest::TestFolder folder;
    // The written file is only checked for not being empty. The colours are read from the image in
    // memory, not from the file.
    image.SavePng(folder.Path() / "DE-BY-debug.png");
    EXPECT_TRUE(std::filesystem::file_size(folder.Path() / "DE-BY-debug.png") > 0);

    // Goes through PixelOf(), the image's own mapping, so the checks stay right if the image size
    // or the region's extent changes.
    const auto colourAt = [&](Core::Coord p) {
        const auto [x, y] = image.PixelOf(p);
        return image.At(x, y);
    };
    // The headquarters' square, its entrance dot at its edge by the road.
    int square = 0;
    const auto [hx, hy] = image.PixelOf(objects.Headquarters[0].Position);
    // Looks at 11 by 11 pixels around the centre, 121 in all.
    for (int y = hy - 5; y <= hy + 5; ++y)
        for (int x = hx - 5; x <= hx + 5; ++x)
            square += image.At(x, y) == DebugPalette::Headquarters ? 1 : 0;
    // At least 81 of the 121 pixels must show the headquarters' colour, which leaves up to 40 for
    // the entrance dot and whatever else lies over or beside the square.
    EXPECT_GT(square, 80);
    EXPECT_EQ(colourAt(objects.Headquarters[0].Entrance), DebugPalette::Entrance);
    int cities = 0, rings = 0;
    for (const auto& city : objects.Cities) {
        cities += colourAt(city.Position) == DebugPalette::City ? 1 : 0;
        // Each ring shows where it is not drawn over by a dot.
        for (const Core::Coord p : city.BuildableRing)
            if (colourAt(p) == DebugPalette::BuildableRing) {
                // Counted once per city: the first visible point ends the search, so the total can
                // match the number of cities but not exceed it.
                ++rings;
                break;
            }
    }
    EXPECT_GE(cities, static_cast<int>(objects.Cities.size()) - 2) << "a dot may sit under another";
    EXPECT_EQ(rings, static_cast<int>(objects.Cities.size()));
    int roads = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            roads += image.At(x, y) == DebugPalette::Road ? 1 : 0;
    // A floor, not a measurement: 2000 pixels are about 0.2 percent of the 1024 by 1024 image,
    // enough to tell a drawn road network from a few stray dots.
    EXPECT_GT(roads, 2000);
}

// The first region is saved and destroyed before the second is built, so the second can take its
// buildings and cities only from the snapshot and the atlas.
TEST_F(RegionalSystemsFixture, RebuildRestoresBuildingsAndCitiesWithoutASecondHeadquarters)
{
    P::RegionSaveModel snapshot;
    std::string hqId;
    std::vector<std::string> cityIds;
    {
        Region& region = MakeRegion();
        region.Initialize(bavaria, strategic);
        Frame();
        // Ids are copied out as strings because the building and the cities go with the region at
        // the end of this block.
        hqId = region.Systems()->BuildingSystem()->MainRegionAccessBuilding()->Id();
        cityIds = CityIds(region);
        // Must be taken before DestroyRegion(). The snapshot is a separate model and remains
        // usable once the region is gone.
        snapshot = region.GetSaveSnapshot();
        region.DestroyRegion();
    }
    // The branches are optional boxes. The outer one is checked first because the next two lines
    // look inside it.
    ASSERT_TRUE(snapshot.RegionalSystemsSaveModel);
    ASSERT_TRUE(snapshot.RegionalSystemsSaveModel->Buildings);
    ASSERT_TRUE(snapshot.RegionalSystemsSaveModel->Cities);
    std::vector<std::uint8_t> bytes;
    Region& region = Rebuild(snapshot, bytes);
    MapObjects::BuildingSystem* buildings = region.Systems()->BuildingSystem();
    ASSERT_NE(buildings->MainRegionAccessBuilding(), nullptr);
    EXPECT_EQ(buildings->MainRegionAccessBuilding()->Id(), hqId);
    // The restored headquarters is the one building. Had the first build's placement run again on
    // top of the save, there would be two.
    EXPECT_EQ(buildings->SpawnedBuildings().size(), 1u);
    EXPECT_EQ(CityIds(region), cityIds);
    P::RegionSaveModel again = region.GetSaveSnapshot();
    EXPECT_EQ(P::SaveSerializer::Serialize(again), bytes);
}

/// The products of one chain, as the strategic region's storage knows them.
struct ChainProducts final : Economy::IProductLibrary
{
    // Borrows the definitions from the chain, so the chain must outlive this library.
    std::map<std::string, const Economy::IProductDefinition*> ById;
    explicit ChainProducts(const Economy::IProductionChainDefinition& chain)
    {
        // Keyed by product id; should an id occur twice in the chain, the later product replaces
        // the earlier one.
        for (const Economy::IProductDefinition* product : chain.ProductsInChain())
            ById[product->ProductId()] = product;
    }
    const std::map<std::string, const Economy::IProductDefinition*>& AvailableProducts() const override { return ById; }
    const Economy::IProductDefinition& GetProductDefinitionById(const std::string& id) const override
    {
        // An unknown id throws std::out_of_range from at(), so a product from outside the chain
        // shows up as an error instead of a null reference.
        return *ById.at(id);
    }
    // Answers null for each tier: this library knows products but does not sort chains by tier.
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
};

// The strategic storage belongs to the test, not to the region, and lives through both builds.
// What has to come back from the snapshot is therefore the buildings, the local buffer and their
// links to this same storage.
TEST_F(RegionalSystemsFixture, ProcessorsAndWholesalersWorkOnTheStrategicStorageAndComeBack)
{
    // Bavaria's strategic side: its storage, global buffer and extractor, as the strategic map composes them.
    const auto& chains = data.production->AvailableProductionChains().Definitions();
    const auto cake = chains.find("CakeProductionChain");
    ASSERT_NE(cake, chains.end());
    // Set before the region is initialised; the product library on the next line is built from the
    // same chain.
    strategic.Chain = cake->second.get();
    const ChainProducts products(*strategic.Chain);
    Economy::ProductFactory factory(products);
    engine::SceneObject& hub = kit.world.Object("StrategicRegion");
    // The storage goes on the hub before the components are initialised. It is not passed to the
    // region by hand, so the comparisons with its address below show that the buildings were
    // linked to this very object.
    auto& storage = hub.AddComponent<MapObjects::Storage>();
    hub.AddComponent<MapObjects::ProductExtractor>(kit.Services());
    auto& components = hub.AddComponent<RegionComponentData>();
    components.GlobalStorageBuffer = &hub.AddChild("GlobalStorageBuffer").AddComponent<MapObjects::StorageBuffer>();
    components.PreActivationInitialization(strategic, {&products, &factory, &kit.world.ids});
    strategic.RealComponents = &components;
    strategic.Levels = &hub.AddComponent<RegionLevelingData>();
    storage.Deposit("Sugar", 7);

    const MapObjects::BuildingDefinition* processor = nullptr;
    const MapObjects::BuildingDefinition* wholesaler = nullptr;
    // The processor is chosen by name. The wholesaler is chosen by type, and the first match in
    // the map's order is kept. Both pointers borrow from the committed definitions, which last for
    // the whole program.
    for (const auto& [name, building] : data.production->Buildings().Definitions()) {
        if (name == "SugarProcessingBuilding") processor = building.get();
        if (!wholesaler && dynamic_cast<const MapObjects::WholesalerBuildingDefinition*>(building.get()))
            wholesaler = building.get();
    }
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(wholesaler, nullptr);

    P::RegionSaveModel snapshot;
    std::string processorId, wholesalerId;
    {
        Region& region = MakeRegion();
        region.Initialize(bavaria, strategic);
        Frame();
        MapObjects::BuildingSystem* buildings = region.Systems()->BuildingSystem();
        const engine::Vec3 hq = buildings->MainRegionAccessBuilding()->Object().Transform().Position();
        // The two buildings are asked for on opposite sides of the headquarters, at x + 20 and x -
        // 20, so their wanted positions lie 40 apart.
        auto placed = buildings->TrySpawnBuildingNear(*processor, {hq.x + 20, hq.y}, 30);
        ASSERT_TRUE(placed.Succeeded());
        // The id is kept, not the object, which goes with the region; the rebuilt building is
        // looked up by this id.
        processorId = placed.Value->GetComponent<MapObjects::Building>()->Id();
        EXPECT_EQ(placed.Value->GetComponent<MapObjects::ProductProcessor>()->InputSourcingStorage(), &storage);
        placed = buildings->TrySpawnBuildingNear(*wholesaler, {hq.x - 20, hq.y}, 30);
        ASSERT_TRUE(placed.Succeeded());
        wholesalerId = placed.Value->GetComponent<MapObjects::Building>()->Id();
        EXPECT_EQ(placed.Value->GetComponent<MapObjects::ProductSeller>()->SourceStorage(), &storage);

        // Orders see the same storage; a delivery to the headquarters lands in the local buffer, which the
        // unloader empties into it.
        EXPECT_EQ(region.Object().AddComponent<RegionProductOrderSource>().RegionStorage(), &storage);
        MapObjects::StorageBuffer* local = region.LocalRegionStorageBuffer();
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->AttachedStorage(), &storage);
        EXPECT_EQ(local->AttachedToObjectId(), buildings->MainRegionAccessBuilding()->Id());
        auto* hqTarget = buildings->MainRegionAccessBuilding()->GetComponent<MapObjects::Targetable>();
        ASSERT_NE(hqTarget, nullptr);
        ASSERT_NE(hqTarget->DepositDecider(), nullptr);
        // Delivered through the headquarters' own target, the way a delivery arrives, and not put
        // into the buffer directly. That checks the link between the two as well.
        hqTarget->DepositDecider()->Deposit("Beetroot", 3);
        EXPECT_EQ(local->GetBufferedProduct("Beetroot").Amount(), 3);
        ASSERT_NE(region.LocalStorageBufferUnloader(), nullptr);
        // Called directly, with no frame run in between, so exactly one unload happens: the buffer
        // goes from 3 to 2 and the storage from 0 to 1.
        region.LocalStorageBufferUnloader()->Tick();
        EXPECT_EQ(storage.GetStoredProductAmount("Beetroot"), 1) << "one unit per unload";
        snapshot = region.GetSaveSnapshot();
        region.DestroyRegion();
    }
    ASSERT_TRUE(snapshot.LocalRegionStorageBuffer && snapshot.LocalStorageBufferUnloader);
    std::vector<std::uint8_t> bytes;
    Region& region = Rebuild(snapshot, bytes);
    MapObjects::BuildingSystem* buildings = region.Systems()->BuildingSystem();
    engine::SceneObject* restoredProcessor = buildings->GetBuildingWithId(processorId);
    engine::SceneObject* restoredWholesaler = buildings->GetBuildingWithId(wholesalerId);
    ASSERT_NE(restoredProcessor, nullptr);
    ASSERT_NE(restoredWholesaler, nullptr);
    EXPECT_EQ(restoredProcessor->GetComponent<MapObjects::ProductProcessor>()->InputSourcingStorage(), &storage);
    EXPECT_EQ(restoredWholesaler->GetComponent<MapObjects::ProductSeller>()->SourceStorage(), &storage);
    // Of the 3 delivered, 1 was unloaded before the snapshot, so 2 come back with the buffer.
    // Rebuild() has run a frame by now, and the count shows that nothing was unloaded in it.
    EXPECT_EQ(region.LocalRegionStorageBuffer()->GetBufferedProduct("Beetroot").Amount(), 2);
    // The sugar was deposited before the first region and the storage was never rebuilt, so 7
    // means that neither build took from it or added to it.
    EXPECT_EQ(storage.GetStoredProductAmount("Sugar"), 7);
    P::RegionSaveModel again = region.GetSaveSnapshot();
    EXPECT_EQ(P::SaveSerializer::Serialize(again), bytes);
}

TEST_F(RegionalSystemsFixture, TheDecorComesWithTheFirstRegionAndPlaysTheCitiesFireworks)
{
    // Both are fetched before any region exists. The same references are used again after the
    // first region has filled the slot, so they must look up the decor when called and not when
    // they are resolved.
    auto& fireworks = container.Get<MapObjects::ICityFireworks>();
    auto& decor = container.Get<MapObjects::MapObjectDecorSlot>();
    engine::SceneObject& target = kit.world.Object("Target");
    fireworks.Play(3, target); // before any region: nothing to play with, nothing breaks
    EXPECT_EQ(decor.Value(), nullptr);

    Region& region = MakeRegion();
    region.Initialize(bavaria, strategic);
    Frame();
    ASSERT_NE(decor.Value(), nullptr);
    EXPECT_EQ(decor.Value()->Object().Parent(), nullptr) << "at the scene's root, so it outlives the region";
    fireworks.Play(4, target);
    // Exactly 4, not 7: the 3 bursts asked for before the decor existed were dropped, not kept for
    // later.
    EXPECT_EQ(decor.Value()->FireworksSet().ActiveBursts(), 4u);

    // The buildings carry it: a claimed upgrade sparkles, a selection highlights.
    MapObjects::Building* hq = region.Systems()->BuildingSystem()->MainRegionAccessBuilding();
    auto* visual = hq->GetComponent<MapObjects::BuildingVisualizer>();
    visual->SelectMapObject();
    EXPECT_NE(visual->SpawnedSelectionHighlight(), nullptr);
    // Without the scene's audio the buildings' sounds stay quiet.
    auto& sounds = container.Get<MapObjects::IBuildingSounds>();
    sounds.PlayConstructionSfx();
    sounds.PlayConstructionFinishedSfx();
    sounds.PlayBuildingUpgradeSfx();

    // A second region uses the same decor.
    MapObjects::MapObjectDecorSystem* first = decor.Value();
    pathfinder.ProcessWorkItems(); // the scene's tick would: the region's road edits run before it goes
    region.DestroyRegion();
    Region& again = MakeRegion();
    again.Initialize(bavaria, strategic);
    Frame();
    EXPECT_EQ(decor.Value(), first);
}

// A scene without these systems must not erase what another one saved. The branches are mostly
// empty, so their mere presence has to survive the load and the next snapshot.
TEST_F(RegionalSystemsFixture, WithoutSystemsTheSavedBranchesAreKept)
{
    P::RegionSaveModel saved(kBavaria);
    saved.RegionalSystemsSaveModel.Emplace();
    auto& systems = *saved.RegionalSystemsSaveModel;
    systems.Buildings.Emplace();
    systems.Cities.Emplace();
    systems.ProductOrders.Emplace();
    systems.VehicleSystem.Emplace();
    systems.FortuneTellerSystem.Emplace();
    systems.VehicleExtrasSystem.Emplace();
    saved.LocalRegionStorageBuffer.Emplace();
    // Gives one branch real content, so that keeping its presence alone is not enough. No building
    // of that id exists in this region.
    saved.LocalRegionStorageBuffer->AttachedToObjectId = std::string("HQ");
    saved.LocalStorageBufferUnloader.Emplace();
    // Serialized from a copy, so the model passed to Initialize() below is untouched.
    P::RegionSaveModel copy = saved;
    const auto bytes = P::SaveSerializer::Serialize(copy);

    Region& region = MakeRegion(false);
    region.Initialize(bavaria, strategic, saved);
    // Systems() itself is there even without a composer; only the building system inside it is
    // null.
    EXPECT_EQ(region.Systems()->BuildingSystem(), nullptr);
    P::RegionSaveModel again = region.GetSaveSnapshot();
    // The resource system is there and writes its own branch; everything else comes back as it was.
    again.RegionalSystemsSaveModel->ResourceSystem = {};
    EXPECT_EQ(P::SaveSerializer::Serialize(again), bytes);
}

TEST_F(RegionalSystemsFixture, TheOrderSystemIsInitialisedPerRegionAndSavedWithIt)
{
    // Local to the test body, so it is gone before the fixture's destructor runs. A region whose
    // order system uses its factory, bus and clock must therefore be destroyed within the body, as
    // the end of this test does.
    ordertest::OrderKit orders(6, {});
    // Filled by hand instead of by the installer: only the bus and the order services are set, and
    // they come from the order kit, not from the region kit.
    RegionalSystemServices services;
    services.Bus = &orders.kit.Bus;
    services.Orders.Factory = orders.factory.get();
    services.Orders.Bus = &orders.kit.Bus;
    services.Orders.Clock = &orders.kit.Clock;
    services.Orders.Configs = &orders.configs;
    services.Orders.Commands = &orders.commands;
    const RegionalSystemComposer composer(services);

    P::RegionSaveModel saved(kBavaria);
    saved.RegionalSystemsSaveModel.Emplace();
    P::ProductOrderSystemSaveModel branch;
    branch.OrdersClaimed = 4;
    branch.LastOrderSpawnTime->Set(Core::ProductOrderCategory::Standard, 812.5);
    saved.RegionalSystemsSaveModel->ProductOrders = P::Box<P::ProductOrderSystemSaveModel>::Make(branch);
    P::ProductOrderSystemSaveModel copy = branch;
    const auto bytes = P::SaveSerializer::Serialize(copy);

    Region& region = MakeRegion(false);
    // Has to come before Initialize(), which composes the systems. MakeRegion(false) left this
    // place empty.
    region.SetSystemsComposer(composer.Composer());
    region.Initialize(bavaria, strategic, saved);
    Economy::ProductOrderSystem* system = region.Systems()->ProductOrderSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsInitialized());
    EXPECT_EQ(orders.commands.Current(), system);
    EXPECT_NE(region.Object().GetComponent<Economy::ProductOrderRegionAnchor>(), nullptr);
    // The 4 comes from the saved branch, which shows that the system was loaded and not merely
    // created.
    EXPECT_EQ(system->OrdersClaimed(), 4);
    P::RegionSaveModel again = region.GetSaveSnapshot();
    ASSERT_TRUE(again.RegionalSystemsSaveModel->ProductOrders);
    // Compares the order branch alone, as the region's other branches were not part of the save.
    EXPECT_EQ(P::SaveSerializer::Serialize(*again.RegionalSystemsSaveModel->ProductOrders), bytes);

    // The developer command goes with the region's system.
    region.DestroyRegion();
    EXPECT_EQ(orders.commands.Current(), nullptr);
}

/// Cars as a layer above composes them: counts its calls and hands back what it was given.
struct RecordingVehicles final : engine::Component, IRegionalVehicles
{
    // Grants counts first starts and Loads counts restores, so a test can tell which of the two
    // paths a region took.
    int Grants = 0, Loads = 0;
    P::VehicleSystemSaveModel Held;
    /// The ambient spawner's last spawn time, when it has one.
    std::optional<double> LastSpawn;
    void GrantBaseVehicles() override { ++Grants; }
    std::optional<P::VehicleExtrasSystemSaveModel> SaveExtras() const override
    {
        // An unset time stands for a region without an ambient spawner, which has nothing of its
        // own to save.
        if (!LastSpawn) return std::nullopt;
        return P::VehicleExtrasSystemSaveModel{*LastSpawn};
    }
    bool LoadExtras(const P::VehicleExtrasSystemSaveModel& saved) override
    {
        // False tells the caller that nobody took the saved value. The region then keeps the
        // branch and writes it again, as the second case of the last spawn time test shows.
        if (!LastSpawn) return false;
        LastSpawn = saved.LastExtraSpawnTime;
        return true;
    }
    P::VehicleSystemSaveModel SaveVehicles() const override { return Held; }
    void LoadVehicles(const P::VehicleSystemSaveModel& saved) override
    {
        ++Loads;
        Held = saved;
    }
};

TEST_F(RegionalSystemsFixture, ExtensionsComposeTheCarsWhichStartOnceAndComeBackWithTheSnapshot)
{
    // The extensions belong to this fixture's container, so the added composer does not reach
    // other tests. It must be in place before the region is initialised.
    RegionalSystemInstaller::Extensions(container).Composers.push_back(
        [](engine::SceneObject& root, Region&, const AtlasRegion&) { root.AddComponent<RecordingVehicles>(); });
    P::RegionSaveModel snapshot;
    {
        Region& region = MakeRegion();
        region.Initialize(bavaria, strategic);
        auto* cars = region.Object().GetComponent<RecordingVehicles>();
        ASSERT_NE(cars, nullptr);
        // The composer returns nothing, so the region has to find the cars by itself, through the
        // component on its root object.
        EXPECT_EQ(region.Systems()->Vehicles(), cars);
        EXPECT_EQ(cars->Grants, 1);
        snapshot = region.GetSaveSnapshot();
        region.DestroyRegion();
    }
    ASSERT_TRUE(snapshot.RegionalSystemsSaveModel->VehicleSystem);

    Region& region = MakeRegion();
    region.Initialize(bavaria, strategic, snapshot);
    auto* cars = region.Object().GetComponent<RecordingVehicles>();
    ASSERT_NE(cars, nullptr);
    EXPECT_EQ(cars->Grants, 0); // a rebuilt region has its saved cars, no second start
    EXPECT_EQ(cars->Loads, 1);
}

// Each case saves a first region, puts a known time into the snapshot and loads a second region
// from it. The next snapshot must hold the spawner's current time, or the loaded one if there is
// no spawner.
TEST_F(RegionalSystemsFixture, TheAmbientCarsLastSpawnTimeIsSavedAndHandedBack)
{
    struct Case
    {
        const char* name;
        bool spawner;
        double savedTime;
    } const cases[] = {{"a spawner takes its time back", true, 4512.25},
                       {"without a spawner the branch is kept", false, 77.5}};
    for (const auto& c : cases) {
        // Replaces the list instead of adding to it; otherwise the second case would also run the
        // first case's composer and put two vehicle components on the root. The captured case
        // lives in the array, which outlasts the loop.
        RegionalSystemInstaller::Extensions(container).Composers.assign(
            1, [&c](engine::SceneObject& root, Region&, const AtlasRegion&) {
                auto& cars = root.AddComponent<RecordingVehicles>();
                // Any value will do here, since having one is what marks the spawner as present.
                // Zero differs from the saved time, so a load that did nothing would be noticed.
                if (c.spawner) cars.LastSpawn = 0.0;
            });
        P::RegionSaveModel saved;
        {
            Region& first = MakeRegion();
            first.Initialize(bavaria, strategic);
            saved = first.GetSaveSnapshot();
            first.DestroyRegion();
        }
        // Written over the real snapshot. With a spawner it replaces the 0 saved a moment ago;
        // without one it adds a branch the region would not have written itself.
        saved.RegionalSystemsSaveModel->VehicleExtrasSystem =
            P::Box<P::VehicleExtrasSystemSaveModel>::Make(P::VehicleExtrasSystemSaveModel{c.savedTime});
        Region& region = MakeRegion();
        region.Initialize(bavaria, strategic, saved);
        auto* cars = region.Object().GetComponent<RecordingVehicles>();
        ASSERT_NE(cars, nullptr) << c.name;
        EXPECT_EQ(cars->LastSpawn, c.spawner ? std::optional<double>(c.savedTime) : std::nullopt) << c.name;
        // Moves the time on after the load, so the next snapshot must hold 4514.25 and not
        // 4512.25. Merely echoing the loaded branch would fail here, while without a spawner the
        // echo of 77.5 is what is wanted.
        if (c.spawner) cars->LastSpawn = c.savedTime + 2; // the spawner tried again since
        const P::RegionSaveModel again = region.GetSaveSnapshot();
        ASSERT_TRUE(again.RegionalSystemsSaveModel->VehicleExtrasSystem) << c.name;
        EXPECT_EQ(again.RegionalSystemsSaveModel->VehicleExtrasSystem->LastExtraSpawnTime,
                  c.spawner ? c.savedTime + 2 : c.savedTime)
            << c.name;
        // Ends this case's region before the next case swaps the composer.
        region.DestroyRegion();
    }
}

TEST(FindRegionalSystem, TheAskingObjectThenItsNearestAncestorInactiveIncluded)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Region");
    engine::SceneObject& region = scene.CreateObject("Region");
    auto& regionBuffer = region.AddComponent<MapObjects::Storage>();
    engine::SceneObject& inner = region.AddChild("Inner");
    auto& innerBuffer = inner.AddComponent<MapObjects::Storage>();
    // Inactive on purpose: a search that skipped inactive objects would go past this one and find
    // the region's component instead.
    inner.SetActive(false);
    engine::SceneObject& leaf = inner.AddChild("Leaf");
    engine::SceneObject& other = scene.CreateObject("Elsewhere");

    // The leaf has no such component, so the search climbs. It stops at the inner object, one step
    // up, and does not go on to the region, two steps up.
    EXPECT_EQ(FindRegionalSystem<MapObjects::Storage>(leaf), &innerBuffer);
    EXPECT_EQ(FindRegionalSystem<MapObjects::Storage>(inner), &innerBuffer);
    EXPECT_EQ(FindRegionalSystem<MapObjects::Storage>(region), &regionBuffer);
    // Null, although the same scene holds two such components: the search goes up through the
    // ancestors and not across the scene.
    EXPECT_EQ(FindRegionalSystem<MapObjects::Storage>(other), nullptr);
}

TEST(RegionRouteFinder, RoutesAndTheirModes)
{
    engine::Pathfinder pathfinder;
    RegionRouteFinder routes{pathfinder};
    // Close points make their own route; without a road network a longer one has none.
    const auto near = routes.GetRoute({1, 1, 0}, {1.005f, 1, 0}, DistanceCalculationMode::Driving);
    ASSERT_NE(near, nullptr);
    // Just the start and the end: the points are 0.005 apart, and such a route does not go through
    // the path finder's roads.
    EXPECT_EQ(near->Waypoints().size(), 2u);
    EXPECT_EQ(routes.GetRoute({0, 0, 0}, {10, 0, 0}, DistanceCalculationMode::Driving), nullptr);
    const auto air = routes.GetRoute({0, 0, 0}, {3, 4, 0}, DistanceCalculationMode::Flying);
    ASSERT_NE(air, nullptr);
    // The straight line: the square root of 3 * 3 + 4 * 4 is 5, so one map unit counts as one
    // kilometre.
    EXPECT_FLOAT_EQ(air->RouteDistanceKm(), 5);
    try {
        // A value that is neither driving nor flying must throw. Both points are the origin, so
        // this also shows that the shortcut for close points does not answer before the mode is
        // judged.
        routes.GetRoute({}, {}, static_cast<DistanceCalculationMode>(2));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // Only the part naming the parameter is compared, so the rest of the message may change
        // freely.
        EXPECT_NE(std::string(e.what()).find("(Parameter 'type')"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace QMX::World
